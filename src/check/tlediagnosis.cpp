#include "check/tlediagnosis.h"

#include "rules/tlechecker.h"

#include <cstring>

namespace {

constexpr int kLength = CTleChecker::kLineLength;

bool IsSpaceOnly(char c) {
    return c == ' ';
}

bool IsHighByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

int CTleDiagnosis::ChecksumDigit(std::string_view line) {
    int sum = 0;
    const size_t n = line.size() < 68 ? line.size() : 68;
    for (size_t i = 0; i < n; ++i) {
        sum += CTleChecker::ChecksumValue(line[i]);
    }
    return sum % 10;
}

int CTleDiagnosis::ReadCatalogNumber(std::string_view line) {
    int value = 0;
    for (size_t i = CTleChecker::kNoradFirst;
         i <= static_cast<size_t>(CTleChecker::kNoradLast) && i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

void CTleDiagnosis::Add(ETleFault kind, ESeverity severity, int line, int column, char want,
                        std::uint8_t found, long long value, long long other) {
    if (severity == ESeverity::Error) {
        ++m_nErrors;
    }
    if (m_nCount < kMaxFaults) {
        m_faults[m_nCount++] = STleFault{
            kind, severity, static_cast<std::uint8_t>(line), found, want, column, value, other};
    }
}

void CTleDiagnosis::DiagnoseLine(std::string_view text, int line) {
    const size_t n = text.size();
    const auto at = [&](int index) { return static_cast<std::uint8_t>(text[index]); };

    if (n != static_cast<size_t>(kLength)) {
        const int column = n < static_cast<size_t>(kLength) ? static_cast<int>(n) + 1 : kLength + 1;
        Add(ETleFault::Length, ESeverity::Error, line, column, 0, 0, static_cast<long long>(n));
    }
    // The rules hold the line in a zero-terminated buffer, so a zero byte ends it early.
    const void* nul = std::memchr(text.data(), 0, n);
    if (nul != nullptr) {
        const auto index = static_cast<const char*>(nul) - text.data();
        Add(ETleFault::NulByte, ESeverity::Error, line, static_cast<int>(index) + 1, 0, 0, 0);
    }
    const char number = line == 1 ? '1' : '2';
    if (n >= 1 && text[0] != number) {
        Add(ETleFault::LineNumber, ESeverity::Error, line, 1, number, at(0), 0);
    }

    const int* spaces = line == 1 ? CTleChecker::nSpaces1 : CTleChecker::nSpaces2;
    const int spaceCount = line == 1 ? CTleChecker::nSpaces1Count : CTleChecker::nSpaces2Count;
    const int* dots = line == 1 ? CTleChecker::nDots1 : CTleChecker::nDots2;
    const int dotCount = line == 1 ? CTleChecker::nDots1Count : CTleChecker::nDots2Count;
    const int last = n < static_cast<size_t>(kLength) ? static_cast<int>(n) : kLength;

    // Positions past the end of a short line are covered by its length fault.
    for (int k = 0; k < spaceCount && spaces[k] < last; ++k) {
        const int i = spaces[k];
        const char c = text[i];
        if (IsSpaceOnly(c) || c == '\0') {
            continue;
        }
        // The blank after the line number must be a space itself; elsewhere the verdict
        // lets a high byte (a pasted no-break space) pass, while the grid still marks it.
        const bool passes = i != 1 && IsHighByte(c);
        Add(ETleFault::Blank, passes ? ESeverity::Note : ESeverity::Error, line, i + 1, ' ', at(i),
            0);
    }
    for (int k = 0; k < dotCount && dots[k] < last; ++k) {
        const int i = dots[k];
        if (text[i] != '.') {
            Add(ETleFault::Point, ESeverity::Error, line, i + 1, '.', at(i), 0);
        }
    }
    if (line == 1) {
        for (int k = 0; k < CTleChecker::nComa1Count && CTleChecker::nComa1[k] < last; ++k) {
            const int i = CTleChecker::nComa1[k];
            if (!CTleChecker::IsExponentSign(text[i])) {
                Add(ETleFault::Sign, ESeverity::Error, line, i + 1, '-', at(i), 0);
            }
        }
    }

    int& code = line == 1 ? m_nCode1 : m_nCode2;
    code = -1;
    if (n == static_cast<size_t>(kLength) && nul == nullptr) {
        code = ChecksumDigit(text);
        const int index = CTleChecker::kChecksumIndex;
        if (text[index] - '0' != code) {
            Add(ETleFault::Checksum, ESeverity::Error, line, index + 1,
                static_cast<char>('0' + code), at(index), code);
        }
    }
}

void CTleDiagnosis::Diagnose(std::string_view line1, std::string_view line2) {
    m_nCount = 0;
    m_nErrors = 0;
    DiagnoseLine(line1, 1);
    DiagnoseLine(line2, 2);
    m_nId1 = ReadCatalogNumber(line1);
    m_nId2 = ReadCatalogNumber(line2);
    if (m_nId1 != m_nId2) {
        Add(ETleFault::Catalog, ESeverity::Error, 2, CTleChecker::kNoradFirst + 1, 0,
            line2.size() > 2 ? static_cast<std::uint8_t>(line2[2]) : 0, m_nId2, m_nId1);
    }
}
