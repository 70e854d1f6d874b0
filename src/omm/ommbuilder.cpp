/*
 * Turns each keyword and value a reader finds into the checked contents of an SOmmSet. Add sorts a
 * keyword into unknown, user-defined or table keyword; First records it once; Value parses it by
 * its table type, storing what passes into the elements record and reporting the rest through Say.
 * Two per-keyword arrays hold the state that Finish relies on: m_places, where each keyword was
 * first given, and m_good, whether it read well. Finish runs after the set's last keyword and
 * checks the set as a whole. ommread::Diagnostics later turns the habit bits Finish recorded into
 * notes, placed where Finish's own diagnostics begin.
 */
#include "omm/ommbuilder.h"

#include "omm/ommvalue.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

using ommkeywords::EBlock;
using ommkeywords::ENeed;
using ommkeywords::EType;
using ommkeywords::IndexOf;
using ommkeywords::kKeywords;
using ommkeywords::SKeyword;

// Table indices worked out at compile time, so the switches and tests below compare plain ints
// instead of names.
constexpr int kVersion = IndexOf("CCSDS_OMM_VERS");
constexpr int kComment = IndexOf("COMMENT");
constexpr int kCreationDate = IndexOf("CREATION_DATE");
constexpr int kOriginator = IndexOf("ORIGINATOR");
constexpr int kObjectName = IndexOf("OBJECT_NAME");
constexpr int kObjectId = IndexOf("OBJECT_ID");
constexpr int kCenterName = IndexOf("CENTER_NAME");
constexpr int kRefFrame = IndexOf("REF_FRAME");
constexpr int kTimeSystem = IndexOf("TIME_SYSTEM");
constexpr int kTheory = IndexOf("MEAN_ELEMENT_THEORY");
constexpr int kEpoch = IndexOf("EPOCH");
constexpr int kSemiMajorAxis = IndexOf("SEMI_MAJOR_AXIS");
constexpr int kMeanMotion = IndexOf("MEAN_MOTION");
constexpr int kEccentricity = IndexOf("ECCENTRICITY");
constexpr int kInclination = IndexOf("INCLINATION");
constexpr int kRaan = IndexOf("RA_OF_ASC_NODE");
constexpr int kArgPericenter = IndexOf("ARG_OF_PERICENTER");
constexpr int kMeanAnomaly = IndexOf("MEAN_ANOMALY");
constexpr int kEphemerisType = IndexOf("EPHEMERIS_TYPE");
constexpr int kClassification = IndexOf("CLASSIFICATION_TYPE");
constexpr int kCatalog = IndexOf("NORAD_CAT_ID");
constexpr int kElementSet = IndexOf("ELEMENT_SET_NO");
constexpr int kRevolution = IndexOf("REV_AT_EPOCH");
constexpr int kBstar = IndexOf("BSTAR");
constexpr int kBterm = IndexOf("BTERM");
constexpr int kMeanMotionDot = IndexOf("MEAN_MOTION_DOT");
constexpr int kMeanMotionDDot = IndexOf("MEAN_MOTION_DDOT");
constexpr int kAgom = IndexOf("AGOM");

// The keywords whose values go into the elements record, and so are not kept as text.
constexpr std::array<bool, ommkeywords::kKeywordCount> HeldByElements() {
    std::array<bool, ommkeywords::kKeywordCount> held{};
    for (const int k :
         {kObjectName, kObjectId, kEpoch, kMeanMotion, kEccentricity, kInclination, kRaan,
          kArgPericenter, kMeanAnomaly, kEphemerisType, kClassification, kCatalog, kElementSet,
          kRevolution, kBstar, kBterm, kMeanMotionDot, kMeanMotionDDot, kAgom}) {
        // Keywords left out of the list stay false, so First keeps their text in m_set.values;
        // SEMI_MAJOR_AXIS and CREATION_DATE are among them.
        held[static_cast<std::size_t>(k)] = true;
    }
    return held;
}
// Built once at compile time, so First's test is a single array read.
constexpr std::array<bool, ommkeywords::kKeywordCount> kHeldByElements = HeldByElements();

// The keywords of the table that meet a test, in its order: Finish asks after a few of
// them for every set, not after the whole table.
class CKeywordList {
public:
    // test is called with each table entry and its index, and the indices that pass are kept in
    // ascending table order.
    template <typename FTest> constexpr explicit CKeywordList(FTest test) {
        for (int k = 0; k < ommkeywords::kKeywordCount; ++k) {
            if (test(kKeywords[k], k)) {
                m_at[m_count++] = k;
            }
        }
    }
    constexpr const int* begin() const { return m_at.data(); }
    constexpr const int* end() const { return m_at.data() + m_count; }

private:
    // Sized for the whole table, since at most every keyword can pass the test; only the first
    // m_count entries are used.
    std::array<int, ommkeywords::kKeywordCount> m_at{};
    std::size_t m_count = 0;
};

// The mandatory keywords past the header, but for the metadata every TLE has (providers
// leave it out).
constexpr CKeywordList kMandatoryBody([](const SKeyword& k, int index) {
    // The header block and these four metadata keywords are left to kHabitGroups, where a
    // provider's set may lack them without an error.
    return k.need == ENeed::Mandatory && k.block != EBlock::Header && index != kCenterName &&
           index != kRefFrame && index != kTimeSystem && index != kTheory;
});

// The keywords of each theory of the TLE: its own, and all it must have.
constexpr struct {
    // sgp4 and sgp4Xp hold the terms that belong to one theory alone; Finish reports either list
    // as out of place in a set of the other theory.
    CKeywordList sgp4{[](const SKeyword& k, int) { return k.need == ENeed::Sgp4; }};
    CKeywordList sgp4Xp{[](const SKeyword& k, int) { return k.need == ENeed::Sgp4Xp; }};
    // wanted and wantedXp add the terms common to the SGP4 family, giving what Finish requires of
    // a set of each theory.
    CKeywordList wanted{[](const SKeyword& k, int) {
        return k.need == ENeed::Sgp4Family || k.need == ENeed::Sgp4;
    }};
    CKeywordList wantedXp{[](const SKeyword& k, int) {
        return k.need == ENeed::Sgp4Family || k.need == ENeed::Sgp4Xp;
    }};
} kNeeds;

// A value quoted in a message: at most 40 bytes of it.
std::string Quoted(std::string_view value) {
    // The cut keeps 37 bytes plus "...", so the text between the quotes is 40 bytes; a 50-byte
    // value shows its first 37 bytes and the dots.
    if (value.size() > 40) {
        return "'" + std::string(value.substr(0, 37)) + "...'";
    }
    return "'" + std::string(value) + "'";
}

// "%.10g" gives up to ten significant digits and drops trailing zeros: 0.5 prints as "0.5", and
// 1e-12 as "1e-12".
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Describes the range a failed value lies outside of, for OutOfRange: a range open above can only
// be failed below its least, and a range open below only above its most.
std::string RangeWords(const SKeyword& k) {
    using ommkeywords::kNoLimit;
    if (k.most == kNoLimit) {
        return "below " + Number(k.least);
    }
    // When the most is excluded, a value equal to it fails as well, so the words say "not below"
    // rather than "above".
    if (k.least == -kNoLimit) {
        return k.mostExcluded ? "not below " + Number(k.most) : "above " + Number(k.most);
    }
    return std::string("beyond ") + Number(k.least) + " to " + Number(k.most) +
           (k.mostExcluded ? " (" + Number(k.most) + " excluded)" : "");
}

// least is always inclusive; most is inclusive unless mostExcluded. With least 0 and most 1
// excluded, 0 passes and 1 fails.
bool InRange(const SKeyword& k, double value) {
    return value >= k.least && (k.mostExcluded ? value < k.most : value <= k.most);
}

// The keywords a provider's set may leave out, in two groups, each noted with its reason.
constexpr struct {
    // The bit of each keyword in m_set.habits is its index in this array, and seven bits fit the
    // uint8 habits mask.
    int keywords[7] = {kVersion,  kCreationDate, kOriginator, kCenterName,
                       kRefFrame, kTimeSystem,   kTheory};
    // Entries 0 to 2 (the header) form the first group and entries 3 to 6 (the TLE metadata) the
    // second; why[g] gives each group's reason.
    std::size_t firstOfSecond = 3;
    const char* why[2] = {
        ", as providers write the set without a header",
        ", as providers leave out what every TLE has: read as EARTH, TEME, UTC and SGP4"};
} kHabitGroups;

enum class ETheory { Sgp4, Sgp4Xp, Other };

// "SGP" and "SGP/SGP4" are read as SGP4; any other text, including a different case, is Other.
ETheory TheoryOf(std::string_view text) {
    if (text == "SGP" || text == "SGP4" || text == "SGP/SGP4") {
        return ETheory::Sgp4;
    }
    return text == "SGP4-XP" ? ETheory::Sgp4Xp : ETheory::Other;
}

} // namespace

// The set's format is written at once, so it holds even when no keyword follows.
COmmSetBuilder::COmmSetBuilder(EOmmFormat format, SOmmSet& set) : m_format(format), m_set(set) {
    m_set.format = format;
}

void COmmSetBuilder::Diagnose(EOmmSeverity severity, std::string_view keyword, SOmmPlace place,
                              std::string message) {
    m_set.diagnostics.push_back(
        {severity, std::string(keyword), place.line, place.column, std::move(message)});
}

int COmmSetBuilder::Add(std::string_view keyword, std::string_view value,
                        std::optional<std::string_view> unit, SOmmPlace valuePlace,
                        SOmmPlace unitPlace) {
    return Add(IndexOf(keyword), keyword, value, unit, valuePlace, unitPlace);
}

int COmmSetBuilder::Add(int index, std::string_view keyword, std::string_view value,
                        std::optional<std::string_view> unit, SOmmPlace valuePlace,
                        SOmmPlace unitPlace) {
    // A user-defined keyword must be longer than the prefix, so the bare prefix alone counts as
    // unknown.
    const bool userDefined = index < 0 && keyword.size() > ommkeywords::kUserDefinedPrefix.size() &&
                             keyword.substr(0, ommkeywords::kUserDefinedPrefix.size()) ==
                                 ommkeywords::kUserDefinedPrefix;
    // An unknown keyword is reported at its value's place and kept nowhere.
    if (index < 0 && !userDefined) {
        Diagnose(EOmmSeverity::Error, keyword, valuePlace, "is no keyword of an OMM");
        return -1;
    }
    // User-defined values are kept as text with no check at all, so repeats of one are not
    // reported either.
    if (userDefined) {
        m_set.values.push_back(
            {std::string(keyword), std::string(value), valuePlace.line, valuePlace.column});
        return -1;
    }
    // A repeat has already been reported by First: its value is not checked again, nor is its
    // unit.
    if (!First(index, value, valuePlace)) {
        return index;
    }
    const SKeyword& k = kKeywords[index];
    // Only a unit that was written is compared. A unit that differs from the table's is an error,
    // yet the value is still read.
    if (unit && *unit != k.unit) {
        Diagnose(EOmmSeverity::Error, keyword, unitPlace,
                 *k.unit == '\0'
                     ? "takes no unit, not [" + std::string(*unit) + "]"
                     : "is in [" + std::string(k.unit) + "], not [" + std::string(*unit) + "]");
    }
    Value(index, value, valuePlace);
    return index;
}

bool COmmSetBuilder::First(int index, std::string_view value, SOmmPlace place) {
    // The text is kept before the repeat check, so a repeated keyword's later text also goes into
    // m_set.values.
    if (!kHeldByElements[static_cast<std::size_t>(index)]) {
        m_set.values.push_back({std::string(ommkeywords::NameOf(index)), std::string(value),
                                place.line, place.column});
    }
    m_set.given.set(static_cast<std::size_t>(index));
    // COMMENT may appear any number of times and so takes no place in m_places.
    if (index == kComment) {
        return true;
    }
    SOmmPlace& first = m_places[static_cast<std::size_t>(index)];
    // A line of 0 means "not given yet", so readers must number lines from 1, or repeats go unseen
    // and Has stays false.
    if (first.line != 0) {
        Twice(index, place);
        return false;
    }
    first = place;
    return true;
}

void COmmSetBuilder::Say(EWords words, int index, std::string_view value, SOmmPlace place,
                         double number) {
    const std::string_view name = ommkeywords::NameOf(index);
    const SKeyword& k = kKeywords[index];
    // Builds "is 'value', ..." with the value cut by Quoted.
    const auto is = [&](const char* what) { return "is " + Quoted(value) + what; };
    switch (words) {
    case EWords::Empty:
        Diagnose(EOmmSeverity::Error, name, place, "is empty");
        break;
    case EWords::EmptyAnalystObject:
        Diagnose(EOmmSeverity::Note, name, place,
                 "is empty, as providers write it for analyst objects: read as unknown");
        break;
    case EWords::EmptyAsProvidersWrite:
        Diagnose(EOmmSeverity::Note, name, place, "is empty, as some providers write it");
        break;
    case EWords::NotAVersion:
        Diagnose(EOmmSeverity::Error, name, place, is(", not a version such as 3.0"));
        break;
    case EWords::OtherVersion:
        Diagnose(EOmmSeverity::Warning, name, place, is(", a version other than 1.0, 2.0 and 3.0"));
        break;
    case EWords::NotATime:
        Diagnose(EOmmSeverity::Error, name, place,
                 is(", not a time of the form YYYY-MM-DDThh:mm:ss[.d...][Z] or "
                    "YYYY-DDDThh:mm:ss[.d...][Z]"));
        break;
    case EWords::NotOnTheCalendar:
        Diagnose(EOmmSeverity::Error, name, place,
                 is(", a date or time that is not on the calendar"));
        break;
    case EWords::DigitsDropped:
        Diagnose(EOmmSeverity::Note, name, place,
                 "has more than " + std::to_string(SEpoch::kMaxFractionDigits) +
                     " digits of a second: the rest are dropped");
        break;
    case EWords::NotADesignator:
        Diagnose(EOmmSeverity::Warning, name, place,
                 is(", not of the form YYYY-NNNP{PP} or UNKNOWN"));
        break;
    case EWords::NotAClassification:
        Diagnose(EOmmSeverity::Error, name, place, is(", not U, C or S"));
        break;
    case EWords::NotAnInteger:
        Diagnose(EOmmSeverity::Error, name, place, is(", not an integer"));
        break;
    case EWords::NotANumber:
        Diagnose(EOmmSeverity::Error, name, place, is(", not a number"));
        break;
    case EWords::BeyondADouble:
        Diagnose(EOmmSeverity::Error, name, place, is(", beyond the range of a number"));
        break;
    case EWords::BarePoint:
        Diagnose(EOmmSeverity::Note, name, place,
                 "is written " + Quoted(value) +
                     " without a digit on each side of its point, as providers write it: "
                     "read as " +
                     Number(number));
        break;
    case EWords::OutOfRange:
        // The value is shown whole here, not through Quoted.
        Diagnose(EOmmSeverity::Error, name, place,
                 "is " + std::string(value) + ", " + RangeWords(k));
        break;
    }
}

bool COmmSetBuilder::Version(int index, std::string_view value, SOmmPlace place) {
    const std::size_t point = value.find('.');
    std::int64_t major = 0;
    std::int64_t minor = 0;
    // A sign before the major part, or a '+' after the point, is refused here before ReadInteger
    // sees it. When the point is the last byte, the index falls back to the point itself, so
    // nothing past the end is read. For example, "3" lacks a point and is not a version, while
    // "2.1" passes but draws a warning.
    if (point == std::string_view::npos || value.front() == '+' || value.front() == '-' ||
        !ommvalue::ReadInteger(value.substr(0, point), major) ||
        value[point + 1 < value.size() ? point + 1 : point] == '+' ||
        !ommvalue::ReadInteger(value.substr(point + 1), minor)) {
        Say(EWords::NotAVersion, index, value, place);
        return false;
    }
    if (value != "1.0" && value != "2.0" && value != "3.0") {
        Say(EWords::OtherVersion, index, value, place);
    }
    return true;
}

// Every value of a catalog passes here: its words are made apart (Say), out of the way of
// the values that need none.
void COmmSetBuilder::Twice(int index, SOmmPlace place) {
    // m_places still holds the first place, because First returns before overwriting it.
    Diagnose(EOmmSeverity::Error, ommkeywords::NameOf(index), place,
             "is given twice (first on line " +
                 std::to_string(m_places[static_cast<std::size_t>(index)].line) + ")");
}

void COmmSetBuilder::Value(int index, std::string_view value, SOmmPlace place) {
    const SKeyword& k = kKeywords[index];
    // No value here is empty from now on, so front() further down is safe to use. An empty Text
    // value is handled by the switch instead.
    if (value.empty() && k.type != EType::Text) {
        if (index == kObjectId) {
            Say(EWords::EmptyAnalystObject, index, value, place);
            // An empty OBJECT_ID counts as read, so the set is not faulted for it later. An empty
            // CREATION_DATE only gets a note and stays not good.
            m_good[static_cast<std::size_t>(index)] = true;
        } else {
            Say(index == kCreationDate ? EWords::EmptyAsProvidersWrite : EWords::Empty, index,
                value, place);
        }
        return;
    }
    switch (k.type) {
    case EType::Text:
        // An empty Text keyword that is not mandatory is accepted and marked good.
        if (value.empty() && k.need == ENeed::Mandatory) {
            Say(index == kOriginator ? EWords::EmptyAsProvidersWrite : EWords::Empty, index, value,
                place);
            return;
        }
        break;
    case EType::Version:
        if (!Version(index, value, place)) {
            return;
        }
        break;
    case EType::Epoch: {
        SEpoch epoch;
        bool dropped = false;
        const ommvalue::EEpoch read = ommvalue::ReadEpoch(value, epoch, dropped);
        if (read != ommvalue::EEpoch::Good) {
            Say(read == ommvalue::EEpoch::Bad ? EWords::NotATime : EWords::NotOnTheCalendar, index,
                value, place);
            return;
        }
        if (dropped) {
            Say(EWords::DigitsDropped, index, value, place);
        }
        // Only EPOCH goes into the elements; CREATION_DATE is checked and then kept as text.
        if (index == kEpoch) {
            m_set.elements.epoch = epoch;
        }
        break;
    }
    case EType::ObjectId:
        // A malformed designator only draws a warning. It is still marked good and stored as
        // strDesignator.
        if (value != "UNKNOWN" && !ommvalue::IsDesignator(value)) {
            Say(EWords::NotADesignator, index, value, place);
        }
        break;
    case EType::Classification:
        if (value != "U" && value != "C" && value != "S") {
            Say(EWords::NotAClassification, index, value, place);
            return;
        }
        break;
    case EType::Integer: {
        std::int64_t integer = 0;
        if (!ommvalue::ReadInteger(value, integer)) {
            Say(EWords::NotAnInteger, index, value, place);
            return;
        }
        // The integer is tested against the table range as a double.
        if (!InRange(k, static_cast<double>(integer))) {
            Say(EWords::OutOfRange, index, value, place);
            return;
        }
        Store(index, 0, integer, value);
        break;
    }
    case EType::Number: {
        double number = 0;
        const ommvalue::ENumber read = ommvalue::ReadNumber(value, number);
        if (read == ommvalue::ENumber::Bad || read == ommvalue::ENumber::OutOfRange) {
            Say(read == ommvalue::ENumber::Bad ? EWords::NotANumber : EWords::BeyondADouble, index,
                value, place);
            return;
        }
        // A bare point is only noted: the number read is still checked for range and stored.
        if (read == ommvalue::ENumber::BarePoint) {
            Say(EWords::BarePoint, index, value, place, number);
        }
        if (!InRange(k, number)) {
            Say(EWords::OutOfRange, index, value, place);
            return;
        }
        Store(index, number, 0, value);
        break;
    }
    }
    // Reached only by values that passed their checks; every early return above leaves m_good
    // false for that keyword.
    m_good[static_cast<std::size_t>(index)] = true;
    SElements& e = m_set.elements;
    if (index == kObjectName) {
        e.strName = value;
    } else if (index == kObjectId) {
        e.strDesignator = value;
    } else if (index == kClassification) {
        e.cClassification = value.front();
    }
}

// The text argument is unused. Keywords with no case here, such as SEMI_MAJOR_AXIS, store nothing.
void COmmSetBuilder::Store(int index, double number, std::int64_t integer, std::string_view) {
    SElements& e = m_set.elements;
    switch (index) {
    case kMeanMotion:
        e.dMeanMotion = number;
        break;
    case kEccentricity:
        e.dEccentricity = number;
        break;
    case kInclination:
        e.dInclination = number;
        break;
    case kRaan:
        e.dRaan = number;
        break;
    case kArgPericenter:
        e.dArgPerigee = number;
        break;
    case kMeanAnomaly:
        e.dMeanAnomaly = number;
        break;
    case kEphemerisType:
        e.nEphemerisType = static_cast<int>(integer);
        break;
    case kCatalog:
        e.nCatalogNumber = integer;
        break;
    case kElementSet:
        e.nElementSetNumber = integer;
        break;
    case kRevolution:
        e.nRevolutionNumber = integer;
        break;
    case kBstar:
        e.dBstar = number;
        break;
    case kBterm:
        e.dBterm = number;
        break;
    case kMeanMotionDot:
        e.dMeanMotionDot = number;
        break;
    case kMeanMotionDDot:
        e.dMeanMotionDDot = number;
        break;
    case kAgom:
        e.dAgom = number;
        break;
    default:
        break;
    }
}

// Returns whether the keyword is absent; with providerMay it stays silent, leaving the caller to
// record a habit.
bool COmmSetBuilder::Missing(int index, SOmmPlace where, bool providerMay) {
    if (Has(index)) {
        return false;
    }
    if (!providerMay) {
        Diagnose(EOmmSeverity::Error, kKeywords[index].name, where, "is missing");
    }
    return true;
}

void COmmSetBuilder::Finish(SOmmPlace where) {
    // A set that broke off gets none of the whole-set checks, its habit notes included.
    if (m_bCut) {
        return;
    }
    // JSON and CSV have no encoding in the standard: their providers leave out the header
    // and the metadata that is the same for every TLE, and mean the values of a TLE.
    const bool provider = m_format == EOmmFormat::Json || m_format == EOmmFormat::Csv;
    // The keywords providers leave out: noted as habits, in words only when asked for.
    if (provider) {
        // The diagnostics count before any of Finish's own, so ommread::Diagnostics can put the
        // habit notes ahead of Finish's errors.
        m_set.habitsAt = static_cast<std::uint32_t>(m_set.diagnostics.size());
        m_set.habitsLine = where.line;
        m_set.habitsColumn = where.column;
    }
    for (std::size_t bit = 0; bit < std::size(kHabitGroups.keywords); ++bit) {
        if (Missing(kHabitGroups.keywords[bit], where, provider) && provider) {
            // Outside JSON and CSV, Missing has already reported the keyword as an error, and no
            // bit is set.
            m_set.habits |= static_cast<std::uint8_t>(1u << bit);
        }
    }
    for (const int k : kMandatoryBody) {
        Missing(k, where, false);
    }

    // The theory: as written, or SGP4 where a provider leaves it out; an ephemeris type of
    // 4 says SGP4-XP as well.
    SElements& e = m_set.elements;
    // Looked up by name only after Has confirms the keyword was given.
    const SOmmValue* theoryValue = Has(kTheory) ? m_set.Find("MEAN_ELEMENT_THEORY") : nullptr;
    ETheory theory = theoryValue ? TheoryOf(theoryValue->text) : ETheory::Sgp4;
    const SOmmPlace typePlace = m_places[kEphemerisType];
    // Type 4 counts only when EPHEMERIS_TYPE read well.
    const bool typeXp = m_good[kEphemerisType] && e.nEphemerisType == SElements::kSgp4Xp;
    // Only a written SGP family theory is compared with the type. With no theory written, a type
    // of 4 chooses SGP4-XP below instead.
    if (theoryValue && theory != ETheory::Other && typeXp != (theory == ETheory::Sgp4Xp)) {
        // Which theory's terms the set should have is in doubt: this one error says it.
        Diagnose(EOmmSeverity::Error, "EPHEMERIS_TYPE", typePlace.line ? typePlace : where,
                 typeXp ? "is 4 (SGP4-XP), but MEAN_ELEMENT_THEORY is " + theoryValue->text
                        : "is not 4 (SGP4-XP), but MEAN_ELEMENT_THEORY is SGP4-XP");
        // Returning here skips the theory's keyword checks, which would depend on which theory was
        // meant.
        return;
    }
    if (!theoryValue && typeXp) {
        theory = ETheory::Sgp4Xp;
    }
    if (theory == ETheory::Sgp4Xp) {
        e.nEphemerisType = SElements::kSgp4Xp;
    }
    // theory is Other only when TheoryOf read a written value, so theoryValue is never null in
    // this branch.
    if (theory == ETheory::Other) {
        Diagnose(EOmmSeverity::Warning, "MEAN_ELEMENT_THEORY",
                 {theoryValue->line, theoryValue->column},
                 "is " + Quoted(theoryValue->text) +
                     ": elements of a theory other than SGP, SGP4 and SGP4-XP are checked, "
                     "not propagated or written as a TLE");
        if (!Has(kMeanMotion) && !Has(kSemiMajorAxis)) {
            Diagnose(EOmmSeverity::Error, "MEAN_MOTION", where,
                     "is missing, and so is SEMI_MAJOR_AXIS: one of them is mandatory");
        }
        return;
    }

    // For an SGP4-XP set the SGP4-only terms are the strays, and the other way round.
    for (const int k : theory == ETheory::Sgp4Xp ? kNeeds.sgp4 : kNeeds.sgp4Xp) {
        if (Has(k)) {
            Diagnose(EOmmSeverity::Error, kKeywords[k].name, m_places[static_cast<std::size_t>(k)],
                     theory == ETheory::Sgp4Xp
                         ? "belongs to SGP4: an SGP4-XP set gives BTERM and AGOM"
                         : "belongs to SGP4-XP: an SGP4 set gives BSTAR and MEAN_MOTION_DDOT");
        }
    }
    for (const int k : theory == ETheory::Sgp4Xp ? kNeeds.wantedXp : kNeeds.wanted) {
        Missing(k, where, false);
    }
    // SEMI_MAJOR_AXIS passed its own checks when it was added; only here, once the theory is
    // known, is it refused.
    if (Has(kSemiMajorAxis)) {
        Diagnose(EOmmSeverity::Error, "SEMI_MAJOR_AXIS", m_places[kSemiMajorAxis],
                 "is for other theories: SGP4's mean elements give MEAN_MOTION");
    }
    // The negated test catches NaN as well as values of 1 or more.
    if (m_good[kEccentricity] && !(e.dEccentricity < 1.0)) {
        Diagnose(EOmmSeverity::Error, "ECCENTRICITY", m_places[kEccentricity],
                 "is " + Number(e.dEccentricity) + ", not below 1: no orbit of SGP4");
    }
    // What SGP4's elements mean: about the earth, in TEME, epochs in UTC.
    const struct {
        int index;
        const char* wants;
    } kConstants[] = {{kCenterName, "EARTH"}, {kRefFrame, "TEME"}, {kTimeSystem, "UTC"}};
    for (const auto& c : kConstants) {
        // A constant that is absent is not reported here. Its absence was handled by the habit
        // groups.
        const SOmmValue* v = Has(c.index) ? m_set.Find(kKeywords[c.index].name) : nullptr;
        if (v && v->text != c.wants) {
            Diagnose(EOmmSeverity::Error, v->keyword, {v->line, v->column},
                     "is " + Quoted(v->text) + ", not " + c.wants + " as SGP4's elements are");
        }
    }
}

namespace ommread {

std::vector<SOmmDiagnostic> Diagnostics(const SOmmSet& set) {
    std::vector<SOmmDiagnostic> all;
    // The two extra slots are for the notes of the two habit groups at most.
    all.reserve(set.diagnostics.size() + 2);
    // habitsAt splits the list into per-value diagnostics and Finish's own, with the notes placed
    // between them.
    const auto at = set.diagnostics.begin() + set.habitsAt;
    all.insert(all.end(), set.diagnostics.begin(), at);
    // Each group's missing keywords, "no A, B" and why, in one note.
    for (std::size_t group = 0; group < 2; ++group) {
        std::string words;
        // Bits 0 to 2 make group 0 and bits 3 to 6 make group 1.
        const std::size_t first = group == 0 ? 0 : kHabitGroups.firstOfSecond;
        const std::size_t last =
            group == 0 ? kHabitGroups.firstOfSecond : std::size(kHabitGroups.keywords);
        for (std::size_t bit = first; bit < last; ++bit) {
            if ((set.habits >> bit) & 1u) {
                // For example, with bits 0 and 3 set, the notes read "no CCSDS_OMM_VERS" plus the
                // first reason, and "no CENTER_NAME" plus the second.
                words += words.empty() ? "no " : ", ";
                words += kKeywords[kHabitGroups.keywords[bit]].name;
            }
        }
        if (!words.empty()) {
            all.push_back({EOmmSeverity::Note, "", set.habitsLine, set.habitsColumn,
                           words + kHabitGroups.why[group]});
        }
    }
    // Finish's own diagnostics follow the notes, in their original order.
    all.insert(all.end(), at, set.diagnostics.end());
    return all;
}

} // namespace ommread
