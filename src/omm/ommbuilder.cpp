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
        held[static_cast<std::size_t>(k)] = true;
    }
    return held;
}
constexpr std::array<bool, ommkeywords::kKeywordCount> kHeldByElements = HeldByElements();

// The keywords of the table that meet a test, in its order: Finish asks after a few of
// them for every set, not after the whole table.
class CKeywordList {
public:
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
    std::array<int, ommkeywords::kKeywordCount> m_at{};
    std::size_t m_count = 0;
};

// The mandatory keywords past the header, but for the metadata every TLE has (providers
// leave it out).
constexpr CKeywordList kMandatoryBody([](const SKeyword& k, int index) {
    return k.need == ENeed::Mandatory && k.block != EBlock::Header && index != kCenterName &&
           index != kRefFrame && index != kTimeSystem && index != kTheory;
});

// The keywords of each theory of the TLE: its own, and all it must have.
constexpr struct {
    CKeywordList sgp4{[](const SKeyword& k, int) { return k.need == ENeed::Sgp4; }};
    CKeywordList sgp4Xp{[](const SKeyword& k, int) { return k.need == ENeed::Sgp4Xp; }};
    CKeywordList wanted{[](const SKeyword& k, int) {
        return k.need == ENeed::Sgp4Family || k.need == ENeed::Sgp4;
    }};
    CKeywordList wantedXp{[](const SKeyword& k, int) {
        return k.need == ENeed::Sgp4Family || k.need == ENeed::Sgp4Xp;
    }};
} kNeeds;

// A value quoted in a message: at most 40 bytes of it.
std::string Quoted(std::string_view value) {
    if (value.size() > 40) {
        return "'" + std::string(value.substr(0, 37)) + "...'";
    }
    return "'" + std::string(value) + "'";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string RangeWords(const SKeyword& k) {
    using ommkeywords::kNoLimit;
    if (k.most == kNoLimit) {
        return "below " + Number(k.least);
    }
    if (k.least == -kNoLimit) {
        return k.mostExcluded ? "not below " + Number(k.most) : "above " + Number(k.most);
    }
    return std::string("beyond ") + Number(k.least) + " to " + Number(k.most) +
           (k.mostExcluded ? " (" + Number(k.most) + " excluded)" : "");
}

bool InRange(const SKeyword& k, double value) {
    return value >= k.least && (k.mostExcluded ? value < k.most : value <= k.most);
}

enum class ETheory { Sgp4, Sgp4Xp, Other };

ETheory TheoryOf(std::string_view text) {
    if (text == "SGP" || text == "SGP4" || text == "SGP/SGP4") {
        return ETheory::Sgp4;
    }
    return text == "SGP4-XP" ? ETheory::Sgp4Xp : ETheory::Other;
}

} // namespace

COmmSetBuilder::COmmSetBuilder(EOmmFormat format, SOmmSet& set) : m_format(format), m_set(set) {
    m_set.format = format;
    // A provider's set has two notes (no header, no constant metadata): room for them and
    // a fault or two at once.
    m_set.diagnostics.reserve(4);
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
    const bool userDefined = index < 0 && keyword.size() > ommkeywords::kUserDefinedPrefix.size() &&
                             keyword.substr(0, ommkeywords::kUserDefinedPrefix.size()) ==
                                 ommkeywords::kUserDefinedPrefix;
    if (index < 0 && !userDefined) {
        Diagnose(EOmmSeverity::Error, keyword, valuePlace, "is no keyword of an OMM");
        return -1;
    }
    if (userDefined || !kHeldByElements[static_cast<std::size_t>(index)]) {
        m_set.values.push_back(
            {std::string(keyword), std::string(value), valuePlace.line, valuePlace.column});
    }
    if (userDefined) {
        return -1;
    }
    m_set.given.set(static_cast<std::size_t>(index));
    const SKeyword& k = kKeywords[index];
    if (index != kComment) {
        SOmmPlace& first = m_places[static_cast<std::size_t>(index)];
        if (first.line != 0) {
            Diagnose(EOmmSeverity::Error, keyword, valuePlace,
                     "is given twice (first on line " + std::to_string(first.line) + ")");
            return index;
        }
        first = valuePlace;
    }
    if (unit && *unit != k.unit) {
        Diagnose(EOmmSeverity::Error, keyword, unitPlace,
                 *k.unit == '\0'
                     ? "takes no unit, not [" + std::string(*unit) + "]"
                     : "is in [" + std::string(k.unit) + "], not [" + std::string(*unit) + "]");
    }
    Value(k, index, value, valuePlace);
    return index;
}

void COmmSetBuilder::Value(const SKeyword& k, int index, std::string_view value, SOmmPlace place) {
    const std::string_view name = ommkeywords::NameOf(index);
    if (value.empty() && k.type != EType::Text) {
        if (index == kObjectId) {
            Diagnose(EOmmSeverity::Note, name, place,
                     "is empty, as providers write it for analyst objects: read as unknown");
            m_good[static_cast<std::size_t>(index)] = true;
        } else if (index == kCreationDate) {
            Diagnose(EOmmSeverity::Note, name, place, "is empty, as some providers write it");
        } else {
            Diagnose(EOmmSeverity::Error, name, place, "is empty");
        }
        return;
    }
    switch (k.type) {
    case EType::Text:
        if (value.empty() && k.need == ENeed::Mandatory) {
            Diagnose(index == kOriginator ? EOmmSeverity::Note : EOmmSeverity::Error, name, place,
                     index == kOriginator ? "is empty, as some providers write it" : "is empty");
            return;
        }
        break;
    case EType::Version: {
        const std::size_t point = value.find('.');
        std::int64_t major = 0;
        std::int64_t minor = 0;
        if (point == std::string_view::npos || value.front() == '+' || value.front() == '-' ||
            !ommvalue::ReadInteger(value.substr(0, point), major) ||
            value[point + 1 < value.size() ? point + 1 : point] == '+' ||
            !ommvalue::ReadInteger(value.substr(point + 1), minor)) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + Quoted(value) + ", not a version such as 3.0");
            return;
        }
        if (value != "1.0" && value != "2.0" && value != "3.0") {
            Diagnose(EOmmSeverity::Warning, name, place,
                     "is " + Quoted(value) + ", a version other than 1.0, 2.0 and 3.0");
        }
        break;
    }
    case EType::Epoch: {
        SEpoch epoch;
        bool dropped = false;
        const ommvalue::EEpoch read = ommvalue::ReadEpoch(value, epoch, dropped);
        if (read == ommvalue::EEpoch::Bad) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + Quoted(value) +
                         ", not a time of the form YYYY-MM-DDThh:mm:ss[.d...][Z] or "
                         "YYYY-DDDThh:mm:ss[.d...][Z]");
            return;
        }
        if (read == ommvalue::EEpoch::NoSuchDate) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + Quoted(value) + ", a date or time that is not on the calendar");
            return;
        }
        if (dropped) {
            Diagnose(EOmmSeverity::Note, name, place,
                     "has more than " + std::to_string(SEpoch::kMaxFractionDigits) +
                         " digits of a second: the rest are dropped");
        }
        if (index == kEpoch) {
            m_set.elements.epoch = epoch;
        }
        break;
    }
    case EType::ObjectId:
        if (value != "UNKNOWN" && !ommvalue::IsDesignator(value)) {
            Diagnose(EOmmSeverity::Warning, name, place,
                     "is " + Quoted(value) + ", not of the form YYYY-NNNP{PP} or UNKNOWN");
        }
        break;
    case EType::Classification:
        if (value != "U" && value != "C" && value != "S") {
            Diagnose(EOmmSeverity::Error, name, place, "is " + Quoted(value) + ", not U, C or S");
            return;
        }
        break;
    case EType::Integer: {
        std::int64_t integer = 0;
        if (!ommvalue::ReadInteger(value, integer)) {
            Diagnose(EOmmSeverity::Error, name, place, "is " + Quoted(value) + ", not an integer");
            return;
        }
        if (!InRange(k, static_cast<double>(integer))) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + std::string(value) + ", " + RangeWords(k));
            return;
        }
        Store(index, 0, integer, value);
        break;
    }
    case EType::Number: {
        double number = 0;
        const ommvalue::ENumber read = ommvalue::ReadNumber(value, number);
        if (read == ommvalue::ENumber::Bad) {
            Diagnose(EOmmSeverity::Error, name, place, "is " + Quoted(value) + ", not a number");
            return;
        }
        if (read == ommvalue::ENumber::OutOfRange) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + Quoted(value) + ", beyond the range of a number");
            return;
        }
        if (read == ommvalue::ENumber::BarePoint) {
            Diagnose(EOmmSeverity::Note, name, place,
                     "is written " + Quoted(value) +
                         " without a digit on each side of its point, as providers write it: "
                         "read as " +
                         Number(number));
        }
        if (!InRange(k, number)) {
            Diagnose(EOmmSeverity::Error, name, place,
                     "is " + std::string(value) + ", " + RangeWords(k));
            return;
        }
        Store(index, number, 0, value);
        break;
    }
    }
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
    if (m_bCut) {
        return;
    }
    // JSON and CSV have no encoding in the standard: their providers leave out the header
    // and the metadata that is the same for every TLE, and mean the values of a TLE.
    const bool provider = m_format == EOmmFormat::Json || m_format == EOmmFormat::Csv;
    // Each group's missing keywords, "no A, B" and why, in one note.
    const auto group = [&](std::initializer_list<int> keywords, std::string_view why) {
        std::string words;
        for (const int k : keywords) {
            if (Missing(k, where, provider) && provider) {
                if (words.empty()) {
                    words.reserve(160);
                }
                words += words.empty() ? "no " : ", ";
                words += kKeywords[k].name;
            }
        }
        if (!words.empty()) {
            words += why;
            Diagnose(EOmmSeverity::Note, "", where, std::move(words));
        }
    };
    group({kVersion, kCreationDate, kOriginator}, ", as providers write the set without a header");
    group({kCenterName, kRefFrame, kTimeSystem, kTheory},
          ", as providers leave out what every TLE has: read as EARTH, TEME, UTC and SGP4");
    for (const int k : kMandatoryBody) {
        Missing(k, where, false);
    }

    // The theory: as written, or SGP4 where a provider leaves it out; an ephemeris type of
    // 4 says SGP4-XP as well.
    SElements& e = m_set.elements;
    const SOmmValue* theoryValue = m_set.Find("MEAN_ELEMENT_THEORY");
    ETheory theory = theoryValue ? TheoryOf(theoryValue->text) : ETheory::Sgp4;
    const SOmmPlace typePlace = m_places[kEphemerisType];
    const bool typeXp = m_good[kEphemerisType] && e.nEphemerisType == SElements::kSgp4Xp;
    if (theoryValue && theory != ETheory::Other && typeXp != (theory == ETheory::Sgp4Xp)) {
        // Which theory's terms the set should have is in doubt: this one error says it.
        Diagnose(EOmmSeverity::Error, "EPHEMERIS_TYPE", typePlace.line ? typePlace : where,
                 typeXp ? "is 4 (SGP4-XP), but MEAN_ELEMENT_THEORY is " + theoryValue->text
                        : "is not 4 (SGP4-XP), but MEAN_ELEMENT_THEORY is SGP4-XP");
        return;
    }
    if (!theoryValue && typeXp) {
        theory = ETheory::Sgp4Xp;
    }
    if (theory == ETheory::Sgp4Xp) {
        e.nEphemerisType = SElements::kSgp4Xp;
    }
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
    if (Has(kSemiMajorAxis)) {
        Diagnose(EOmmSeverity::Error, "SEMI_MAJOR_AXIS", m_places[kSemiMajorAxis],
                 "is for other theories: SGP4's mean elements give MEAN_MOTION");
    }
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
        const SOmmValue* v = m_set.Find(kKeywords[c.index].name);
        if (v && v->text != c.wants) {
            Diagnose(EOmmSeverity::Error, v->keyword, {v->line, v->column},
                     "is " + Quoted(v->text) + ", not " + c.wants + " as SGP4's elements are");
        }
    }
}
