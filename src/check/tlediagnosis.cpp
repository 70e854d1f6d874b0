#include "check/tlediagnosis.h"

#include "rules/tlechecker.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLength = CTleChecker::kLineLength;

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
    // The rules read the field from a zero-filled buffer, where the zero stops a short line.
    char field[CTleChecker::kNoradLast + 2] = {};
    std::memcpy(field, line.data(),
                std::min(line.size(), static_cast<size_t>(CTleChecker::kNoradLast + 1)));
    int cursor = CTleChecker::kNoradFirst;
    return CTleChecker().ReadNumber(field, &cursor, CTleChecker::kNoradLast);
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

    const SLineColumns columns = SLineColumns::Of(line);
    const int last = n < static_cast<size_t>(kLength) ? static_cast<int>(n) : kLength;

    // Positions past the end of a short line are covered by its length fault.
    for (int k = 0; k < columns.spaceCount && columns.spaces[k] < last; ++k) {
        const int i = columns.spaces[k];
        const char c = text[i];
        // A zero byte is the zero-byte fault's.
        if (c == ' ' || c == '\0') {
            continue;
        }
        // The blank after the line number must be a space itself; elsewhere the verdict
        // lets a high byte (a pasted no-break space) pass, while the grid still marks it.
        const bool passes = i != 1 && CTleChecker::IsBlank(c);
        Add(ETleFault::Blank, passes ? ESeverity::Note : ESeverity::Error, line, i + 1, ' ', at(i),
            0);
    }
    for (int k = 0; k < columns.dotCount && columns.dots[k] < last; ++k) {
        const int i = columns.dots[k];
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
