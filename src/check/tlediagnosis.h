#pragma once

#include "rules/tlechecker.h"

#include <cstdint>
#include <string_view>

// Every fault of one pair of element lines, not only the first, each located by line and
// column. The pair is valid exactly when CTleChecker::CheckTle accepts the same lines held
// in its 81-byte buffers: the errors below are its rules, one by one.
//
// Lines come as single-byte text (Windows-1252), of any length and with any bytes.
// Nothing is allocated, so the diagnosis can run on every set of a large file.

enum class ETleFault : std::uint8_t {
    Length,     // not 69 characters; m_nValue holds the length
    LineNumber, // column 1 is not the line's number
    NulByte,    // a zero byte inside the line: the line ends there for the rules
    Blank,      // a blank position holds something else
    Point,      // a point position holds something else
    Sign,       // an exponent-sign position (line 1, columns 51 and 60) holds neither '-' nor '+'
    Checksum,   // column 69 is not the checksum digit; m_nValue holds the digit wanted
    Catalog,    // the catalog numbers of the two lines differ; m_nValue holds line 2's
};

enum class ESeverity : std::uint8_t {
    Note, // marked by the debug grid, passed by the verdict (a byte from 0x80 up at a blank)
    Error,
};

struct STleFault {
    ETleFault kind;
    ESeverity severity;
    std::uint8_t line;  // 1 or 2
    std::uint8_t found; // the byte that stands in the column, when there is one
    char want;          // the character wanted, when there is one
    int column;         // counted from 1
    long long value;    // length, checksum digit or line 2's catalog number, as the kind says
    long long other;    // line 1's catalog number for a catalog fault
};

// The blank and point positions of one line, from the rules' tables.
struct SLineColumns {
    const int* spaces;
    int spaceCount;
    const int* dots;
    int dotCount;

    static constexpr SLineColumns Of(int line) {
        return line == 1 ? SLineColumns{CTleChecker::nSpaces1, CTleChecker::nSpaces1Count,
                                        CTleChecker::nDots1, CTleChecker::nDots1Count}
                         : SLineColumns{CTleChecker::nSpaces2, CTleChecker::nSpaces2Count,
                                        CTleChecker::nDots2, CTleChecker::nDots2Count};
    }
};

class CTleDiagnosis {
public:
    // Bounded: two lengths, two line numbers, two zero bytes, 15 blanks, 7 points, 2 signs,
    // 2 checksums, 1 catalog number.
    static constexpr int kMaxFaults = 40;

    void Diagnose(std::string_view line1, std::string_view line2);

    bool IsValid() const { return m_nErrors == 0; }
    int Count() const { return m_nCount; }
    const STleFault& operator[](int i) const { return m_faults[i]; }
    const STleFault* begin() const { return m_faults; }
    const STleFault* end() const { return m_faults + m_nCount; }

    // The checksum digits that CheckSum computes, or -1 where it computes none.
    int Code(int line) const { return line == 1 ? m_nCode1 : m_nCode2; }
    // The catalog numbers as ReadNumber reads them from columns 3 to 7.
    int CatalogNumber(int line) const { return line == 1 ? m_nId1 : m_nId2; }

    // Checksum digit of the first 68 characters, as CheckSum computes it.
    static int ChecksumDigit(std::string_view line);
    // ReadNumber over columns 3 to 7 of a line held in a zero-filled buffer.
    static int ReadCatalogNumber(std::string_view line);

private:
    void DiagnoseLine(std::string_view text, int line);
    void Add(ETleFault kind, ESeverity severity, int line, int column, char want,
             std::uint8_t found, long long value, long long other = 0);

    STleFault m_faults[kMaxFaults];
    int m_nCount = 0;
    int m_nErrors = 0;
    int m_nCode1 = -1;
    int m_nCode2 = -1;
    int m_nId1 = 0;
    int m_nId2 = 0;
};
