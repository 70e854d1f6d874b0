#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The fields of both lines of an element set, each once: its columns, what each column
// holds, the shape of its content, its name and words, and the limits of the values. The
// column letters, the model's column rules, value checks and words, the realign's fields
// and the quick test's masks and limits are all made from these tables.
namespace tlefields {

inline constexpr int kLineLength = 69;
inline constexpr int kChecksumIndex = 68;
// The catalog number, indexes from 0, on both lines.
inline constexpr int kCatalogFirst = 2;
inline constexpr int kCatalogLast = 6;
inline constexpr int kCatalogWidth = kCatalogLast - kCatalogFirst + 1;

// ---- Bytes, one predicate per meaning ----

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
// A byte from 0x80 up, which pasted text brings where a blank was (a no-break space): the
// verdict lets it pass where a blank is allowed, the grid marks it.
constexpr bool IsHighByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}
// What the verdict takes where a blank is allowed.
constexpr bool PassesAsBlank(char c) {
    return c == ' ' || IsHighByte(c);
}
// What a person typed or pasted as a blank: the space, a tab, the no-break space. The
// realign reads such runs as the blanks between fields; at a line's end they are trailing,
// and a line of nothing else is an empty line that the clean-up removes.
constexpr bool IsTypedBlank(char c) {
    return c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 0xA0;
}
// What holds no text where sets are found in a file or in dropped text: spaces and tabs. A
// line of nothing else is no set's name and no stray text, and a name ends before them. A
// no-break space (two bytes there, in UTF-8) is text.
constexpr bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}
// The letters of an Alpha-5 catalog number in the order of their values from 10 (A0000 is
// 100000): I and O are left out, for their likeness to 1 and 0.
inline constexpr char kAlpha5Letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";
// The value of an Alpha-5 letter, or -1.
constexpr int Alpha5Value(char c) {
    for (int k = 0; kAlpha5Letters[k] != '\0'; ++k) {
        if (kAlpha5Letters[k] == c) {
            return 10 + k;
        }
    }
    return -1;
}
static_assert(Alpha5Value('A') == 10 && Alpha5Value('J') == 18 && Alpha5Value('Z') == 33 &&
              Alpha5Value('I') == -1 && Alpha5Value('O') == -1 && Alpha5Value('a') == -1);

// Public catalogs write a zero exponent as "+0", so both signs are accepted.
constexpr bool IsExponentSign(char c) {
    return c == '-' || c == '+';
}
// Value of a character in the checksum: digits their value, '-' one, all else zero.
constexpr int ChecksumValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    return c == '-' ? 1 : 0;
}

// ---- Columns ----

// What one column holds, as the letter the layout strings below give it.
enum class ECell : char {
    LineNumber = 'n',
    FixedBlank = '_',
    Point = '.',
    ExponentSign = 'e',
    Checksum = 'k',
    Catalog = 'c',
    Classification = 'u',
    DesignatorDigit = 'y',  // digits, unless the whole designator is blank
    DesignatorLetter = 'a', // the launch piece: one to three letters from its first column on
    Digit = 'd',
    Lead = 'l', // blanks, then digits, in a run of such columns
    Sign = 's',
    DigitOrBlank = 'b',
};

// The kinds of bytes a column allows, one bit each.
enum : std::uint8_t {
    kAllowsDigit = 1,
    kAllowsBlank = 2,
    kAllowsCapital = 4,
    kAllowsSign = 8, // '-' or '+'
    kAllowsPoint = 16,
};

// How the columns of a run of one letter hold their bytes together.
enum class ERun : std::uint8_t {
    None,
    Lead,  // blanks, then digits: no blank after a digit
    Trail, // letters, then blanks: a letter first, no letter after a blank
};

struct SCell {
    ECell cell;
    std::uint8_t allows;
    ERun run;
    const char* letters;    // the only capitals allowed, when not every one is
    const char* wants;      // in words, for a column that holds something else
    const char* wantsFirst; // for the first column of a trailing run
    const char* wantsInRun; // for a column that breaks the run's order
};

inline constexpr SCell kCells[] = {
    // The columns whose faults are kinds of their own, with their own words.
    {ECell::LineNumber, kAllowsDigit, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::FixedBlank, kAllowsBlank, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::Point, kAllowsPoint, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::ExponentSign, kAllowsSign, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::Checksum, kAllowsDigit, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::Catalog, kAllowsDigit | kAllowsBlank, ERun::None, nullptr, nullptr, nullptr, nullptr},
    {ECell::Classification, kAllowsCapital, ERun::None, "UCS", "U, C or S", nullptr, nullptr},
    {ECell::DesignatorDigit, kAllowsDigit, ERun::None, nullptr, "a digit", nullptr, nullptr},
    {ECell::DesignatorLetter, kAllowsCapital | kAllowsBlank, ERun::Trail, nullptr,
     "a letter or a blank", "a letter: the launch piece starts here",
     "a blank: the launch piece's letters come first"},
    {ECell::Digit, kAllowsDigit, ERun::None, nullptr, "a digit", nullptr, nullptr},
    {ECell::Lead, kAllowsDigit | kAllowsBlank, ERun::Lead, nullptr, "a blank or a digit", nullptr,
     "a digit"},
    {ECell::Sign, kAllowsSign | kAllowsBlank, ERun::None, nullptr, "a blank, '-' or '+'", nullptr,
     nullptr},
    {ECell::DigitOrBlank, kAllowsDigit | kAllowsBlank, ERun::None, nullptr, "a digit or a blank",
     nullptr, nullptr},
};

constexpr const SCell& CellOf(ECell cell) {
    for (const SCell& c : kCells) {
        if (c.cell == cell) {
            return c;
        }
    }
    return kCells[0];
}

// ---- Fields ----

// What a field's content may be, without its blanks.
enum class EShape : std::uint8_t {
    Blank,          // a fixed blank between fields
    LineNumber,     // the line's number
    Catalog,        // one to five digits, or a letter (not I or O) and four digits
    Classification, // one of its column's letters
    Designator,     // nothing, or five digits and one to three letters
    Epoch,          // five digits, a point, eight digits
    Derivative,     // a sign or not, a point, eight digits
    Exponential,    // a sign or not, five digits, a sign, one digit
    OptionalDigit,  // nothing or one digit
    Digits,         // nothing or digits, as many as the field holds
    Angle,          // one to three digits, a point, four digits
    Eccentricity,   // seven digits
    MeanMotion,     // one or two digits, a point, eight digits
    CheckDigit,     // one digit
};

enum class EJustify : std::uint8_t { Left, Right };

struct SField {
    int line;
    int first; // columns, from 1
    int last;
    const char* cells; // one letter per column
    EShape shape;
    EJustify justify;
    const char* name;
    const char* wants; // the content, in words
};

inline constexpr SField kFields[] = {
    {1, 1, 1, "n", EShape::LineNumber, EJustify::Left, "line number", "1"},
    {1, 2, 2, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 3, 7, "ccccc", EShape::Catalog, EJustify::Right, "catalog number", "five digits"},
    {1, 8, 8, "u", EShape::Classification, EJustify::Left, "classification", "U, C or S"},
    {1, 9, 9, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 10, 17, "yyyyyaaa", EShape::Designator, EJustify::Left, "international designator",
     "five digits and one to three letters"},
    {1, 18, 18, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 19, 32, "ddddd.dddddddd", EShape::Epoch, EJustify::Left, "epoch",
     "five digits, a point and eight digits"},
    {1, 33, 33, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 34, 43, "s.dddddddd", EShape::Derivative, EJustify::Right,
     "first derivative of the mean motion", "a point and eight digits"},
    {1, 44, 44, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 45, 52, "sddddded", EShape::Exponential, EJustify::Right,
     "second derivative of the mean motion", "five digits, a sign and a digit"},
    {1, 53, 53, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 54, 61, "sddddded", EShape::Exponential, EJustify::Right, "drag term",
     "five digits, a sign and a digit"},
    {1, 62, 62, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 63, 63, "b", EShape::OptionalDigit, EJustify::Left, "ephemeris type", "a digit"},
    {1, 64, 64, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {1, 65, 68, "llll", EShape::Digits, EJustify::Right, "element set number", "up to four digits"},
    {1, 69, 69, "k", EShape::CheckDigit, EJustify::Left, "checksum", "a digit"},

    {2, 1, 1, "n", EShape::LineNumber, EJustify::Left, "line number", "2"},
    {2, 2, 2, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 3, 7, "ccccc", EShape::Catalog, EJustify::Right, "catalog number", "five digits"},
    {2, 8, 8, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 9, 16, "lll.dddd", EShape::Angle, EJustify::Right, "inclination",
     "digits, a point and four digits"},
    {2, 17, 17, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 18, 25, "lll.dddd", EShape::Angle, EJustify::Right, "right ascension of the ascending node",
     "digits, a point and four digits"},
    {2, 26, 26, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 27, 33, "ddddddd", EShape::Eccentricity, EJustify::Left, "eccentricity", "seven digits"},
    {2, 34, 34, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 35, 42, "lll.dddd", EShape::Angle, EJustify::Right, "argument of perigee",
     "digits, a point and four digits"},
    {2, 43, 43, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 44, 51, "lll.dddd", EShape::Angle, EJustify::Right, "mean anomaly",
     "digits, a point and four digits"},
    {2, 52, 52, "_", EShape::Blank, EJustify::Left, "blank", "a blank"},
    {2, 53, 63, "ll.dddddddd", EShape::MeanMotion, EJustify::Right, "mean motion",
     "digits, a point and eight digits"},
    {2, 64, 68, "lllll", EShape::Digits, EJustify::Right, "revolution number", "up to five digits"},
    {2, 69, 69, "k", EShape::CheckDigit, EJustify::Left, "checksum", "a digit"},
};

// The field of a line by its name. Readers that take fields by their place (the orbit's
// element reader) ask the table for their columns; a name it lacks does not compile.
constexpr const SField& FieldNamed(int line, std::string_view name) {
    for (const SField& field : kFields) {
        if (field.line == line && name == field.name) {
            return field;
        }
    }
    throw "no such field";
}

// The blank after the line number (an index from 0): it must be a space itself, where
// other blanks let a pasted high byte pass.
inline constexpr auto kNumberBlankIndex =
    static_cast<std::size_t>(FieldNamed(1, "line number").last);
static_assert(FieldNamed(1, "blank").first == FieldNamed(1, "line number").last + 1 &&
              FieldNamed(2, "blank").first == FieldNamed(2, "line number").last + 1);

// Whether a line begins as element line `number` ('1' or '2') does: its number, then that
// blank. Text is found to hold a set, or a name to be none, by this alone.
constexpr bool BeginsElementLine(std::string_view line, char number) {
    return line.size() > kNumberBlankIndex && line[0] == number && line[kNumberBlankIndex] == ' ';
}

// ---- Values ----

// A limit on the number a field (or a part of one) holds, read from its digits with the
// point left out: in units of 10^-decimals. Judged only when every column of it holds what
// its column allows; the quick test takes a least of zero or one unit (above zero).
struct SValueRule {
    int line;
    int first; // columns, from 1
    int last;
    int decimals;
    long long least;
    long long most; // kNoMost: none
    const char* wants;
    // The column of a two-digit year after which most holds only in leap years (one less in
    // the others), 0 for none; and the words then.
    int leapYearAt;
    const char* wantsInCommonYears;
};

inline constexpr long long kNoMost = -1;

inline constexpr SValueRule kValueRules[] = {
    {1, 21, 23, 0, 1, 366, "a day of the year from 001 to 366", 19,
     "a day of the year from 001 to 365, as the year is no leap year"},
    {2, 9, 16, 4, 0, 1800000, "at most 180", 0, nullptr},
    {2, 18, 25, 4, 0, 3600000, "at most 360", 0, nullptr},
    {2, 35, 42, 4, 0, 3600000, "at most 360", 0, nullptr},
    {2, 44, 51, 4, 0, 3600000, "at most 360", 0, nullptr},
    {2, 53, 63, 8, 1, kNoMost, "more than zero", 0, nullptr},
};

// The epoch's day of the year, the rule whose most holds only in leap years: the day's
// columns and limits for every reader of the epoch, whose two-digit year stands just
// before them.
constexpr const SValueRule& DayOfYearRule() {
    for (const SValueRule& r : kValueRules) {
        if (r.leapYearAt != 0) {
            return r;
        }
    }
    throw "no day of the year";
}
inline constexpr const SValueRule& kDayOfYear = DayOfYearRule();
static_assert(kDayOfYear.leapYearAt + 2 == kDayOfYear.first,
              "two digits of the year, then the day");

// The year of a two-digit epoch year: 57 to 99 are 1957 to 1999, 00 to 56 are 2000 to 2056.
constexpr int FourDigitYear(int twoDigits) {
    return twoDigits < 57 ? 2000 + twoDigits : 1900 + twoDigits;
}
constexpr bool IsLeapYear(int twoDigits) {
    const int year = FourDigitYear(twoDigits);
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// ---- The column letters, made from the fields ----

struct SLayout {
    char cells[kLineLength + 1] = {};
};

constexpr SLayout MakeLayout(int line) {
    SLayout layout{};
    for (const SField& f : kFields) {
        if (f.line == line) {
            for (int c = f.first; c <= f.last; ++c) {
                layout.cells[c - 1] = f.cells[c - f.first];
            }
        }
    }
    return layout;
}

// Every column of a line in exactly one field, in column order, with one letter each.
constexpr bool FieldsTile(int line) {
    int next = 1;
    for (const SField& f : kFields) {
        if (f.line != line) {
            continue;
        }
        if (f.first != next || f.last < f.first) {
            return false;
        }
        int letters = 0;
        while (f.cells[letters] != '\0') {
            ++letters;
        }
        if (letters != f.last - f.first + 1) {
            return false;
        }
        next = f.last + 1;
    }
    return next == kLineLength + 1;
}
static_assert(FieldsTile(1) && FieldsTile(2), "the fields of each line cover its 69 columns");

inline constexpr SLayout kLayout1 = MakeLayout(1);
inline constexpr SLayout kLayout2 = MakeLayout(2);

// The column letters of line 1 or 2: 69 letters of ECell.
constexpr const char* LayoutOf(int line) {
    return line == 1 ? kLayout1.cells : kLayout2.cells;
}

constexpr ECell CellAt(int line, int index) {
    return static_cast<ECell>(LayoutOf(line)[index]);
}

// Every letter of the layouts has its row in kCells; every value rule lies in one field, on
// digits, leading blanks and points.
constexpr bool CellsKnown() {
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < kLineLength; ++i) {
            bool known = false;
            for (const SCell& c : kCells) {
                known |= c.cell == CellAt(line, i);
            }
            if (!known) {
                return false;
            }
        }
    }
    return true;
}
static_assert(CellsKnown(), "every column letter has its row");

constexpr bool ValueRulesFit() {
    for (const SValueRule& r : kValueRules) {
        if (r.first < 1 || r.last > kLineLength || r.first > r.last) {
            return false;
        }
        int decimals = -1;
        for (int c = r.first; c <= r.last; ++c) {
            const ECell cell = CellAt(r.line, c - 1);
            if (cell == ECell::Point) {
                decimals = 0;
            } else if (cell == ECell::Digit || cell == ECell::Lead) {
                decimals += decimals >= 0 ? 1 : 0;
            } else {
                return false;
            }
        }
        if ((decimals < 0 ? 0 : decimals) != r.decimals) {
            return false;
        }
    }
    return true;
}
static_assert(ValueRulesFit(), "each value rule lies on a number's columns");

} // namespace tlefields
