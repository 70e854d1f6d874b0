/*
 * CString wraps a std::string, m_str, behind an MFC-style interface. A null pointer or a
 * non-positive length builds an empty string. GetAt and SetAt assert in debug builds; in release
 * builds an index out of range reads '\0' or writes nothing. Every operator+ copies its left side
 * and then reuses the matching operator+=.
 */
#include "afx/core/cstring.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

CString::CString(const char* psz) : m_str(psz ? psz : "") {}

CString::CString(const char* pch, int nLength)
    : m_str(pch && nLength > 0 ? std::string(pch, static_cast<size_t>(nLength)) : std::string()) {}

CString::CString(char ch, int nRepeat)
    : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}

char CString::GetAt(int nIndex) const {
    assert(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength()) {
        return '\0';
    }
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
    assert(nIndex >= 0 && nIndex < GetLength());
    if (nIndex < 0 || nIndex >= GetLength()) {
        return;
    }
    m_str[static_cast<size_t>(nIndex)] = ch;
}

// Returns how many characters it replaced, which is 0 when chOld does not occur.
int CString::Replace(char chOld, char chNew) {
    int count = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++count;
        }
    }
    return count;
}

void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    va_list measure;
    va_copy(measure, args);
    // The first call, with a null buffer, measures the length. The copy is needed because a
    // va_list can be walked only once, and args is still needed for the second call.
    const int needed = std::vsnprintf(nullptr, 0, pszFormat, measure);
    va_end(measure);
    // On an encoding error the string becomes empty.
    if (needed < 0) {
        m_str.clear();
    } else {
        // One extra byte holds the terminator that vsnprintf writes; resize then drops it. For
        // "%d" with 42, needed is 2, the buffer 3, and the result 2 long.
        std::string out(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), pszFormat, args);
        out.resize(static_cast<size_t>(needed));
        m_str = std::move(out);
    }
    va_end(args);
}

CString& CString::operator+=(const CString& rhs) {
    m_str += rhs.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz) {
    if (psz) {
        m_str += psz;
    }
    return *this;
}

CString& CString::operator+=(char ch) {
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
