#include "rules/tlerealign.h"

#include "rules/tlechecker.h"
#include "rules/tlemodel.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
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

// A field as the realign lays it out.
struct SField {
    int line;
    const char* name;
    const char* wants;
    int first; // index of the field's first column, from 0
    int width;
    EShape shape;
    EJustify justify;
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
            fields[k++] = SField{kLine,   f.name,   f.wants, f.first - 1, f.last - f.first + 1,
                                 f.shape, f.justify};
        }
    }
    return fields;
}

constexpr auto kFields1 = MakeFields<1>();
constexpr auto kFields2 = MakeFields<2>();
constexpr int kFieldCount1 = static_cast<int>(kFields1.size());
constexpr int kFieldCount2 = static_cast<int>(kFields2.size());
constexpr int kMaxFields = std::max(kFieldCount1, kFieldCount2);
// The designator's launch year and number come first, then one to three piece letters.
constexpr int kLaunchLength = 5;
constexpr int kPieceWidth = 3;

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
        if (n >= 5 && tlefields::Alpha5Value(s[0]) >= 0 && DigitRun(s + 1, n - 1, 4) == 4) {
            mask |= bit(5);
        }
        return mask;
    }
    case EShape::Classification: {
        const char* letters = tlefields::CellOf(tlefields::ECell::Classification).letters;
        return n >= 1 && s[0] != '\0' && std::strchr(letters, s[0]) != nullptr ? bit(1) : 0;
    }
    case EShape::Designator: {
        std::uint32_t mask = bit(0);
        if (DigitRun(s, n, kLaunchLength) == kLaunchLength) {
            for (int k = 1;
                 k <= kPieceWidth && kLaunchLength + k <= n && IsLetter(s[kLaunchLength + k - 1]);
                 ++k) {
                mask |= bit(kLaunchLength + k);
            }
        }
        return mask;
    }
    case EShape::Epoch: {
        const int length = PointNumber(s, n, 5, 5, 8);
        return length != 0 ? bit(length) : 0;
    }
    case EShape::Derivative: {
        const int sign = n >= 1 && IsSign(s[0]) ? 1 : 0;
        const int length = PointNumber(s + sign, n - sign, 0, 0, 8);
        return length != 0 ? bit(sign + length) : 0;
    }
    case EShape::Exponential: {
        const int sign = n >= 1 && IsSign(s[0]) ? 1 : 0;
        const int length = sign + 7;
        const bool fits = n >= length && DigitRun(s + sign, 5, 5) == 5 && IsSign(s[sign + 5]) &&
                          IsDigit(s[sign + 6]);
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
    case EShape::Angle: {
        const int length = PointNumber(s, n, 1, 3, 4);
        return length != 0 ? bit(length) : 0;
    }
    case EShape::Eccentricity:
        return DigitRun(s, n, 7) == 7 ? bit(7) : 0;
    case EShape::MeanMotion: {
        const int length = PointNumber(s, n, 1, 2, 8);
        return length != 0 ? bit(length) : 0;
    }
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
    // The field each non-blank character of the input went to.
    std::array<std::uint8_t, kMaxChars> fields{};
};

// The fewest damage events that turn the layout's blanks into the input's. Each gap between
// two characters that differs is one event (a blank lost or added, a gap closed or opened);
// a tab stands for a gap of any width. A web page's collapse, which leaves every gap one
// blank wide, is one event for the whole line, and so is the loss of every blank; after
// either, only the gaps it cannot explain count.
int DamageEvents(const SInput& in, const int* columns) {
    int differing = 0;
    int opened = 0; // gaps of the input where the layout has none
    int closed = 0; // gaps of the layout where the input has none
    bool narrow = true;
    bool none = true;
    for (int k = 1; k < in.count; ++k) {
        const int want = columns[k] - columns[k - 1] - 1;
        const int have = in.gaps[static_cast<size_t>(k)];
        const bool gapIn = have != 0;
        narrow &= have == kAnyWidth || have <= 1;
        none &= !gapIn;
        opened += gapIn && want == 0 ? 1 : 0;
        closed += !gapIn && want != 0 ? 1 : 0;
        differing += have == want || (have == kAnyWidth && want != 0) ? 0 : 1;
    }
    int events = differing;
    if (narrow) {
        events = std::min(events, 1 + opened + closed);
    }
    if (none) {
        events = std::min(events, 1);
    }
    return events;
}

// Splits a line into its fields in every way the content allows and lays each split out.
class CLayouts {
public:
    CLayouts(const SInput& in, const SField* fields, int fieldCount)
        : m_in(in), m_fields(fields), m_fieldCount(fieldCount) {}

    std::vector<SLayout> Find() {
        if (m_in.fits) {
            Split(0, 0);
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
        if (field == m_fieldCount) {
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
        std::memset(layout.text.data(), ' ', kLength);
        int columns[kLength];
        int pos = 0;
        for (int i = 0; i < m_fieldCount; ++i) {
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
        layout.events = DamageEvents(m_in, columns);
        m_layouts.push_back(layout);
    }

    const SInput& m_in;
    const SField* m_fields;
    int m_fieldCount;
    std::array<int, kMaxFields> m_lengths{};
    std::vector<SLayout> m_layouts;
    bool m_overflow = false;
    int m_failPos = -1;
    int m_failField = -1;
};

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Text of the line for a message: control characters as escapes, so that none reaches a
// terminal; at most limit characters of the line.
std::string Quoted(std::string_view text, std::size_t limit) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += Format("\\x%02x", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Why a line's characters fit no split, from the furthest place the search reached.
std::string NoFitReason(int line, const SInput& in, const CLayouts& search, const SField* fields,
                        int fieldCount) {
    if (!in.fits) {
        return Format("line %d holds far more characters than its %d columns", line, kLength);
    }
    const int pos = search.FailedAt();
    const int field = search.FailedField();
    if (pos >= in.count) {
        return Format("line %d ends before its %s", line, fields[field].name);
    }
    // The line's own text from the character on, blanks included.
    const std::string_view rest =
        in.line.substr(static_cast<size_t>(in.offsets[static_cast<size_t>(pos)]));
    if (field >= fieldCount) {
        return Format("line %d goes on after its checksum digit: \"%s\"", line,
                      Quoted(rest, kLength).c_str());
    }
    constexpr std::size_t kShown = 12;
    return Format("line %d: \"%s\" does not fit the %s, which wants %s", line,
                  Quoted(rest, kShown).c_str(), fields[field].name, fields[field].wants);
}

// Why the best pair of layouts breaks a rule: its first error, in the model's words.
std::string InvalidReason(const SLayout& l1, const SLayout& l2, int* line) {
    CTleModel model;
    model.Diagnose({l1.text.data(), kLength}, {l2.text.data(), kLength});
    for (const STleFault& f : model) {
        if (f.severity == ESeverity::Error) {
            *line = f.line;
            return Format("line %d: %s", f.line, tlemodel::FaultMessage(f).c_str());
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
    return CTleChecker().CheckTle(b1, b2);
}

// The line (1 or 2, else 0) of 68 characters that, with its checksum digit added, keeps
// every rule of its own: a line typed without that digit.
int LacksOnlyItsChecksum(std::string_view line1, std::string_view line2) {
    return CTleModel::LacksOnlyItsChecksum(line1, 1)   ? 1
           : CTleModel::LacksOnlyItsChecksum(line2, 2) ? 2
                                                       : 0;
}

// How far a pair of layouts keeps the rules: every one, every one but the checksum digits
// (the shapes of the fields alone), or fewer.
enum class EFit : std::uint8_t { Rules, Shapes, None };

// How far one laid-out line keeps its own rules, and its catalog number (-1 when faulty).
struct SLineFit {
    EFit fit;
    long long catalog;
};

SLineFit LineFit(const SLayout& layout, int line) {
    // A line's faults do not depend on the other line; only the catalog numbers join them.
    const std::string_view text{layout.text.data(), kLength};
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
    return {fit, model.CatalogNumber(line)};
}

// The pair's fit, as a diagnosis of both lines together gives it: differing catalog
// numbers break a rule.
EFit Fit(const SLineFit& a, const SLineFit& b) {
    if (a.fit == EFit::None || b.fit == EFit::None ||
        (a.catalog >= 0 && b.catalog >= 0 && a.catalog != b.catalog)) {
        return EFit::None;
    }
    return a.fit == EFit::Shapes || b.fit == EFit::Shapes ? EFit::Shapes : EFit::Rules;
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

// The columns where two layouts of a line differ, for the message.
std::string Candidates(const SLayout& a, const SLayout& b) {
    int first = 0;
    while (first < kLength &&
           a.text[static_cast<size_t>(first)] == b.text[static_cast<size_t>(first)]) {
        ++first;
    }
    int last = kLength - 1;
    while (last > first && a.text[static_cast<size_t>(last)] == b.text[static_cast<size_t>(last)]) {
        --last;
    }
    const auto part = [&](const SLayout& l) {
        return std::string(l.text.data() + first, static_cast<size_t>(last - first + 1));
    };
    return first == last
               ? Format("'%s' or '%s' in column %d", part(a).c_str(), part(b).c_str(), first + 1)
               : Format("'%s' or '%s' in columns %d-%d", part(a).c_str(), part(b).c_str(),
                        first + 1, last + 1);
}

// The best pair of layouts that fits as far as asked, and another as good or that only the
// blanks the input lacks could tell from it.
struct SChoice {
    const SLayout* best1 = nullptr;
    const SLayout* best2 = nullptr;
    const SLayout* other1 = nullptr;
    const SLayout* other2 = nullptr;
};

SChoice Choose(const SInput& in1, const SInput& in2, const std::vector<SLayout>& layouts1,
               const std::vector<SLayout>& layouts2, const std::vector<EFit>& fits, EFit wanted) {
    SChoice c;
    const size_t n2 = layouts2.size();
    for (size_t i = 0; i < layouts1.size(); ++i) {
        for (size_t j = 0; j < n2; ++j) {
            const SLayout& l1 = layouts1[i];
            const SLayout& l2 = layouts2[j];
            if (fits[i * n2 + j] != wanted) {
                continue;
            }
            if (c.best1 == nullptr || l1.events + l2.events < c.best1->events + c.best2->events) {
                c.best1 = &l1;
                c.best2 = &l2;
            }
        }
    }
    if (c.best1 == nullptr) {
        return c;
    }
    const int cost = c.best1->events + c.best2->events;
    for (size_t i = 0; i < layouts1.size() && c.other1 == nullptr; ++i) {
        for (size_t j = 0; j < n2 && c.other1 == nullptr; ++j) {
            const SLayout& l1 = layouts1[i];
            const SLayout& l2 = layouts2[j];
            if (fits[i * n2 + j] != wanted || (&l1 == c.best1 && &l2 == c.best2)) {
                continue;
            }
            const bool asGood = l1.events + l2.events == cost;
            const bool untold = l1.events <= kMaxEvents && l2.events <= kMaxEvents &&
                                BlanksCannotTell(in1, *c.best1, l1) &&
                                BlanksCannotTell(in2, *c.best2, l2);
            if (asGood || untold) {
                c.other1 = &l1;
                c.other2 = &l2;
            }
        }
    }
    return c;
}

} // namespace

SResult Realign(std::string_view line1, std::string_view line2) {
    SResult result;
    result.line1.assign(line1);
    result.line2.assign(line2);
    if (PassesRules(line1, line2)) {
        result.outcome = EOutcome::AlreadyValid;
        return result;
    }

    const SInput in1 = ReadInput(line1);
    const SInput in2 = ReadInput(line2);
    CLayouts search1(in1, kFields1.data(), kFieldCount1);
    CLayouts search2(in2, kFields2.data(), kFieldCount2);
    const std::vector<SLayout> layouts1 = search1.Find();
    const std::vector<SLayout> layouts2 = search2.Find();
    const auto noFit = [&](int line, std::string reason) {
        result.outcome = EOutcome::NoFit;
        result.line = line;
        result.reason = std::move(reason);
        return result;
    };
    if (layouts1.empty()) {
        return noFit(1, NoFitReason(1, in1, search1, kFields1.data(), kFieldCount1));
    }
    if (layouts2.empty()) {
        return noFit(2, NoFitReason(2, in2, search2, kFields2.data(), kFieldCount2));
    }
    if (search1.Overflowed() || search2.Overflowed()) {
        result.outcome = EOutcome::Ambiguous;
        result.line = search1.Overflowed() ? 1 : 2;
        result.reason = Format("line %d can be split into fields in too many ways", result.line);
        return result;
    }

    // Every pair judged once: by the rules, or failing every pair, by the fields' shapes
    // alone (a checksum digit wrong as well as the blanks). Each layout is diagnosed once.
    std::vector<SLineFit> lineFits2;
    lineFits2.reserve(layouts2.size());
    for (const SLayout& l2 : layouts2) {
        lineFits2.push_back(LineFit(l2, 2));
    }
    std::vector<EFit> fits(layouts1.size() * layouts2.size());
    const SLayout* any1 = nullptr;
    const SLayout* any2 = nullptr;
    for (size_t i = 0; i < layouts1.size(); ++i) {
        const SLineFit lineFit1 = LineFit(layouts1[i], 1);
        for (size_t j = 0; j < layouts2.size(); ++j) {
            const SLayout& l1 = layouts1[i];
            const SLayout& l2 = layouts2[j];
            fits[i * layouts2.size() + j] = Fit(lineFit1, lineFits2[j]);
            if (any1 == nullptr || l1.events + l2.events < any1->events + any2->events) {
                any1 = &l1;
                any2 = &l2;
            }
        }
    }
    EFit wanted = EFit::Rules;
    SChoice choice = Choose(in1, in2, layouts1, layouts2, fits, wanted);
    const int lacking = choice.best1 == nullptr ? LacksOnlyItsChecksum(line1, line2) : 0;
    if (lacking != 0) {
        // Judged by shapes, its last digit would pass for a checksum that was never typed.
        result.outcome = EOutcome::StillInvalid;
        result.line = lacking;
        const std::string_view text = lacking == 1 ? line1 : line2;
        result.reason = Format("line %d may lack only its checksum digit, %s", lacking,
                               CTleModel::MayHaveLostAPadBlank(text, lacking)
                                   ? "or a blank in the pad of its last number"
                                   : "which the checksum repair adds");
        return result;
    }
    if (choice.best1 == nullptr) {
        wanted = EFit::Shapes;
        choice = Choose(in1, in2, layouts1, layouts2, fits, wanted);
        // Judged by shapes alone, only a layout that little damage explains is trusted.
        if (choice.best1 != nullptr &&
            (choice.best1->events > kMaxEvents || choice.best2->events > kMaxEvents)) {
            choice = SChoice{};
        }
    }
    if (choice.best1 == nullptr) {
        result.outcome = EOutcome::StillInvalid;
        result.reason = InvalidReason(*any1, *any2, &result.line);
        return result;
    }
    const SLayout& best1 = *choice.best1;
    const SLayout& best2 = *choice.best2;
    if (best1.events > kMaxEvents || best2.events > kMaxEvents) {
        result.outcome = EOutcome::TooDamaged;
        result.line = best1.events > kMaxEvents ? 1 : 2;
        result.reason = Format("the blanks of line %d differ from the format's layout in too "
                               "many places to realign it safely",
                               result.line);
        return result;
    }
    if (choice.other1 != nullptr) {
        const bool first = choice.other1 != choice.best1;
        result.outcome = EOutcome::Ambiguous;
        result.line = first ? 1 : 2;
        result.reason = Format(
            "line %d is ambiguous: %s", result.line,
            Candidates(first ? best1 : best2, first ? *choice.other1 : *choice.other2).c_str());
        return result;
    }
    result.line1.assign(best1.text.data(), kLength);
    result.line2.assign(best2.text.data(), kLength);
    if (wanted == EFit::Rules) {
        result.outcome = EOutcome::Realigned;
        return result;
    }
    // Lines that stand at their columns already have nothing to realign: only their digits
    // are wrong.
    result.reason = InvalidReason(best1, best2, &result.line);
    if (result.line1 == line1 && result.line2 == line2) {
        result.outcome = EOutcome::StillInvalid;
        return result;
    }
    result.outcome = EOutcome::RealignedButChecksum;
    return result;
}

} // namespace tlerealign
