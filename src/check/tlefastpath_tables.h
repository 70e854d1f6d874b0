#pragma once

// The quick test's tables, made at compile time from the field tables, and the checks both
// kernels share. Included by the kernels' files only.
#include "rules/tlefields.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tlefastpath::tables {

using tlefields::ECell;
using tlefields::IsDigit;

constexpr int kLength = tlefields::kLineLength;

// Classes of a byte, one bit each. Every column allows some classes; a byte passes its
// column when its class is among them. Bytes outside every class (controls, bytes from
// 0x80 up, lower-case letters, other punctuation) pass no column: the full diagnosis decides.
// The capitals take two bits so that the vector test can find every class from the two
// halves of a byte (see kClassHalves); a blank's class is below a digit's, which its test
// of leading blanks takes for granted.
enum : unsigned char {
    kSpace = 1,
    kPlusMinus = 2,
    kDot = 4,
    kUpperAToO = 8,
    kUpperPToZ = 16,
    kUpper = kUpperAToO | kUpperPToZ,
    kDigit = 0x80,
};

// The limits of the field values, indexes from 0, made from the value rules. A field that
// reads as a number no greater than most: compared byte by byte, as blanks lead digits and
// sort below them, and the point stands at the same place in both.
struct SAtMost {
    int line;
    int first;
    int size;
    std::array<char, kLength> most;
};

// A field above zero: some digit in it other than zero (blanks and the point sort below).
struct SAboveZero {
    int line;
    int first;
    int last;
};

constexpr int CountRules(bool most) {
    int n = 0;
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        n += (most ? r.most != tlefields::kNoMost : r.least > 0) ? 1 : 0;
    }
    return n;
}

constexpr std::array<SAtMost, CountRules(true)> MakeAtMost() {
    std::array<SAtMost, CountRules(true)> limits{};
    size_t k = 0;
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        if (r.most == tlefields::kNoMost) {
            continue;
        }
        SAtMost& f = limits[k++];
        f.line = r.line;
        f.first = r.first - 1;
        f.size = r.last - r.first + 1;
        // A most that holds only in leap years is one less here: the rules judge the rest.
        long long rest = r.leapYearAt != 0 ? r.most - 1 : r.most;
        for (int c = r.last; c >= r.first; --c) {
            char& b = f.most[static_cast<size_t>(c - r.first)];
            if (tlefields::CellAt(r.line, c - 1) == ECell::Point) {
                b = '.';
            } else {
                b = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
        }
    }
    return limits;
}

constexpr std::array<SAboveZero, CountRules(false)> MakeAboveZero() {
    std::array<SAboveZero, CountRules(false)> fields{};
    size_t k = 0;
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        if (r.least > 0) {
            fields[k++] = SAboveZero{r.line, r.first - 1, r.last - 1};
        }
    }
    return fields;
}

inline constexpr auto kAtMost = MakeAtMost();
inline constexpr auto kAboveZero = MakeAboveZero();

// The quick test knows "above zero" as the only least, and each most fits its columns.
constexpr bool LimitsFit() {
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        long long digits = 1;
        for (int c = r.first; c <= r.last; ++c) {
            digits *= tlefields::CellAt(r.line, c - 1) == ECell::Point ? 1 : 10;
        }
        if (r.least < 0 || r.least > 1 || r.most >= digits) {
            return false;
        }
    }
    return true;
}
static_assert(LimitsFit(), "the quick test takes every value rule");

// A column of either line, with the letters it takes when it takes only some capitals.
struct SLetters {
    int line;
    int index;
    const char* letters;
};

// The columns that take only some capitals.
constexpr bool TakesSomeLetters(int line, int i) {
    return tlefields::CellOf(tlefields::CellAt(line, i)).letters != nullptr;
}
// The columns of trailing runs after their first, where nothing but a blank may follow a
// blank.
constexpr bool InTrailingRun(int line, int i) {
    const ECell cell = tlefields::CellAt(line, i);
    return i > 0 && tlefields::CellOf(cell).run == tlefields::ERun::Trail &&
           tlefields::CellAt(line, i - 1) == cell;
}

template <bool (*kTakes)(int, int)> constexpr int CountColumns() {
    int n = 0;
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < kLength; ++i) {
            n += kTakes(line, i) ? 1 : 0;
        }
    }
    return n;
}

template <bool (*kTakes)(int, int)> constexpr auto MakeColumns() {
    std::array<SLetters, CountColumns<kTakes>()> columns{};
    size_t k = 0;
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < kLength; ++i) {
            if (kTakes(line, i)) {
                columns[k++] =
                    SLetters{line, i, tlefields::CellOf(tlefields::CellAt(line, i)).letters};
            }
        }
    }
    return columns;
}

inline constexpr auto kLetters = MakeColumns<TakesSomeLetters>();
inline constexpr auto kTrail = MakeColumns<InTrailingRun>();

// Per line, the classes each column allows, made from the column layout. The quick test
// takes only the plain form of each field: a blank international designator, a catalog
// number in the Alpha-5 form or with blanks among its digits' leading ones, and bytes that
// pass as blanks only as notes all go to the full diagnosis.
struct SColumnTable {
    alignas(32) std::array<unsigned char, 80> allow{};
    // Columns (bit = index) of runs where blanks may only lead: a blank there must not
    // follow a digit.
    std::uint64_t leadLow = 0;
    std::uint64_t leadHigh = 0;

    // The field values as the vector test takes them, all within the first 64 bytes: per
    // column the byte of kAtMost's limit, and '0' in a field above zero; 0x7F elsewhere,
    // which no byte of a passing column is above.
    alignas(32) std::array<unsigned char, 64> most{};
    alignas(32) std::array<unsigned char, 64> zero{};
    std::uint64_t mostFirst = 0; // the first column of each limited field
    std::uint64_t mostAfter = 0; // the column after each, which is in no limited field
    std::uint64_t mostAll = 0;   // every column of the limited fields
    std::uint64_t aboveZero = 0; // the columns of the field above zero (one at most)
};

// The classes a column allows, from the kinds of bytes its cell allows.
constexpr unsigned char Allowed(ECell cell) {
    const std::uint8_t allows = tlefields::CellOf(cell).allows;
    unsigned char classes = 0;
    classes |= (allows & tlefields::kAllowsDigit) != 0 ? kDigit : 0;
    classes |= (allows & tlefields::kAllowsBlank) != 0 ? kSpace : 0;
    classes |= (allows & tlefields::kAllowsCapital) != 0 ? kUpper : 0;
    classes |= (allows & tlefields::kAllowsSign) != 0 ? kPlusMinus : 0;
    classes |= (allows & tlefields::kAllowsPoint) != 0 ? kDot : 0;
    return classes;
}

constexpr std::uint64_t Bit(int i) {
    return std::uint64_t{1} << i;
}

constexpr SColumnTable MakeTable(int line) {
    SColumnTable t{};
    for (int i = 0; i < kLength; ++i) {
        const ECell cell = tlefields::CellAt(line, i);
        t.allow[static_cast<size_t>(i)] = Allowed(cell);
        const bool runs = cell == ECell::Lead || cell == ECell::Catalog;
        if (runs && i > 0 && tlefields::CellAt(line, i - 1) == cell) {
            if (i < 64) {
                t.leadLow |= Bit(i);
            } else {
                t.leadHigh |= Bit(i - 64);
            }
        }
    }
    // The last column of the catalog number is a digit: a number is there, blanks lead. The
    // first column of a trailing run is a capital: a blank designator goes to the rules.
    t.allow[tlefields::kCatalogLast] = kDigit;
    for (int i = 0; i < kLength; ++i) {
        const ECell cell = tlefields::CellAt(line, i);
        const bool first = i == 0 || tlefields::CellAt(line, i - 1) != cell;
        if (first && tlefields::CellOf(cell).run == tlefields::ERun::Trail) {
            t.allow[static_cast<size_t>(i)] &= kUpper;
        }
    }

    t.most.fill(0x7F);
    t.zero.fill(0x7F);
    for (const SAtMost& f : kAtMost) {
        if (f.line == line) {
            const int size = f.size;
            for (int k = 0; k < size; ++k) {
                t.most[static_cast<size_t>(f.first + k)] =
                    static_cast<unsigned char>(f.most[static_cast<size_t>(k)]);
                t.mostAll |= Bit(f.first + k);
            }
            t.mostFirst |= Bit(f.first);
            t.mostAfter |= Bit(f.first + size);
        }
    }
    for (const SAboveZero& f : kAboveZero) {
        if (f.line == line) {
            for (int i = f.first; i <= f.last; ++i) {
                t.zero[static_cast<size_t>(i)] = '0';
                t.aboveZero |= Bit(i);
            }
        }
    }
    return t;
}

// What the vector test takes for granted of the fields: the limited ones lie within the
// first 64 bytes with a column of some other field after each, and a line has one field
// above zero at most, also within the first 64 bytes.
constexpr bool FitsTheMasks(int line) {
    int above = 0;
    for (const SAtMost& f : kAtMost) {
        if (f.line == line && f.first + f.size >= 64) {
            return false;
        }
    }
    for (const SAboveZero& f : kAboveZero) {
        if (f.line == line) {
            ++above;
            if (f.last >= 64) {
                return false;
            }
        }
    }
    const SColumnTable t = MakeTable(line);
    return above <= 1 && (t.mostAfter & t.mostAll) == 0;
}
static_assert(FitsTheMasks(1) && FitsTheMasks(2));

inline constexpr SColumnTable kLine1 = MakeTable(1);
inline constexpr SColumnTable kLine2 = MakeTable(2);

constexpr unsigned char ClassOfByte(char c) {
    if (IsDigit(c)) {
        return kDigit;
    }
    switch (c) {
    case ' ':
        return kSpace;
    case '+':
    case '-':
        return kPlusMinus;
    case '.':
        return kDot;
    default:
        return c >= 'A' && c <= 'O' ? kUpperAToO : c >= 'P' && c <= 'Z' ? kUpperPToZ : 0;
    }
}

struct SClassTable {
    std::array<unsigned char, 256> cls{};
};

constexpr SClassTable MakeClassTable() {
    SClassTable t{};
    for (int b = 0; b < 256; ++b) {
        t.cls[static_cast<size_t>(b)] = ClassOfByte(static_cast<char>(b));
    }
    return t;
}

inline constexpr SClassTable kClasses = MakeClassTable();

inline unsigned char ClassOf(char c) {
    return kClasses.cls[static_cast<unsigned char>(c)];
}

// A byte's class as the vector test finds it, by two table lookups: one by the low four
// bits and one by the high four, and the classes both allow. Each table holds its 16
// entries twice, once per 128-bit lane.
struct SHalves {
    alignas(32) std::array<unsigned char, 32> low{};
    alignas(32) std::array<unsigned char, 32> high{};

    constexpr unsigned char Of(int b) const {
        return low[static_cast<size_t>(b & 15)] & high[static_cast<size_t>(b >> 4)];
    }
};

constexpr SHalves MakeClassHalves() {
    SHalves h{};
    for (int b = 0; b < 256; ++b) {
        for (const int lane : {0, 16}) {
            h.low[static_cast<size_t>(lane + (b & 15))] |= kClasses.cls[static_cast<size_t>(b)];
            h.high[static_cast<size_t>(lane + (b >> 4))] |= kClasses.cls[static_cast<size_t>(b)];
        }
    }
    return h;
}

inline constexpr SHalves kClassHalves = MakeClassHalves();

constexpr bool HalvesAgree() {
    for (int b = 0; b < 256; ++b) {
        if (kClassHalves.Of(b) != kClasses.cls[static_cast<size_t>(b)]) {
            return false;
        }
    }
    return true;
}
static_assert(HalvesAgree());

// What the column classes cannot say: the line numbers, the classification, the order of a
// trailing run and the catalog fields (identical in both lines, not in the Alpha-5 form).
inline bool Identity(const char* line1, const char* line2) {
    if (line1[0] != '1' || line2[0] != '2') {
        return false;
    }
    for (const SLetters& f : kLetters) {
        const char c = (f.line == 1 ? line1 : line2)[f.index];
        if (c == '\0' || std::strchr(f.letters, c) == nullptr) {
            return false;
        }
    }
    for (const SLetters& f : kTrail) {
        const char* line = f.line == 1 ? line1 : line2;
        if (line[f.index - 1] == ' ' && line[f.index] != ' ') {
            return false;
        }
    }
    // Identical fields read as the same number; fields that differ only in how they are
    // written ("00005" and "    5") are left to the full diagnosis.
    return std::memcmp(line1 + tlefields::kCatalogFirst, line2 + tlefields::kCatalogFirst,
                       tlefields::kCatalogLast - tlefields::kCatalogFirst + 1) == 0;
}

// The field values' limits, on lines whose columns' classes are right.
inline bool FieldValues(const char* line1, const char* line2) {
    for (const SAtMost& f : kAtMost) {
        if (std::memcmp((f.line == 1 ? line1 : line2) + f.first, f.most.data(),
                        static_cast<size_t>(f.size)) > 0) {
            return false;
        }
    }
    for (const SAboveZero& f : kAboveZero) {
        const char* line = f.line == 1 ? line1 : line2;
        bool some = false;
        for (int i = f.first; i <= f.last; ++i) {
            some |= line[i] > '0';
        }
        if (!some) {
            return false;
        }
    }
    return true;
}

} // namespace tlefastpath::tables
