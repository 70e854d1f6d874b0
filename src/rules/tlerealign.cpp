#include "rules/tlerealign.h"

#include "rules/tlemodel.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tlerealign {

namespace {

constexpr int kLength = tlefields::kLineLength;
// A gap that holds a tab: a tab may stand for any number of blanks.
constexpr int kAnyWidth = -1;
// Realistic lines give a handful of layouts; a pathological one stops the search here.
constexpr int kMaxLayouts = 256;
// Damage events per line beyond which a layout is no longer trusted: a collapse and one
// blank lost, or two careless edits, are explained; beyond that the content alone decides,
// and a typo could pass for a field boundary.
constexpr int kMaxEvents = 2;

using tlefields::EJustify;
using tlefields::EShape;

// The digits a field's shape takes, counted from its column letters: before a point (or
// an exponent sign, or in a field without either) at least and at most, after the point,
// and the designator's piece letters. Lead blanks ('l') may stand for all but one digit.
struct SDigits {
    int minWhole = 0;
    int maxWhole = 0;
    int decimals = 0;
    int letters = 0;
};

constexpr SDigits DigitsOf(std::string_view cells) {
    using tlefields::ECell;
    SDigits d;
    int required = 0;
    int lead = 0;
    bool point = false;
    bool exponent = false;
    for (const char c : cells) {
        switch (static_cast<ECell>(c)) {
        case ECell::Point:
            point = true;
            break;
        case ECell::ExponentSign:
            exponent = true;
            break;
        case ECell::Digit:
        case ECell::DesignatorDigit:
            d.decimals += point ? 1 : 0;
            required += point || exponent ? 0 : 1;
            break;
        case ECell::Lead:
            lead += point || exponent ? 0 : 1;
            break;
        case ECell::DesignatorLetter:
            ++d.letters;
            break;
        default:
            break;
        }
    }
    d.maxWhole = required + lead;
    d.minWhole = required > 0 ? required : lead > 0 ? 1 : 0;
    return d;
}

// A field as the realign lays it out.
struct SField {
    int line;
    const char* name;
    const char* wants;
    int first; // index of the field's first column, from 0
    int width;
    EShape shape;
    EJustify justify;
    SDigits digits;
};

// The fields of a line that hold something, left to right. Every column not covered is a
// blank.
constexpr int CountFields(int line) {
    int count = 0;
    for (const tlefields::SField& f : tlefields::kFields) {
        count += f.line == line && f.shape != EShape::Blank ? 1 : 0;
    }
    return count;
}

template <int kLine> constexpr std::array<SField, CountFields(kLine)> MakeFields() {
    std::array<SField, CountFields(kLine)> fields{};
    size_t k = 0;
    for (const tlefields::SField& f : tlefields::kFields) {
        if (f.line == kLine && f.shape != EShape::Blank) {
            fields[k++] =
                SField{kLine,   f.name,    f.wants,          f.first - 1, f.last - f.first + 1,
                       f.shape, f.justify, DigitsOf(f.cells)};
        }
    }
    return fields;
}

constexpr auto kFields1 = MakeFields<1>();
constexpr auto kFields2 = MakeFields<2>();
constexpr int kFieldCount1 = static_cast<int>(kFields1.size());
constexpr int kFieldCount2 = static_cast<int>(kFields2.size());
constexpr int kMaxFields = std::max(kFieldCount1, kFieldCount2);
// The counts the shapes' words give ("five digits, a point and eight digits").
static_assert(DigitsOf("ddddd.dddddddd").minWhole == 5 && DigitsOf("s.dddddddd").maxWhole == 0 &&
              DigitsOf("sddddded").maxWhole == 5 && DigitsOf("lll.dddd").minWhole == 1 &&
              DigitsOf("lll.dddd").maxWhole == 3 && DigitsOf("ll.dddddddd").decimals == 8 &&
              DigitsOf("yyyyyaaa").maxWhole == 5 && DigitsOf("yyyyyaaa").letters == 3 &&
              DigitsOf("ddddddd").maxWhole == 7);

using tlefields::IsDigit;
using tlefields::IsTypedBlank;
constexpr bool IsLetter(char c) {
    return tlefields::IsCapital(c);
}
constexpr bool IsSign(char c) {
    return tlefields::IsExponentSign(c);
}

int DigitRun(const char* s, int n, int max) {
    int k = 0;
    while (k < n && k < max && IsDigit(s[k])) {
        ++k;
    }
    return k;
}

// Digits, a point and `decimals` digits, the digits before the point between minWhole and
// maxWhole; the content's length, or 0.
int PointNumber(const char* s, int n, int minWhole, int maxWhole, int decimals) {
    const int whole = DigitRun(s, n, maxWhole + 1);
    if (whole < minWhole || whole > maxWhole || whole >= n || s[whole] != '.') {
        return 0;
    }
    const int length = whole + 1 + decimals;
    return DigitRun(s + whole + 1, n - whole - 1, decimals) == decimals ? length : 0;
}

// The lengths (bit L for length L) that a field's content may take at the start of s.
std::uint32_t ContentLengths(const SField& field, const char* s, int n) {
    const auto bit = [](int length) { return std::uint32_t{1} << length; };
    const int width = field.width;
    const SDigits& d = field.digits;
    switch (field.shape) {
    case EShape::Blank:
        return 0;
    case EShape::LineNumber:
        return n >= 1 && s[0] == '0' + field.line ? bit(1) : 0;
    case EShape::Catalog: {
        std::uint32_t mask = 0;
        for (int k = 1; k <= DigitRun(s, n, width); ++k) {
            mask |= bit(k);
        }
        // Alpha-5: a letter, then digits to the field's width.
        if (n >= width && tlefields::Alpha5Value(s[0]) >= 0 &&
            DigitRun(s + 1, n - 1, width - 1) == width - 1) {
            mask |= bit(width);
        }
        return mask;
    }
    case EShape::Classification: {
        const char* letters = tlefields::CellOf(tlefields::ECell::Classification).letters;
        return n >= 1 && s[0] != '\0' && std::strchr(letters, s[0]) != nullptr ? bit(1) : 0;
    }
    case EShape::Designator: {
        // The launch year and number, then one to the piece's width of letters.
        const int launch = d.maxWhole;
        std::uint32_t mask = bit(0);
        if (DigitRun(s, n, launch) == launch) {
            for (int k = 1; k <= d.letters && launch + k <= n && IsLetter(s[launch + k - 1]); ++k) {
                mask |= bit(launch + k);
            }
        }
        return mask;
    }
    case EShape::Epoch: {
        const int length = PointNumber(s, n, d.minWhole, d.maxWhole, d.decimals);
        return length != 0 ? bit(length) : 0;
    }
    case EShape::Derivative: {
        const int sign = n >= 1 && IsSign(s[0]) ? 1 : 0;
        const int length = PointNumber(s + sign, n - sign, d.minWhole, d.maxWhole, d.decimals);
        return length != 0 ? bit(sign + length) : 0;
    }
    case EShape::Exponential: {
        // The mantissa's digits, the exponent's sign and its digit.
        const int mantissa = d.maxWhole;
        const int sign = n >= 1 && IsSign(s[0]) ? 1 : 0;
        const int length = sign + mantissa + 2;
        const bool fits = n >= length && DigitRun(s + sign, mantissa, mantissa) == mantissa &&
                          IsSign(s[sign + mantissa]) && IsDigit(s[sign + mantissa + 1]);
        return fits ? bit(length) : 0;
    }
    case EShape::OptionalDigit:
        return bit(0) | (n >= 1 && IsDigit(s[0]) ? bit(1) : 0);
    case EShape::Digits: {
        std::uint32_t mask = bit(0);
        for (int k = 1; k <= DigitRun(s, n, width); ++k) {
            mask |= bit(k);
        }
        return mask;
    }
    case EShape::Angle:
    case EShape::MeanMotion: {
        const int length = PointNumber(s, n, d.minWhole, d.maxWhole, d.decimals);
        return length != 0 ? bit(length) : 0;
    }
    case EShape::Eccentricity:
        return DigitRun(s, n, d.maxWhole) == d.maxWhole ? bit(d.maxWhole) : 0;
    case EShape::CheckDigit:
        return n >= 1 && IsDigit(s[0]) ? bit(1) : 0;
    }
    return 0;
}

// A line as the realign sees it: its non-blank characters and the blanks between them.
// It may hold more characters than columns, so that what follows the checksum digit can be
// shown; a line with twice as many is not looked at.
constexpr int kMaxChars = 2 * kLength;
struct SInput {
    std::array<char, kMaxChars> chars{};
    // gaps[k]: the blanks between chars[k - 1] and chars[k], or kAnyWidth when a tab is
    // among them.
    std::array<int, kMaxChars> gaps{};
    std::array<int, kMaxChars> offsets{}; // where each character stands in the line
    int count = 0;
    bool fits = true; // false when there are far more non-blank characters than columns
    // Every gap one blank wide (or a tab), as a web page leaves a line.
    bool narrow = true;
    // Whether a web page's collapse may explain the line: it collapses both lines of a pair.
    bool collapsed = false;
    std::string_view line;
};

SInput ReadInput(std::string_view line) {
    SInput in;
    in.line = line;
    int gap = 0;
    bool tab = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (IsTypedBlank(c)) {
            ++gap;
            tab |= c == '\t';
            continue;
        }
        if (in.count == kMaxChars) {
            in.fits = false;
            return in;
        }
        const auto k = static_cast<size_t>(in.count++);
        in.gaps[k] = tab ? kAnyWidth : gap;
        in.narrow &= tab || gap <= 1;
        in.chars[k] = c;
        in.offsets[k] = static_cast<int>(i);
        gap = 0;
        tab = false;
    }
    return in;
}

// One way to lay out a line, and how many damage events would turn it into the input.
struct SLayout {
    std::array<char, kLength + 1> text{}; // zero-terminated
    int events = 0;
    // The checksum digit was never there (column 69 blank): the last character is data.
    bool absent = false;
    // The events count a web page's collapse, which is one event for both lines.
    bool collapse = false;
    // The field each non-blank character of the input went to.
    std::array<std::uint8_t, kMaxChars> fields{};
};

// The fewest damage events that turn the layout's blanks into the input's. Each gap between
// two characters that differs is one event (a blank lost or added, a gap closed or opened);
// a tab stands for a gap of any width. In the pad of the last number each blank counts: a
// reading of the line's last digit as data and one as the checksum digit differ there by
// one blank, and two blanks lost from one pad are two events. A web page's collapse, which
// leaves every gap of both lines one blank wide, is one event for the whole line, and so is
// the loss of every blank of a line; after either, only the gaps it cannot explain count.
int DamageEvents(const SInput& in, const int* columns, const std::uint8_t* fields, int lastPad,
                 bool* collapse) {
    int differing = 0;
    int opened = 0; // gaps of the input where the layout has none
    int closed = 0; // gaps of the layout where the input has none
    bool none = true;
    for (int k = 1; k < in.count; ++k) {
        const int want = columns[k] - columns[k - 1] - 1;
        const int have = in.gaps[static_cast<size_t>(k)];
        const bool gapIn = have != 0;
        none &= !gapIn;
        opened += gapIn && want == 0 ? 1 : 0;
        closed += !gapIn && want != 0 ? 1 : 0;
        const bool pad = fields[k] >= lastPad && fields[k - 1] < lastPad;
        differing += have == want || (have == kAnyWidth && want != 0) ? 0
                     : pad && have != kAnyWidth                       ? std::abs(have - want)
                                                                      : 1;
    }
    int events = differing;
    *collapse = in.collapsed && events > 0 && 1 + opened + closed <= events;
    if (*collapse) {
        events = 1 + opened + closed;
    }
    if (none && events > 1) {
        events = 1;
        *collapse = false;
    }
    return events;
}

// Splits a line into its fields in every way the content allows and lays each split out.
class CLayouts {
public:
    CLayouts(const SInput& in, const SField* fields, int fieldCount)
        : m_in(in), m_fields(fields), m_fieldCount(fieldCount) {}

    // Every layout with the checksum digit, then every one whose last character is data and
    // whose checksum digit is missing.
    std::vector<SLayout> Find() {
        if (m_in.fits) {
            Split(0, 0);
            const bool failed = m_layouts.empty();
            const int failPos = m_failPos;
            const int failField = m_failField;
            m_absent = true;
            Split(0, 0);
            if (failed) {
                // The words name where the full line stopped fitting.
                m_failPos = failPos;
                m_failField = failField;
            }
        }
        return std::move(m_layouts);
    }
    bool Overflowed() const { return m_overflow; }
    // The furthest place where no field fitted: the character and the field wanted there
    // (the field count when characters are left after the last field).
    int FailedAt() const { return m_failPos; }
    int FailedField() const { return m_failField; }

private:
    void Fail(int pos, int field) {
        if (pos > m_failPos || (pos == m_failPos && field > m_failField)) {
            m_failPos = pos;
            m_failField = field;
        }
    }

    void Split(int field, int pos) {
        if (m_overflow) {
            return;
        }
        static_assert(kFields1.back().shape == EShape::CheckDigit &&
                      kFields2.back().shape == EShape::CheckDigit);
        if (field == m_fieldCount - (m_absent ? 1 : 0)) {
            if (m_absent && pos < m_in.count) {
                return; // characters left over: only the layouts with the digit take them
            }
            if (pos == m_in.count) {
                LayOut();
            } else {
                Fail(pos, field);
            }
            return;
        }
        const SField& f = m_fields[field];
        const std::uint32_t lengths = ContentLengths(f, m_in.chars.data() + pos, m_in.count - pos);
        if (lengths == 0) {
            Fail(pos, field);
            return;
        }
        for (int length = 0; length <= f.width; ++length) {
            if ((lengths >> length & 1U) != 0) {
                m_lengths[static_cast<size_t>(field)] = length;
                Split(field + 1, pos + length);
            }
        }
    }

    void LayOut() {
        if (static_cast<int>(m_layouts.size()) == kMaxLayouts) {
            m_overflow = true;
            return;
        }
        // Where each character goes. Every character has found a field, and the fields hold
        // 69 at most.
        SLayout layout;
        layout.absent = m_absent;
        std::memset(layout.text.data(), ' ', kLength);
        int columns[kLength];
        int pos = 0;
        for (int i = 0; i < m_fieldCount - (m_absent ? 1 : 0); ++i) {
            const SField& f = m_fields[i];
            const int length = m_lengths[static_cast<size_t>(i)];
            const int start = f.justify == EJustify::Right ? f.first + f.width - length : f.first;
            for (int k = 0; k < length; ++k) {
                columns[pos + k] = start + k;
                layout.fields[static_cast<size_t>(pos + k)] = static_cast<std::uint8_t>(i);
                layout.text[static_cast<size_t>(start + k)] =
                    m_in.chars[static_cast<size_t>(pos + k)];
            }
            pos += length;
        }
        // The last number is the field before the checksum digit.
        layout.events =
            DamageEvents(m_in, columns, layout.fields.data(), m_fieldCount - 2, &layout.collapse);
        m_layouts.push_back(layout);
    }

    const SInput& m_in;
    const SField* m_fields;
    int m_fieldCount;
    std::array<int, kMaxFields> m_lengths{};
    std::vector<SLayout> m_layouts;
    bool m_absent = false;
    bool m_overflow = false;
    int m_failPos = -1;
    int m_failField = -1;
};

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Text of a line for a message, from a character on: control characters as escapes, so
// that none reaches a terminal, the others as the caller shows them; at most limit
// characters of the line.
std::string Quoted(const SInput& in, int line, std::size_t from, std::size_t limit,
                   const FShowCharacter& show) {
    std::string out;
    for (std::size_t i = from; i < in.line.size() && i < from + limit; ++i) {
        const auto c = static_cast<unsigned char>(in.line[i]);
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += Format("\\x%02x", c);
        } else if (show) {
            out += show(line, i);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Why a line's characters fit no split, from the furthest place the search reached.
std::string NoFitReason(int line, const SInput& in, const CLayouts& search, const SField* fields,
                        int fieldCount, const FShowCharacter& show) {
    if (!in.fits) {
        return Format("line %d holds far more characters than its %d columns", line, kLength);
    }
    const int pos = search.FailedAt();
    const int field = search.FailedField();
    if (pos >= in.count) {
        return Format("line %d ends before its %s", line, fields[field].name);
    }
    // The line's own text from the character on, blanks included.
    const auto from = static_cast<size_t>(in.offsets[static_cast<size_t>(pos)]);
    const std::string what = "line " + std::to_string(line);
    if (field >= fieldCount) {
        return what + " goes on after its checksum digit: \"" +
               Quoted(in, line, from, kLength, show) + "\"";
    }
    constexpr std::size_t kShown = 12;
    return what + ": \"" + Quoted(in, line, from, kShown, show) + "\" does not fit the " +
           fields[field].name + ", which wants " + fields[field].wants;
}

// Why a pair of lines breaks a rule: its first error, in the model's words.
std::string InvalidReason(std::string_view line1, std::string_view line2,
                          const tlemodel::SCommandNames& names, int* line) {
    CTleModel model;
    model.Diagnose(line1, line2);
    for (const STleFault& f : model) {
        if (f.severity == ESeverity::Error) {
            *line = f.line;
            return Format("line %d: %s", f.line, tlemodel::FaultMessage(f, names).c_str());
        }
    }
    *line = 0;
    return "the realigned pair still breaks a rule";
}

bool PassesRules(std::string_view line1, std::string_view line2) {
    // The rules read zero-filled buffers, where a zero byte would end a line early.
    const auto fits = [](std::string_view line) {
        return line.size() == static_cast<size_t>(kLength) &&
               line.find('\0') == std::string_view::npos;
    };
    if (!fits(line1) || !fits(line2)) {
        return false;
    }
    char b1[kLength + 1] = {};
    char b2[kLength + 1] = {};
    std::memcpy(b1, line1.data(), kLength);
    std::memcpy(b2, line2.data(), kLength);
    return tlemodel::IsValidPair(b1, b2);
}

// How far a laid-out line keeps its own rules: every one; every one but its checksum digit,
// which is wrong; every one once its missing checksum digit is added; or fewer.
enum class EFit : std::uint8_t { Rules, Shapes, Lacks, None };

// A layout of one line, judged.
struct SCandidate {
    const SLayout* layout;
    EFit fit;
    long long catalog; // -1 when the field is faulty
    // The damage events, and one more for a checksum digit that is wrong or missing.
    int cost;
};

// The line as the layout writes it: 68 characters when its checksum digit is missing.
std::string_view TextOf(const SLayout& layout) {
    return {layout.text.data(), static_cast<size_t>(layout.absent ? kLength - 1 : kLength)};
}

char DigitFor(std::string_view line) {
    return static_cast<char>('0' + CTleModel::ChecksumDigit(line));
}

SCandidate Judge(const SLayout& layout, int line) {
    // A line's faults do not depend on the other line; only the catalog numbers join them.
    std::string text(layout.text.data(), kLength);
    if (layout.absent) {
        text.back() = DigitFor(text);
    }
    CTleModel model;
    model.Diagnose(line == 1 ? text : std::string_view{}, line == 2 ? text : std::string_view{},
                   CTleModel::EDepth::Verdict);
    EFit fit = EFit::Rules;
    for (const STleFault& f : model) {
        if (f.line == line && f.severity == ESeverity::Error) {
            fit = f.kind == ETleFault::Checksum ? EFit::Shapes : EFit::None;
            if (fit == EFit::None) {
                break;
            }
        }
    }
    if (layout.absent && fit == EFit::Rules) {
        fit = EFit::Lacks;
    }
    const int cost = layout.events + (fit == EFit::Shapes || fit == EFit::Lacks ? 1 : 0);
    return {&layout, fit, model.CatalogNumber(line), cost};
}

// What a layout of one line costs beside the other line's: a web page's collapse, and a
// pair typed without checksum digits, are paid once for both lines.
int CostBeside(const SCandidate& c, const SCandidate& other) {
    return c.cost - (c.layout->collapse && other.layout->collapse ? 1 : 0);
}

// Whether two lines' layouts make a pair: both keep their rules as far as their checksum
// digits, and their catalog numbers agree.
bool Joins(const SCandidate& a, const SCandidate& b) {
    return a.fit != EFit::None && b.fit != EFit::None &&
           (a.catalog < 0 || b.catalog < 0 || a.catalog == b.catalog);
}

// Whether a layout splits the characters as another does wherever the input's blanks tell:
// the two differ only where characters stand together with no blank between them, so a
// blank lost there could as well have been a field boundary.
bool BlanksCannotTell(const SInput& in, const SLayout& a, const SLayout& b) {
    for (int k = 1; k < in.count; ++k) {
        const auto at = static_cast<size_t>(k);
        const bool boundaryA = a.fields[at] != a.fields[at - 1];
        const bool boundaryB = b.fields[at] != b.fields[at - 1];
        if (boundaryA != boundaryB && in.gaps[at] != 0) {
            return false;
        }
    }
    return true;
}

// The columns where two layouts of a line differ, for the message. Where one takes the last
// character as the checksum digit and the other as data, the words say so.
std::string Readings(const SLayout& a, const SLayout& b) {
    const int end = a.absent != b.absent ? kLength - 1 : kLength;
    int first = 0;
    while (first < end &&
           a.text[static_cast<size_t>(first)] == b.text[static_cast<size_t>(first)]) {
        ++first;
    }
    // Two readings of the last digit are shown up to it.
    int last = end - 1;
    while (a.absent == b.absent && last > first &&
           a.text[static_cast<size_t>(last)] == b.text[static_cast<size_t>(last)]) {
        --last;
    }
    const auto part = [&](const SLayout& l) {
        return std::string(l.text.data() + first, static_cast<size_t>(last - first + 1));
    };
    const std::string columns = first == last ? Format("column %d", first + 1)
                                              : Format("columns %d-%d", first + 1, last + 1);
    if (a.absent == b.absent) {
        return Format("'%s' or '%s' in %s", part(a).c_str(), part(b).c_str(), columns.c_str());
    }
    const SLayout& digit = a.absent ? b : a;
    const SLayout& data = a.absent ? a : b;
    return Format("'%s' in %s and the checksum digit %c, or '%s' and no checksum digit",
                  part(digit).c_str(), columns.c_str(), digit.text[kLength - 1],
                  part(data).c_str());
}

// The best pair of layouts of those accepted, and another as good or that only the blanks
// the input lacks could tell from it.
struct SChoice {
    const SCandidate* best[2] = {};
    const SCandidate* other[2] = {};
};

template <class Accept>
SChoice Choose(const SInput& in1, const SInput& in2, const std::vector<SCandidate>& lines1,
               const std::vector<SCandidate>& lines2, Accept accept) {
    SChoice c;
    for (const SCandidate& a : lines1) {
        for (const SCandidate& b : lines2) {
            if (accept(a, b) && (c.best[0] == nullptr ||
                                 a.cost + CostBeside(b, a) <
                                     c.best[0]->cost + CostBeside(*c.best[1], *c.best[0]))) {
                c.best[0] = &a;
                c.best[1] = &b;
            }
        }
    }
    if (c.best[0] == nullptr) {
        return c;
    }
    const int cost = c.best[0]->cost + CostBeside(*c.best[1], *c.best[0]);
    // A layout that reads the last character as the other does and that only absent blanks
    // tell from the best.
    const auto untold = [](const SInput& in, const SCandidate& best, const SCandidate& l) {
        return l.layout->events <= kMaxEvents && l.layout->absent == best.layout->absent &&
               BlanksCannotTell(in, *best.layout, *l.layout);
    };
    for (const SCandidate& a : lines1) {
        for (const SCandidate& b : lines2) {
            if (!accept(a, b) || (&a == c.best[0] && &b == c.best[1])) {
                continue;
            }
            if (a.cost + CostBeside(b, a) == cost ||
                (untold(in1, *c.best[0], a) && untold(in2, *c.best[1], b))) {
                c.other[0] = &a;
                c.other[1] = &b;
                return c;
            }
        }
    }
    return c;
}

// A layout of a line that reads its last character as data where the best reads it as the
// checksum digit, and that the checksum digit cannot tell from the best: one as cheap when
// the best's digit is right, any that little damage explains when it is wrong. A line that
// stays where it stands is not taken for anything, so its digit may still be wrong. When the
// other line lacks its digit, the pair was typed without them: this one's missing digit
// costs nothing.
const SCandidate* DataReading(const std::vector<SCandidate>& own, const SCandidate& best,
                              const SCandidate& other, std::string_view input) {
    if (best.layout->absent || (best.fit == EFit::Shapes && TextOf(*best.layout) == input)) {
        return nullptr;
    }
    const int free = other.layout->absent ? 1 : 0;
    for (const SCandidate& c : own) {
        if (c.layout->absent && c.fit == EFit::Lacks && c.layout->events <= kMaxEvents &&
            Joins(c, other) &&
            (best.fit == EFit::Shapes || CostBeside(c, other) - free <= CostBeside(best, other))) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

SResult Realign(std::string_view line1, std::string_view line2,
                const tlemodel::SCommandNames& names, const FShowCharacter& show) {
    SResult result;
    result.line1.assign(line1);
    result.line2.assign(line2);
    if (PassesRules(line1, line2)) {
        result.outcome = EOutcome::AlreadyValid;
        return result;
    }

    SInput in1 = ReadInput(line1);
    SInput in2 = ReadInput(line2);
    in1.collapsed = in2.collapsed = in1.narrow && in2.narrow;
    CLayouts search1(in1, kFields1.data(), kFieldCount1);
    CLayouts search2(in2, kFields2.data(), kFieldCount2);
    const std::vector<SLayout> layouts1 = search1.Find();
    const std::vector<SLayout> layouts2 = search2.Find();
    const auto leave = [&](EOutcome outcome, int line, std::string reason) {
        result.outcome = outcome;
        result.line = line;
        result.reason = std::move(reason);
        return result;
    };
    if (layouts1.empty()) {
        return leave(EOutcome::NoFit, 1,
                     NoFitReason(1, in1, search1, kFields1.data(), kFieldCount1, show));
    }
    if (layouts2.empty()) {
        return leave(EOutcome::NoFit, 2,
                     NoFitReason(2, in2, search2, kFields2.data(), kFieldCount2, show));
    }
    if (search1.Overflowed() || search2.Overflowed()) {
        const int line = search1.Overflowed() ? 1 : 2;
        return leave(EOutcome::Ambiguous, line,
                     Format("line %d can be split into fields in too many ways", line));
    }

    // Each layout judged once.
    std::vector<SCandidate> lines[2];
    for (const SLayout& l : layouts1) {
        lines[0].push_back(Judge(l, 1));
    }
    for (const SLayout& l : layouts2) {
        lines[1].push_back(Judge(l, 2));
    }
    const std::string_view inputs[2] = {line1, line2};
    // The best is taken only where nothing as good, and no reading of a last character as
    // data that its checksum digit cannot tell from it, stands beside it.
    const auto ambiguity = [&](const SChoice& choice) -> std::string {
        for (int n = 0; n < 2 && choice.other[0] != nullptr; ++n) {
            if (choice.other[n] != choice.best[n]) {
                result.line = n + 1;
                return Format("line %d is ambiguous: %s", n + 1,
                              Readings(*choice.best[n]->layout, *choice.other[n]->layout).c_str());
            }
        }
        for (int n = 0; n < 2; ++n) {
            const SCandidate* data =
                DataReading(lines[n], *choice.best[n], *choice.best[1 - n], inputs[n]);
            if (data != nullptr) {
                result.line = n + 1;
                return Format("line %d is ambiguous: %s", n + 1,
                              Readings(*choice.best[n]->layout, *data->layout).c_str());
            }
        }
        return {};
    };

    // Judged by every rule first: pairs whose checksum digits are there and right.
    SChoice choice = Choose(in1, in2, lines[0], lines[1], [](const auto& a, const auto& b) {
        return a.fit == EFit::Rules && b.fit == EFit::Rules && Joins(a, b);
    });
    if (choice.best[0] != nullptr) {
        const int events[2] = {choice.best[0]->layout->events, choice.best[1]->layout->events};
        if (events[0] > kMaxEvents || events[1] > kMaxEvents) {
            const int line = events[0] > kMaxEvents ? 1 : 2;
            return leave(EOutcome::TooDamaged, line,
                         Format("the blanks of line %d differ from the format's layout in too "
                                "many places to realign it safely",
                                line));
        }
        if (std::string why = ambiguity(choice); !why.empty()) {
            return leave(EOutcome::Ambiguous, result.line, std::move(why));
        }
        result.line1.assign(TextOf(*choice.best[0]->layout));
        result.line2.assign(TextOf(*choice.best[1]->layout));
        result.outcome = EOutcome::Realigned;
        return result;
    }

    // Failing every pair, a checksum digit wrong or missing as well as the blanks: only a
    // layout that little damage explains is trusted.
    choice = Choose(in1, in2, lines[0], lines[1], [](const auto& a, const auto& b) {
        return a.layout->events <= kMaxEvents && b.layout->events <= kMaxEvents && Joins(a, b);
    });
    if (choice.best[0] == nullptr) {
        // The words come from the least damaged layouts that keep the checksum digits' place.
        const SLayout* any[2] = {};
        for (int n = 0; n < 2; ++n) {
            for (const SCandidate& c : lines[n]) {
                if (any[n] == nullptr || (any[n]->absent && !c.layout->absent) ||
                    (any[n]->absent == c.layout->absent && c.layout->events < any[n]->events)) {
                    any[n] = c.layout;
                }
            }
        }
        int line = 0;
        std::string why = InvalidReason(TextOf(*any[0]), TextOf(*any[1]), names, &line);
        return leave(EOutcome::StillInvalid, line, std::move(why));
    }
    if (std::string why = ambiguity(choice); !why.empty()) {
        return leave(EOutcome::Ambiguous, result.line, std::move(why));
    }
    const SLayout& best1 = *choice.best[0]->layout;
    const SLayout& best2 = *choice.best[1]->layout;
    const bool moved = TextOf(best1) != line1 || TextOf(best2) != line2;
    // What is still wrong: a missing checksum digit first, else the model's first error.
    const SLayout* lacking = best1.absent ? &best1 : best2.absent ? &best2 : nullptr;
    if (lacking != nullptr) {
        const int line = lacking == &best1 ? 1 : 2;
        result.line = line;
        result.reason = moved ? Format("line %d lacks its checksum digit %c, which the checksum "
                                       "repair adds",
                                       line, DigitFor(TextOf(*lacking)))
                              : Format("line %d may lack only its checksum digit, which the "
                                       "checksum repair adds",
                                       line);
    } else {
        result.reason = InvalidReason(TextOf(best1), TextOf(best2), names, &result.line);
    }
    if (!moved) {
        // Lines that stand at their columns already have nothing to realign.
        result.outcome = EOutcome::StillInvalid;
        return result;
    }
    result.line1.assign(TextOf(best1));
    result.line2.assign(TextOf(best2));
    result.outcome = EOutcome::RealignedButChecksum;
    return result;
}

} // namespace tlerealign
