#include "rules/tlemodel.h"

#include "rules/tlechecker.h"
#include "rules/tlelayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using tlelayout::ECell;

constexpr int kColumns = CTleModel::kColumns;

// ---- The kinds: name, mark and words, each kind once. ----

std::string Describe(std::uint8_t b) {
    if (b == ' ') {
        return "a blank";
    }
    if (b == '\t') {
        return "a tab";
    }
    char text[16];
    if (b > 0x20 && b < 0x7F) {
        std::snprintf(text, sizeof text, "'%c'", static_cast<char>(b));
    } else {
        std::snprintf(text, sizeof text, "byte 0x%02X", b);
    }
    return text;
}

std::string Columns(const STleFault& f) {
    char text[64];
    if (f.last > f.column) {
        std::snprintf(text, sizeof text, "columns %lld-%lld", static_cast<long long>(f.column),
                      static_cast<long long>(f.last));
    } else {
        std::snprintf(text, sizeof text, "column %lld", static_cast<long long>(f.column));
    }
    return text;
}

const char* FieldName(const STleFault& f) {
    const STleField* field = CTleModel::FieldAt(f.line, f.column);
    return field != nullptr ? field->name : "line";
}

std::string Printf(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string LengthMessage(const STleFault& f) {
    return Printf("line %d is %lld characters long, wants 69", f.line, f.value);
}

std::string LineNumberMessage(const STleFault& f) {
    return Printf("column 1 wants the line number '%c', found %s", f.want,
                  Describe(f.found).c_str());
}

std::string NulByteMessage(const STleFault& f) {
    return Printf("column %lld holds a zero byte, which ends the line",
                  static_cast<long long>(f.column));
}

std::string BlankMessage(const STleFault& f) {
    if (f.severity == ESeverity::Note) {
        return Printf("column %lld holds %s where a blank belongs (the verdict accepts it)",
                      static_cast<long long>(f.column), Describe(f.found).c_str());
    }
    return Printf("column %lld wants a blank, found %s", static_cast<long long>(f.column),
                  Describe(f.found).c_str());
}

std::string PointMessage(const STleFault& f) {
    return Printf("column %lld wants '.', found %s", static_cast<long long>(f.column),
                  Describe(f.found).c_str());
}

std::string SignMessage(const STleFault& f) {
    return Printf("column %lld wants the exponent sign '-' or '+', found %s",
                  static_cast<long long>(f.column), Describe(f.found).c_str());
}

std::string ChecksumMessage(const STleFault& f) {
    return Printf("column 69 wants the checksum digit %lld, found %s", f.value,
                  Describe(f.found).c_str());
}

std::string ShiftMessage(const STleFault& f) {
    if (f.other != 0) {
        return f.value == 1
                   ? Printf("an extra character at column %lld", static_cast<long long>(f.column))
                   : Printf("%lld extra characters at %s", f.value, Columns(f).c_str());
    }
    return f.value == 1 ? Printf("a character is missing before column %lld",
                                 static_cast<long long>(f.column))
                        : Printf("%lld characters are missing before column %lld", f.value,
                                 static_cast<long long>(f.column));
}

// A catalog number as its columns hold it: above 99999 only the Alpha-5 form can, so its
// letter form comes first and the value after ("B0001 (110001)").
std::string CatalogText(long long value) {
    static constexpr char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ"; // I and O left out
    const long long letter = value / 10000 - 10;
    if (letter < 0 || letter >= static_cast<long long>(sizeof kLetters - 1)) {
        return std::to_string(value);
    }
    return Printf("%c%04lld (%lld)", kLetters[letter], value % 10000, value);
}

std::string CatalogMessage(const STleFault& f) {
    return "catalog number " + CatalogText(f.value) + " differs from line 1's " +
           CatalogText(f.other);
}

std::string FieldMessage(const STleFault& f) {
    // Runs of columns with the same fault come as one, over all their columns.
    const bool run = f.last > f.column;
    if (f.severity == ESeverity::Note) {
        return Printf("%s %s %s where a blank belongs in the %s (the verdict accepts it)",
                      Columns(f).c_str(), run ? "hold" : "holds", Describe(f.found).c_str(),
                      FieldName(f));
    }
    if (f.found != 0) {
        return Printf("%s: %s in the %s, %s %s", Columns(f).c_str(), Describe(f.found).c_str(),
                      FieldName(f), run ? "each wants" : "wants", f.wants);
    }
    // A fault of a field's value (no byte stands for it): the number in units of 10^-other.
    if (f.value < 0) {
        return Printf("%s: no number in the %s, wants %s", Columns(f).c_str(), FieldName(f),
                      f.wants);
    }
    char number[40];
    if (f.other == 0) {
        std::snprintf(number, sizeof number, "%03lld", f.value);
    } else {
        long long scale = 1;
        for (long long k = 0; k < f.other; ++k) {
            scale *= 10;
        }
        std::snprintf(number, sizeof number, "%lld.%0*lld", f.value / scale,
                      static_cast<int>(f.other), f.value % scale);
    }
    return Printf("%s: %s in the %s, wants %s", Columns(f).c_str(), number, FieldName(f), f.wants);
}

struct SKind {
    const char* name;
    EMark mark1; // the mark on line 1's cells
    EMark mark2; // on line 2's
    bool bothLines;
    std::string (*message)(const STleFault&);
};

constexpr SKind kKinds[] = {
    {"length", EMark::Field, EMark::Field, false, LengthMessage},
    {"line-number", EMark::Field, EMark::Field, false, LineNumberMessage},
    {"zero-byte", EMark::Field, EMark::Field, false, NulByteMessage},
    {"blank", EMark::Blank, EMark::Blank, false, BlankMessage},
    {"point", EMark::Point1, EMark::Point2, false, PointMessage},
    {"exponent-sign", EMark::Sign, EMark::Sign, false, SignMessage},
    {"checksum", EMark::Checksum, EMark::Checksum, false, ChecksumMessage},
    {"catalog-number", EMark::Field, EMark::Field, true, CatalogMessage},
    {"field", EMark::Field, EMark::Field, false, FieldMessage},
    {"shift", EMark::Field, EMark::Field, false, ShiftMessage},
};
static_assert(std::size(kKinds) == static_cast<size_t>(ETleFault::Shift) + 1,
              "every fault kind has its row");

const SKind& KindOf(ETleFault kind) {
    return kKinds[static_cast<size_t>(kind)];
}

// The grid cells (columns) a fault covers: the cell of column 69 stands for everything after.
std::int64_t FirstCell(const STleFault& f) {
    return f.column < kColumns ? f.column : kColumns;
}
std::int64_t LastCell(const STleFault& f) {
    return f.last < kColumns ? f.last : kColumns;
}

// ---- Bytes ----

bool IsDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}
// A byte that the fixed-blank rule lets pass besides the space (a pasted no-break space).
bool IsHigh(std::uint8_t b) {
    return b >= 0x80;
}
bool IsBlankish(std::uint8_t b) {
    return b == ' ' || IsHigh(b);
}
bool IsUpper(std::uint8_t b) {
    return b >= 'A' && b <= 'Z';
}

// The value of an Alpha-5 letter (A is 10, I and O are left out), or -1.
int Alpha5Value(std::uint8_t b) {
    if (!IsUpper(b) || b == 'I' || b == 'O') {
        return -1;
    }
    int v = 10 + (b - 'A');
    v -= b > 'I' ? 1 : 0;
    v -= b > 'O' ? 1 : 0;
    return v;
}

constexpr STleField kFields1[] = {
    {1, 1, "line number"},    {2, 2, "blank"},
    {3, 7, "catalog number"}, {8, 8, "classification"},
    {9, 9, "blank"},          {10, 17, "international designator"},
    {18, 18, "blank"},        {19, 32, "epoch"},
    {33, 33, "blank"},        {34, 43, "first derivative of the mean motion"},
    {44, 44, "blank"},        {45, 52, "second derivative of the mean motion"},
    {53, 53, "blank"},        {54, 61, "drag term"},
    {62, 62, "blank"},        {63, 63, "ephemeris type"},
    {64, 64, "blank"},        {65, 68, "element set number"},
    {69, 69, "checksum"},     {0, 0, nullptr},
};

constexpr STleField kFields2[] = {
    {1, 1, "line number"},
    {2, 2, "blank"},
    {3, 7, "catalog number"},
    {8, 8, "blank"},
    {9, 16, "inclination"},
    {17, 17, "blank"},
    {18, 25, "right ascension of the ascending node"},
    {26, 26, "blank"},
    {27, 33, "eccentricity"},
    {34, 34, "blank"},
    {35, 42, "argument of perigee"},
    {43, 43, "blank"},
    {44, 51, "mean anomaly"},
    {52, 52, "blank"},
    {53, 63, "mean motion"},
    {64, 68, "revolution number"},
    {69, 69, "checksum"},
    {0, 0, nullptr},
};

// The angles of line 2: first column and the largest value, in degrees.
struct SAngle {
    int first;
    int limit;
};
constexpr SAngle kAngles[] = {{9, 180}, {18, 360}, {35, 360}, {44, 360}};

// Digits and leading blanks of [first, last] (columns) as a number, -1 if anything else.
long long ReadDigits(std::string_view text, int first, int last) {
    long long v = 0;
    for (int col = first; col <= last; ++col) {
        const auto b = static_cast<std::uint8_t>(text[static_cast<size_t>(col - 1)]);
        if (IsDigit(b)) {
            v = v * 10 + (b - '0');
        } else if (!IsBlankish(b)) {
            return -1;
        }
    }
    return v;
}

} // namespace

// ---- The model ----

int CTleModel::ChecksumDigit(std::string_view line) {
    int sum = 0;
    const size_t n = line.size() < 68 ? line.size() : 68;
    for (size_t i = 0; i < n; ++i) {
        sum += CTleChecker::ChecksumValue(line[i]);
    }
    return sum % 10;
}

const STleField* CTleModel::FieldsOf(int line) {
    return line == 1 ? kFields1 : kFields2;
}

const STleField* CTleModel::FieldAt(int line, std::int64_t column) {
    // Asked for every fault a line has, so looked up in a table made once per line.
    struct SColumnFields {
        const STleField* at[kColumns] = {};
        explicit SColumnFields(const STleField* fields) {
            for (const STleField* f = fields; f->name != nullptr; ++f) {
                for (int c = f->first; c <= f->last; ++c) {
                    at[c - 1] = f;
                }
            }
        }
    };
    static const SColumnFields kAt[2] = {SColumnFields(kFields1), SColumnFields(kFields2)};
    return column >= 1 && column <= kColumns ? kAt[line - 1].at[column - 1] : nullptr;
}

void CTleModel::Add(ETleFault kind, ESeverity severity, int line, std::int64_t column,
                    std::int64_t last, char want, std::uint8_t found, long long value,
                    long long other, const char* wants) {
    if (severity == ESeverity::Error) {
        ++m_nErrors;
    }
    // A field's column with the same fault as the column before it lengthens that fault.
    if (kind == ETleFault::Field && found != 0 && m_nCount > 0) {
        STleFault& prev = m_faults[m_nCount - 1];
        if (prev.kind == kind && prev.severity == severity && prev.line == line &&
            prev.found == found && prev.wants == wants && prev.last + 1 == column &&
            FieldAt(line, prev.column) == FieldAt(line, column)) {
            prev.last = last;
            return;
        }
    }
    if (m_nCount < kMaxFaults) {
        m_faults[m_nCount++] = STleFault{
            kind,  severity, static_cast<std::uint8_t>(line), found, want, wants, column, last,
            value, other};
    }
}

long long CTleModel::ReadCatalog(std::string_view text, int line, std::size_t end) {
    constexpr int kFirst = CTleChecker::kNoradFirst;
    constexpr int kLast = CTleChecker::kNoradLast;
    const auto at = [&](int i) { return static_cast<std::uint8_t>(text[static_cast<size_t>(i)]); };
    const auto fault = [&](int i, const char* wants) {
        Add(ETleFault::Field, ESeverity::Error, line, i + 1, i + 1, 0, at(i), 0, 0, wants);
    };
    int i = kFirst;
    const int stop = static_cast<int>(end) - 1 < kLast ? static_cast<int>(end) - 1 : kLast;
    for (; i <= stop && IsBlankish(at(i)); ++i) {
        if (IsHigh(at(i))) {
            Add(ETleFault::Field, ESeverity::Note, line, i + 1, i + 1, 0, at(i));
        }
    }
    bool ok = true;
    long long value = 0;
    if (i == kFirst && i <= stop && IsUpper(at(i))) {
        // Alpha-5: a letter for the hundred-thousands and ten-thousands, then four digits.
        value = Alpha5Value(at(i));
        if (value < 0) {
            fault(i, "a digit or a letter of the Alpha-5 form (A to Z without I and O)");
            ok = false;
        }
        ++i;
    } else if (i > stop && stop == kLast) {
        Add(ETleFault::Field, ESeverity::Error, line, kFirst + 1, kLast + 1, 0, 0, -1, 0,
            "a number");
        ok = false;
    }
    for (; i <= stop; ++i) {
        if (IsDigit(at(i))) {
            value = value * 10 + (at(i) - '0');
        } else if (at(i) != 0) {
            fault(i, "a digit");
            ok = false;
        }
    }
    return ok && stop == kLast ? value : -1;
}

void CTleModel::CheckFields(std::string_view text, int line, std::size_t end) {
    const char* layout = tlelayout::Of(line);
    const auto at = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };

    // The international designator is all blank, or digits then letters or blanks.
    bool designatorBlank = true;
    if (line == 1) {
        for (size_t i = 9; i < 17 && i < end; ++i) {
            designatorBlank &= IsBlankish(at(i)) || at(i) == 0;
        }
    }

    bool seenDigit = false;
    for (size_t i = 0; i < end; ++i) {
        const std::uint8_t b = at(i);
        const auto cell = static_cast<ECell>(layout[i]);
        if (cell == ECell::Lead && (i == 0 || static_cast<ECell>(layout[i - 1]) != ECell::Lead)) {
            seenDigit = false;
        }
        // A zero byte is the zero-byte fault's.
        if (b == 0) {
            continue;
        }
        bool blankAllowed = false;
        const char* wants = nullptr;
        switch (cell) {
        case ECell::Digit:
            wants = IsDigit(b) ? nullptr : "a digit";
            break;
        case ECell::Lead:
            if (IsDigit(b)) {
                seenDigit = true;
            } else if (seenDigit) {
                wants = "a digit";
            } else {
                blankAllowed = true;
                wants = IsBlankish(b) ? nullptr : "a blank or a digit";
            }
            break;
        case ECell::Classification:
            wants = b == 'U' || b == 'C' || b == 'S' ? nullptr : "U, C or S";
            break;
        case ECell::Sign:
            blankAllowed = true;
            wants = IsBlankish(b) || b == '-' || b == '+' ? nullptr : "a blank, '-' or '+'";
            break;
        case ECell::DigitOrBlank:
            blankAllowed = true;
            wants = IsBlankish(b) || IsDigit(b) ? nullptr : "a digit or a blank";
            break;
        case ECell::DesignatorDigit:
            blankAllowed = designatorBlank;
            wants = designatorBlank || IsDigit(b) ? nullptr : "a digit";
            break;
        case ECell::DesignatorLetter:
            blankAllowed = true;
            wants = IsBlankish(b) || IsUpper(b) ? nullptr : "a letter or a blank";
            break;
        default:
            // The fixed positions and the catalog number have rules of their own.
            continue;
        }
        if (wants != nullptr) {
            Add(ETleFault::Field, ESeverity::Error, line, static_cast<std::int64_t>(i) + 1,
                static_cast<std::int64_t>(i) + 1, 0, b, 0, 0, wants);
        } else if (blankAllowed && IsHigh(b)) {
            Add(ETleFault::Field, ESeverity::Note, line, static_cast<std::int64_t>(i) + 1,
                static_cast<std::int64_t>(i) + 1, 0, b);
        }
    }
}

void CTleModel::CheckValues(std::string_view text, int line, std::size_t end) {
    const auto range = [&](int first, int last, long long value, int decimals, const char* wants) {
        Add(ETleFault::Field, ESeverity::Error, line, first, last, 0, 0, value, decimals, wants);
    };
    if (line == 1) {
        if (end >= 23) {
            const long long day = ReadDigits(text, 21, 23);
            const bool digits = IsDigit(static_cast<std::uint8_t>(text[20])) &&
                                IsDigit(static_cast<std::uint8_t>(text[21])) &&
                                IsDigit(static_cast<std::uint8_t>(text[22]));
            if (digits && (day < 1 || day > 366)) {
                range(21, 23, day, 0, "a day of the year from 001 to 366");
            }
        }
        return;
    }
    for (const SAngle& a : kAngles) {
        if (end < static_cast<size_t>(a.first + 7)) {
            continue;
        }
        const long long whole = ReadDigits(text, a.first, a.first + 2);
        const long long part = ReadDigits(text, a.first + 4, a.first + 7);
        const long long value = whole * 10000 + part;
        if (whole >= 0 && part >= 0 && value > a.limit * 10000LL) {
            range(a.first, a.first + 7, value, 4, a.limit == 180 ? "at most 180" : "at most 360");
        }
    }
    if (end >= 63) {
        const long long whole = ReadDigits(text, 53, 54);
        const long long part = ReadDigits(text, 56, 63);
        if (whole == 0 && part == 0) {
            range(53, 63, 0, 8, "more than zero");
        }
    }
}

void CTleModel::DiagnoseLine(std::string_view text, int line, bool explainShift) {
    const int first = m_nCount;
    const size_t n = text.size();
    const auto at = [&](size_t index) { return static_cast<std::uint8_t>(text[index]); };
    m_nLength[line - 1] = static_cast<std::int64_t>(n);

    if (n != static_cast<size_t>(kColumns)) {
        const std::int64_t column =
            n < static_cast<size_t>(kColumns) ? static_cast<std::int64_t>(n) + 1 : kColumns + 1;
        const std::int64_t last =
            n < static_cast<size_t>(kColumns) ? kColumns : static_cast<std::int64_t>(n);
        Add(ETleFault::Length, ESeverity::Error, line, column, last, 0, 0,
            static_cast<long long>(n));
    }
    // The rules hold the line in a zero-terminated buffer, so a zero byte ends it early.
    // An empty view may hold no storage at all, which memchr must not be given.
    const void* nul = n == 0 ? nullptr : std::memchr(text.data(), 0, n);
    if (nul != nullptr) {
        const auto index = static_cast<const char*>(nul) - text.data();
        Add(ETleFault::NulByte, ESeverity::Error, line, index + 1, index + 1, 0, 0);
    }
    const char number = line == 1 ? '1' : '2';
    if (n >= 1 && text[0] != number && text[0] != '\0') {
        Add(ETleFault::LineNumber, ESeverity::Error, line, 1, 1, number, at(0));
    }

    const char* layout = tlelayout::Of(line);
    const size_t end = n < static_cast<size_t>(kColumns) ? n : static_cast<size_t>(kColumns);
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        const auto column = static_cast<std::int64_t>(i) + 1;
        // A zero byte is the zero-byte fault's.
        if (c == '\0') {
            continue;
        }
        switch (static_cast<ECell>(layout[i])) {
        case ECell::FixedBlank:
            if (c != ' ') {
                // The blank after the line number must be a space itself; elsewhere the
                // verdict lets a high byte (a pasted no-break space) pass, while the grid
                // still marks it.
                const bool passes = i != 1 && CTleChecker::IsBlank(c);
                Add(ETleFault::Blank, passes ? ESeverity::Note : ESeverity::Error, line, column,
                    column, ' ', at(i));
            }
            break;
        case ECell::Point:
            if (c != '.') {
                Add(ETleFault::Point, ESeverity::Error, line, column, column, '.', at(i));
            }
            break;
        case ECell::ExponentSign:
            if (!CTleChecker::IsExponentSign(c)) {
                Add(ETleFault::Sign, ESeverity::Error, line, column, column, '-', at(i));
            }
            break;
        default:
            break;
        }
    }
    CheckFields(text, line, end);
    CheckValues(text, line, end);
    m_nCatalog[line - 1] = ReadCatalog(text, line, end);

    m_nCode[line - 1] = -1;
    if (n == static_cast<size_t>(kColumns) && nul == nullptr) {
        const int code = ChecksumDigit(text);
        m_nCode[line - 1] = code;
        const size_t index = CTleChecker::kChecksumIndex;
        if (text[index] - '0' != code) {
            Add(ETleFault::Checksum, ESeverity::Error, line, kColumns, kColumns,
                static_cast<char>('0' + code), at(index), code);
        }
    }
    if (explainShift) {
        ExplainShift(text, line, first);
    }
}

bool CTleModel::HoldsColumnRules(std::string_view text, int line, std::int64_t skipFirst,
                                 std::int64_t skipLast) {
    m_nCount = 0;
    m_nErrors = 0;
    DiagnoseLine(text, line, false);
    for (const STleFault& f : *this) {
        const bool column = f.kind != ETleFault::Checksum && f.kind != ETleFault::Catalog;
        const bool skipped = f.column <= skipLast && f.last >= skipFirst;
        if (f.severity == ESeverity::Error && column && !skipped) {
            return false;
        }
    }
    return true;
}

void CTleModel::ExplainShift(std::string_view text, int line, int first) {
    // A few columns off, no more: a line cut short or run on is its length's fault.
    constexpr std::int64_t kMaxShift = 8;
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t shift = n < kColumns ? kColumns - n : n - kColumns;
    if (shift == 0 || shift > kMaxShift || std::memchr(text.data(), 0, text.size()) != nullptr) {
        return;
    }
    // The move starts at or before the first error of a column; a tab is a fault of its own
    // (it stands for blanks) and does not say where the move starts.
    std::int64_t firstError = kColumns + 1;
    for (int i = first; i < m_nCount; ++i) {
        const STleFault& f = m_faults[i];
        if (f.severity == ESeverity::Error && f.kind != ETleFault::Length &&
            f.kind != ETleFault::Checksum && f.found != '\t' && f.column < firstError) {
            firstError = f.column;
        }
    }
    if (firstError > kColumns) {
        return;
    }
    // The line with the shift undone from a column on: missing characters as blanks, extra
    // ones left out; tabs read as the blanks they stand for. The latest column where blanks
    // undo the move wins (a blank lost or added is the usual case); failing that, the latest
    // where any characters would, the missing ones not judged.
    const bool missing = n < kColumns;
    char moved[kColumns];
    CTleModel probe;
    std::int64_t column = 0;
    for (int pass = 0; pass < 2 && column == 0; ++pass) {
        const bool blanks = pass == 0;
        for (std::int64_t c = firstError; c >= 2 && column == 0; --c) {
            const auto keep = static_cast<size_t>(c - 1);
            std::memcpy(moved, text.data(), keep);
            if (missing) {
                std::memset(moved + keep, ' ', static_cast<size_t>(shift));
                std::memcpy(moved + keep + shift, text.data() + keep, text.size() - keep);
            } else {
                const std::string_view extra = text.substr(keep, static_cast<size_t>(shift));
                if (blanks && extra.find_first_not_of(" \t") != std::string_view::npos) {
                    continue;
                }
                std::memcpy(moved + keep, text.data() + keep + shift, kColumns - keep);
            }
            for (char& ch : moved) {
                ch = ch == '\t' ? ' ' : ch;
            }
            const std::int64_t skipLast = missing && !blanks ? c + shift - 1 : 0;
            if (probe.HoldsColumnRules({moved, kColumns}, line, c, skipLast)) {
                column = c;
            }
        }
    }
    if (column != 0) {
        // The faults from the column on, and the length, are the move's.
        int kept = first;
        for (int i = first; i < m_nCount; ++i) {
            const STleFault& f = m_faults[i];
            if (f.kind == ETleFault::Length || f.column >= column) {
                m_nErrors -= f.severity == ESeverity::Error ? 1 : 0;
            } else {
                m_faults[kept++] = f;
            }
        }
        m_nCount = kept;
        const std::int64_t last =
            missing ? column : std::min<std::int64_t>(column + shift - 1, kColumns);
        Add(ETleFault::Shift, ESeverity::Error, line, column, last, 0, 0, shift, missing ? 0 : 1);
    }
}

void CTleModel::MarkFixed(std::string_view text, int line) {
    const char* layout = tlelayout::Of(line);
    std::uint8_t* marks = m_marks[line - 1];
    const int digit = ChecksumDigit(text);
    for (size_t i = 0; i < static_cast<size_t>(kColumns); ++i) {
        const bool present = i < text.size();
        const auto b = present ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0};
        EMark mark = EMark::None;
        bool note = false;
        switch (static_cast<ECell>(layout[i])) {
        case ECell::FixedBlank:
            if (b != ' ') {
                mark = EMark::Blank;
                note = present && i != 1 && IsHigh(b);
            }
            break;
        case ECell::Point:
            mark = b != '.' ? (line == 1 ? EMark::Point1 : EMark::Point2) : EMark::None;
            break;
        case ECell::ExponentSign:
            mark = CTleChecker::IsExponentSign(static_cast<char>(b)) ? EMark::None : EMark::Sign;
            break;
        case ECell::Checksum:
            mark = !present || b != '0' + digit ? EMark::Checksum : EMark::None;
            break;
        default:
            break;
        }
        marks[i] = static_cast<std::uint8_t>(mark);
        if (mark != EMark::None && !note) {
            marks[i] |= kErrorBit;
        }
    }
}

void CTleModel::MarkFaults() {
    for (const STleFault& f : *this) {
        if (f.severity != ESeverity::Error) {
            continue;
        }
        const SKind& kind = KindOf(f.kind);
        for (int line = 1; line <= 2; ++line) {
            if (line != f.line && !kind.bothLines) {
                continue;
            }
            const EMark mark = line == 1 ? kind.mark1 : kind.mark2;
            for (std::int64_t column = FirstCell(f); column <= LastCell(f); ++column) {
                std::uint8_t& cell = m_marks[line - 1][column - 1];
                if ((cell & kMarkMask) == 0) {
                    cell = static_cast<std::uint8_t>(mark);
                }
                cell |= kErrorBit;
            }
        }
    }
}

void CTleModel::SortFaults() {
    // Stable insertion sort: line, then column; the list is short and nearly in order.
    for (int i = 1; i < m_nCount; ++i) {
        const STleFault f = m_faults[i];
        int j = i;
        while (j > 0 && (m_faults[j - 1].line > f.line ||
                         (m_faults[j - 1].line == f.line && m_faults[j - 1].column > f.column))) {
            m_faults[j] = m_faults[j - 1];
            --j;
        }
        m_faults[j] = f;
    }
}

void CTleModel::Diagnose(std::string_view line1, std::string_view line2, EDepth depth) {
    m_nCount = 0;
    m_nErrors = 0;
    // A shift is only looked for on a line of the wrong length, which is an error already:
    // leaving the search out changes which faults explain it, never the verdict.
    const bool full = depth == EDepth::Full;
    DiagnoseLine(line1, 1, full);
    DiagnoseLine(line2, 2, full);
    const long long id1 = m_nCatalog[0];
    const long long id2 = m_nCatalog[1];
    if (id1 >= 0 && id2 >= 0 && id1 != id2) {
        Add(ETleFault::Catalog, ESeverity::Error, 2, CTleChecker::kNoradFirst + 1,
            CTleChecker::kNoradLast + 1, 0, static_cast<std::uint8_t>(line2[2]), id2, id1);
    }
    if (!full) {
        return;
    }
    SortFaults();
    MarkFixed(line1, 1);
    MarkFixed(line2, 2);
    MarkFaults();
}

// ---- Words ----

namespace tlemodel {

const char* KindName(ETleFault kind) {
    return KindOf(kind).name;
}

const char* SeverityName(ESeverity severity) {
    return severity == ESeverity::Error ? "error" : "note";
}

EMark KindMark(ETleFault kind, int line) {
    return line == 1 ? KindOf(kind).mark1 : KindOf(kind).mark2;
}

std::string FaultMessage(const STleFault& fault) {
    return KindOf(fault.kind).message(fault);
}

std::string CellText(const CTleModel& model, int line, int index) {
    const std::int64_t column = index + 1;
    const STleField* field = CTleModel::FieldAt(line, column);
    std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (field != nullptr) {
        text += ": ";
        text += field->name;
    }
    for (const STleFault& f : model) {
        const bool onLine = f.line == line || KindOf(f.kind).bothLines;
        if (onLine && FirstCell(f) <= column && column <= LastCell(f)) {
            text += '\n';
            text += SeverityName(f.severity);
            text += ": ";
            text += FaultMessage(f);
        }
    }
    return text;
}

} // namespace tlemodel
