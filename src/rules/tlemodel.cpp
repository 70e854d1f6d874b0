// The model's diagnosis: each line's length, zero byte, line number, fixed positions,
// field columns, value limits and catalog number, then the pair's catalog comparison.
#include "rules/tlemodel.h"

#include "rules/tlecatalog.h"

#include <algorithm>
#include <cstring>

namespace {

// A designator's launch piece as strict readers want it and published sets do not always
// write it (a warning's words: the fault's "wants").
constexpr const char* kNoPieceWords = "no launch piece letter";
constexpr const char* kLatePieceWords = "blanks before the launch piece's letters";

using tlefields::ECell;
using tlefields::IsDigit;
using tlefields::IsHighByte;
using tlefields::PassesAsBlank;

bool IsDigit(std::uint8_t b) {
    return tlefields::IsDigit(static_cast<char>(b));
}
bool IsHighByte(std::uint8_t b) {
    return tlefields::IsHighByte(static_cast<char>(b));
}
bool PassesAsBlank(std::uint8_t b) {
    return tlefields::PassesAsBlank(static_cast<char>(b));
}

// Whether a column allows a byte by its kinds of bytes alone.
bool Allows(const tlefields::SCell& rule, std::uint8_t b) {
    const auto c = static_cast<char>(b);
    if (tlefields::IsCapital(c)) {
        return (rule.allows & tlefields::kAllowsCapital) != 0 &&
               (rule.letters == nullptr || std::strchr(rule.letters, c) != nullptr);
    }
    // A dash where a minus may stand is no blank: read as one, it turns the sign.
    const bool sign = (rule.allows & tlefields::kAllowsSign) != 0;
    return ((rule.allows & tlefields::kAllowsDigit) != 0 && IsDigit(b)) ||
           ((rule.allows & tlefields::kAllowsBlank) != 0 && PassesAsBlank(b) &&
            !(sign && tlemodel::ReadsAsMinus(b))) ||
           (sign && tlefields::IsExponentSign(c)) ||
           ((rule.allows & tlefields::kAllowsPoint) != 0 && c == '.');
}

// The columns whose faults are kinds of their own (line number, blanks, points, signs,
// checksum) or read as a whole (the catalog number).
bool HasRuleOfItsOwn(ECell cell) {
    switch (cell) {
    case ECell::LineNumber:
    case ECell::FixedBlank:
    case ECell::Point:
    case ECell::ExponentSign:
    case ECell::Checksum:
    case ECell::Catalog:
        return true;
    default:
        return false;
    }
}

} // namespace

const tlefields::SField* CTleModel::FieldAt(int line, std::int64_t column) {
    // Asked for every fault a line has, so looked up in a table made once per line.
    struct SColumnFields {
        const tlefields::SField* at[kColumns] = {};
        explicit SColumnFields(int line) {
            for (const tlefields::SField& f : tlefields::kFields) {
                for (int c = f.first; c <= f.last && f.line == line; ++c) {
                    at[c - 1] = &f;
                }
            }
        }
    };
    static const SColumnFields kAt[2] = {SColumnFields(1), SColumnFields(2)};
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
    constexpr int kFirst = tlefields::kCatalogFirst;
    const tlecatalog::SCatalog read = tlecatalog::Read(tlecatalog::FieldOf(text.substr(0, end)));
    for (int k = 0; k < read.columns; ++k) {
        const int column = kFirst + k + 1;
        const auto b = static_cast<std::uint8_t>(text[static_cast<std::size_t>(kFirst + k)]);
        switch (read.column[k]) {
        case tlecatalog::EColumn::Blank:
            if (IsHighByte(b)) {
                Add(ETleFault::Field, ESeverity::Note, line, column, column, 0, b);
            }
            break;
        case tlecatalog::EColumn::NoLetter:
            Add(ETleFault::Field, ESeverity::Error, line, column, column, 0, b, 0, 0,
                "a digit or a letter of the Alpha-5 form (A to Z without I and O)");
            break;
        case tlecatalog::EColumn::NoDigit:
            Add(ETleFault::Field, ESeverity::Error, line, column, column, 0, b, 0, 0, "a digit");
            break;
        default:
            break;
        }
    }
    if (read.IsBlank()) {
        Add(ETleFault::Field, ESeverity::Error, line, kFirst + 1, tlefields::kCatalogLast + 1, 0, 0,
            -1, 0, "a number");
    }
    return read.value;
}

void CTleModel::CheckFields(std::string_view text, int line, std::size_t end) {
    const auto at = [&](size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const auto cellAt = [line](size_t i) { return tlefields::CellAt(line, static_cast<int>(i)); };

    // The international designator is all blank, or digits then letters or blanks.
    bool designatorBlank = true;
    for (size_t i = 0; i < end; ++i) {
        const ECell cell = cellAt(i);
        if (cell == ECell::DesignatorDigit || cell == ECell::DesignatorLetter) {
            designatorBlank &= PassesAsBlank(at(i)) || at(i) == 0;
        }
    }

    bool seenDigit = false;     // in a leading run
    bool seenBlank = false;     // in a trailing run, after its letters
    bool seenLetter = false;    // in a trailing run
    std::size_t runFirst = 0;   // where the run began
    std::size_t leadSpaces = 0; // spaces that begin a trailing run
    for (size_t i = 0; i < end; ++i) {
        const std::uint8_t b = at(i);
        const ECell cell = cellAt(i);
        const bool runStart = i == 0 || cellAt(i - 1) != cell;
        if (runStart) {
            seenDigit = false;
            seenBlank = false;
            seenLetter = false;
            runFirst = i;
            leadSpaces = 0;
        }
        // A zero byte is the zero-byte fault's.
        if (b == 0 || HasRuleOfItsOwn(cell)) {
            continue;
        }
        const tlefields::SCell& rule = tlefields::CellOf(cell);
        bool blankAllowed = (rule.allows & tlefields::kAllowsBlank) != 0;
        const char* wants = Allows(rule, b) ? nullptr : rule.wants;
        const bool designator = cell == ECell::DesignatorDigit || cell == ECell::DesignatorLetter;
        if (designator && designatorBlank) {
            blankAllowed = true;
            wants = nullptr;
        } else if (rule.run == tlefields::ERun::Lead) {
            if (IsDigit(b)) {
                seenDigit = true;
            } else if (seenDigit) {
                blankAllowed = false;
                wants = rule.wantsInRun;
            }
        } else if (rule.run == tlefields::ERun::Trail) {
            // The launch piece: letters from the run's first column, then blanks. Strict
            // readers refuse spaces before the letters, or no letter at all, but published
            // sets hold both: a warning on those spaces. Any other byte there is an error.
            const bool letter = tlefields::IsCapital(static_cast<char>(b));
            const bool onlySpaces = !seenLetter && leadSpaces == i - runFirst;
            const bool lastOfRun = i + 1 >= end || cellAt(i + 1) != cell;
            if (onlySpaces && b == ' ') {
                ++leadSpaces;
                if (lastOfRun) {
                    Add(ETleFault::Field, ESeverity::Warning, line,
                        static_cast<std::int64_t>(runFirst) + 1, static_cast<std::int64_t>(i) + 1,
                        0, 0, 0, 0, kNoPieceWords);
                }
                continue;
            }
            if (onlySpaces && letter && leadSpaces > 0) {
                Add(ETleFault::Field, ESeverity::Warning, line,
                    static_cast<std::int64_t>(runFirst) + 1, static_cast<std::int64_t>(i), 0, 0, 0,
                    0, kLatePieceWords);
            } else if (runStart && !letter) {
                blankAllowed = false;
                wants = rule.wantsFirst;
            } else if (letter && seenBlank) {
                wants = rule.wantsInRun;
            } else if (!seenLetter && !letter && b != ' ') {
                blankAllowed = false;
                wants = rule.wantsFirst;
            }
            seenLetter |= letter;
            seenBlank |= seenLetter && PassesAsBlank(b);
        }
        if (wants != nullptr) {
            Add(ETleFault::Field, ESeverity::Error, line, static_cast<std::int64_t>(i) + 1,
                static_cast<std::int64_t>(i) + 1, 0, b, 0, 0, wants);
        } else if (blankAllowed && IsHighByte(b)) {
            Add(ETleFault::Field, ESeverity::Note, line, static_cast<std::int64_t>(i) + 1,
                static_cast<std::int64_t>(i) + 1, 0, b);
        }
    }
}

void CTleModel::CheckValues(std::string_view text, int line, std::size_t end) {
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        if (r.line != line || end < static_cast<size_t>(r.last)) {
            continue;
        }
        // The digits with the point left out; blanks only where they may lead.
        long long value = 0;
        bool number = true;
        for (int c = r.first; c <= r.last && number; ++c) {
            const auto b = static_cast<std::uint8_t>(text[static_cast<size_t>(c - 1)]);
            const ECell cell = tlefields::CellAt(line, c - 1);
            if (cell == ECell::Point) {
                continue; // the point's own fault, when it is not one
            }
            if (IsDigit(b)) {
                value = value * 10 + (b - '0');
            } else {
                number = cell == ECell::Lead && PassesAsBlank(b);
            }
        }
        long long most = r.most;
        const char* wants = r.wants;
        if (r.leapYearAt != 0 && most != tlefields::kNoMost && value == most) {
            const auto y1 = static_cast<std::uint8_t>(text[static_cast<size_t>(r.leapYearAt - 1)]);
            const auto y2 = static_cast<std::uint8_t>(text[static_cast<size_t>(r.leapYearAt)]);
            if (IsDigit(y1) && IsDigit(y2) &&
                !tlefields::IsLeapYear((y1 - '0') * 10 + (y2 - '0'))) {
                most -= 1;
                wants = r.wantsInCommonYears;
            }
        }
        if (number && (value < r.least || (most != tlefields::kNoMost && value > most))) {
            Add(ETleFault::Field, ESeverity::Error, line, r.first, r.last, 0, 0, value, r.decimals,
                wants);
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
        // Blanks after column 69 alone are the clean-up's to remove.
        const bool trailing =
            n > static_cast<size_t>(kColumns) &&
            std::all_of(text.begin() + kColumns, text.end(), tlefields::IsTypedBlank);
        Add(ETleFault::Length, ESeverity::Error, line, column, last, 0, 0,
            static_cast<long long>(n), trailing ? 1 : 0);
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

    const size_t end = n < static_cast<size_t>(kColumns) ? n : static_cast<size_t>(kColumns);
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        const auto column = static_cast<std::int64_t>(i) + 1;
        // A zero byte is the zero-byte fault's.
        if (c == '\0') {
            continue;
        }
        switch (tlefields::CellAt(line, static_cast<int>(i))) {
        case ECell::FixedBlank:
            if (c != ' ') {
                // The blank after the line number must be a space itself; elsewhere the
                // verdict lets a high byte (a pasted no-break space) pass, while the grid
                // still marks it.
                const bool passes =
                    i != tlefields::kNumberBlankIndex && tlefields::PassesAsBlank(c);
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
            if (!tlefields::IsExponentSign(c)) {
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
        const size_t index = tlefields::kChecksumIndex;
        if (text[index] - '0' != code) {
            Add(ETleFault::Checksum, ESeverity::Error, line, kColumns, kColumns,
                static_cast<char>('0' + code), at(index), code);
        }
    }
    if (explainShift) {
        ExplainShift(text, line, first);
        FindPads(text, line);
    }
}

void CTleModel::Summarize(std::string_view text, int line) {
    // A line whose every run of blanks is one blank, too short and with many faults, was
    // collapsed: its cause once, the first few faults, and a count of the rest.
    const auto n = static_cast<std::int64_t>(text.size());
    if (n >= kColumns || text.find("  ") != std::string_view::npos) {
        return;
    }
    int faults = 0;
    for (const STleFault& f : *this) {
        faults += f.line == line && f.kind != ETleFault::Length ? 1 : 0;
    }
    if (faults <= kListedWhenCollapsed) {
        return;
    }
    STleFault kept[kMaxFaults + 2];
    int count = 0;
    int listed = 0;
    int more = -1;
    for (const STleFault& f : *this) {
        if (f.line != line) {
            kept[count++] = f;
            continue;
        }
        if (listed == 0 && more < 0) {
            kept[count++] = STleFault{ETleFault::Collapsed,
                                      ESeverity::Error,
                                      static_cast<std::uint8_t>(line),
                                      0,
                                      0,
                                      nullptr,
                                      1,
                                      n,
                                      n,
                                      0};
            more = 0;
        }
        if (f.kind == ETleFault::Length) {
            continue;
        }
        if (++listed <= kListedWhenCollapsed) {
            kept[count++] = f;
        }
        if (listed == kListedWhenCollapsed) {
            // The count of the rest, right after the last one listed.
            more = count;
            kept[count++] = STleFault{ETleFault::More,
                                      ESeverity::Error,
                                      static_cast<std::uint8_t>(line),
                                      0,
                                      0,
                                      nullptr,
                                      f.last,
                                      f.last,
                                      0,
                                      0};
        }
    }
    kept[more].value = listed - kListedWhenCollapsed;
    std::copy(kept, kept + count, m_faults);
    m_nCount = count;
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
        Add(ETleFault::Catalog, ESeverity::Error, 2, tlefields::kCatalogFirst + 1,
            tlefields::kCatalogLast + 1, 0,
            static_cast<std::uint8_t>(line2[tlefields::kCatalogFirst]), id2, id1);
    }
    if (!full) {
        return;
    }
    SortFaults();
    MarkFixed(line1, 1);
    MarkFixed(line2, 2);
    MarkFaults();
    // After the marks, which show every fault on the grid.
    Summarize(line1, 1);
    Summarize(line2, 2);
}
