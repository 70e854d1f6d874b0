#pragma once

#include <string>

// Single-byte text string of the framework layer. Characters are bytes: a line of a
// TLE keeps one column per character, so 0xA0 (no-break space) is one byte here.
class CString {
public:
    CString() = default;
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(char ch, int nRepeat = 1);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Out-of-range indexes are programming errors: GetAt gives '\0', SetAt writes nothing.
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);

    // Replaces every chOld by chNew; returns how many were replaced.
    int Replace(char chOld, char chNew);

    // printf-style formatting; replaces the whole text.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& rhs);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    // A null text compares as the empty text, as the constructor takes it.
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

private:
    std::string m_str;
};
