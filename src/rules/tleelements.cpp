#include "rules/tleelements.h"

#include "elements/plaindecimal.h"
#include "rules/tlecatalog.h"
#include "rules/tlefields.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace {

using tlefields::IsDigit;

// Columns first to last (from 1) of a line, or an empty view when the line is shorter.
bool Columns(std::string_view line, int first, int last, std::string_view& field) {
    if (line.size() < static_cast<std::size_t>(last)) {
        return false;
    }
    field = line.substr(static_cast<std::size_t>(first - 1),
                        static_cast<std::size_t>(last - first + 1));
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number as the fields write it: blanks around it, then plain decimal notation.
bool ReadDecimal(std::string_view text, double& value) {
    return plaindecimal::Read(Trimmed(text), value);
}

// Digits with a point assumed before them (the eccentricity's "0006703"); blanks count
// as zeros, as some writers pad with them.
bool ReadAssumedPoint(std::string_view digits, double& value) {
    std::string text = "0.";
    for (char c : digits) {
        if (c == ' ') {
            c = '0';
        }
        if (!IsDigit(c)) {
            return false;
        }
        text += c;
    }
    return ReadDecimal(text, value);
}

// Where an exponential field (" 12345-3", 0.12345e-3) holds its parts, from its column
// letters ("sddddded"): the mantissa's sign or a blank, its digits with a point assumed
// before them, the exponent's sign and its digit.
struct SExponentialParts {
    std::size_t sign;
    std::size_t digits;
    std::size_t count;
    std::size_t exponentSign;
    std::size_t exponentDigit;
};

constexpr SExponentialParts PartsOf(const tlefields::SField& f) {
    const std::string_view cells = f.cells;
    const std::size_t sign = cells.find(static_cast<char>(tlefields::ECell::Sign));
    const std::size_t exponent = cells.find(static_cast<char>(tlefields::ECell::ExponentSign));
    return {sign, sign + 1, exponent - sign - 1, exponent, exponent + 1};
}

// Whether the parts cover the field's letters: a sign, digits, an exponent sign, one digit.
constexpr bool HoldsExponential(const tlefields::SField& f) {
    const std::string_view cells = f.cells;
    const SExponentialParts p = PartsOf(f);
    const auto digit = static_cast<char>(tlefields::ECell::Digit);
    return p.sign == 0 && p.exponentSign != std::string_view::npos && p.count > 0 &&
           cells.substr(p.digits, p.count).find_first_not_of(digit) == std::string_view::npos &&
           cells[p.exponentDigit] == digit && p.exponentDigit + 1 == cells.size();
}

// The mantissa's sign, or a blank for '+' (the exponent's as well).
bool IsSignOrBlank(char c) {
    return c == ' ' || tlefields::IsExponentSign(c);
}

// An exponential field at the parts its column letters give. A blank exponent sign reads
// as '+'.
bool ReadExponential(std::string_view field, const tlefields::SField& f, double& value) {
    const SExponentialParts p = PartsOf(f);
    const char sign = field[p.sign];
    const std::string_view digits = field.substr(p.digits, p.count);
    const char expSign = field[p.exponentSign];
    const char expDigit = field[p.exponentDigit];
    double mantissa = 0;
    if (!IsSignOrBlank(sign) || !ReadAssumedPoint(Trimmed(digits), mantissa) ||
        !IsSignOrBlank(expSign) || !IsDigit(expDigit)) {
        return false;
    }
    // The double nearest the written number, as a reader of its decimal text gets it (a
    // product with a power of ten can miss it by one unit, which an OMM would then print).
    std::string text = sign == '-' ? "-0." : "0.";
    for (char c : digits) {
        text += c == ' ' ? '0' : c;
    }
    text += expSign == '-' ? "e-" : "e";
    text += expDigit;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc();
}

// The columns of a field, as the field table lays them out.
bool Columns(std::string_view line, const tlefields::SField& f, std::string_view& field) {
    return Columns(line, f.first, f.last, field);
}

bool ReadField(std::string_view line, const tlefields::SField& f, double& value) {
    std::string_view field;
    return Columns(line, f, field) && ReadDecimal(field, value);
}

using tlefields::FieldNamed;
constexpr const tlefields::SField& kClassification = FieldNamed(1, "classification");
constexpr const tlefields::SField& kDesignator = FieldNamed(1, "international designator");
constexpr const tlefields::SField& kEpoch = FieldNamed(1, "epoch");
constexpr const tlefields::SField& kMeanMotionDot =
    FieldNamed(1, "first derivative of the mean motion");
constexpr const tlefields::SField& kMeanMotionDDot =
    FieldNamed(1, "second derivative of the mean motion");
constexpr const tlefields::SField& kBstar = FieldNamed(1, "drag term");
static_assert(HoldsExponential(kMeanMotionDDot) && HoldsExponential(kBstar),
              "the exponentials' parts come from their column letters");
constexpr const tlefields::SField& kEphemerisType = FieldNamed(1, "ephemeris type");
constexpr const tlefields::SField& kInclination = FieldNamed(2, "inclination");
constexpr const tlefields::SField& kRaan = FieldNamed(2, "right ascension of the ascending node");
constexpr const tlefields::SField& kEccentricity = FieldNamed(2, "eccentricity");
constexpr const tlefields::SField& kArgPerigee = FieldNamed(2, "argument of perigee");
constexpr const tlefields::SField& kMeanAnomaly = FieldNamed(2, "mean anomaly");
constexpr const tlefields::SField& kMeanMotion = FieldNamed(2, "mean motion");
constexpr const tlefields::SField& kElementSet = FieldNamed(1, "element set number");
constexpr const tlefields::SField& kRevolution = FieldNamed(2, "revolution number");

bool IsUnsigned(std::string_view text) {
    text = Trimmed(text);
    return !text.empty() && IsDigit(text.front());
}

// The epoch: a two-digit year and the day of the year (1 to 366) with its fraction, both
// unsigned.
bool ReadEpoch(std::string_view line1, SEpoch& epoch) {
    std::string_view year;
    std::string_view day;
    double yy = 0;
    double dayValue = 0;
    // The epoch field: a two-digit year, then the day.
    constexpr const tlefields::SValueRule& kDay = tlefields::kDayOfYear;
    if (!Columns(line1, kDay.leapYearAt, kDay.first - 1, year) ||
        !Columns(line1, kDay.first, kEpoch.last, day) || !IsUnsigned(year) || !IsUnsigned(day) ||
        !ReadDecimal(year, yy) || Trimmed(year).find('.') != std::string_view::npos ||
        !ReadDecimal(day, dayValue)) {
        return false;
    }
    epoch.nYear = tlefields::FourDigitYear(static_cast<int>(yy));
    // The whole days and the fraction's digits, kept exact.
    day = Trimmed(day);
    const std::size_t point = day.find('.');
    const std::string_view whole = day.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : day.substr(point + 1);
    // A day of the year has three digits at most: twelve digits without a point are no day,
    // and would overflow every time counted from them.
    if (whole.size() > static_cast<std::size_t>(kDay.last - kDay.first + 1)) {
        return false;
    }
    epoch.nDayOfYear = 0;
    for (char c : whole) {
        epoch.nDayOfYear = epoch.nDayOfYear * 10 + (c - '0');
    }
    epoch.bClock = false;
    epoch.nFraction = 0;
    epoch.nFractionDigits = static_cast<int>(fraction.size());
    for (char c : fraction) {
        epoch.nFraction = epoch.nFraction * 10 + (c - '0');
    }
    return epoch.nDayOfYear >= kDay.least && epoch.nDayOfYear <= kDay.most;
}

// Right-aligned digits with blanks before them, or kNotGiven.
std::int64_t ReadCount(std::string_view line, const tlefields::SField& f) {
    std::string_view field;
    if (!Columns(line, f, field)) {
        return SElements::kNotGiven;
    }
    field = Trimmed(field);
    std::int64_t value = 0;
    for (char c : field) {
        if (!IsDigit(c)) {
            return SElements::kNotGiven;
        }
        value = value * 10 + (c - '0');
    }
    return field.empty() ? SElements::kNotGiven : value;
}

// "98067A  " as "1998-067A": two digits of the launch year, three of its launch number
// and one to three letters of the piece. Any other text is kept as written.
std::string ReadDesignator(std::string_view line1) {
    std::string_view field;
    if (!Columns(line1, kDesignator, field)) {
        return {};
    }
    field = Trimmed(field);
    bool longForm = field.size() >= 6 && field.size() <= 8;
    for (std::size_t k = 0; longForm && k < field.size(); ++k) {
        longForm = k < 5 ? IsDigit(field[k]) : tlefields::IsCapital(field[k]);
    }
    if (!longForm) {
        return std::string(field);
    }
    const int yy = (field[0] - '0') * 10 + (field[1] - '0');
    return std::to_string(tlefields::FourDigitYear(yy)) + "-" + std::string(field.substr(2, 3)) +
           std::string(field.substr(5));
}

} // namespace

namespace tleelements {

bool Read(std::string_view line1, std::string_view line2, SElements& elements) {
    SElements read;
    std::string_view nddot;
    std::string_view bstar;
    std::string_view eccentricity;
    if (!ReadEpoch(line1, read.epoch) || !ReadField(line1, kMeanMotionDot, read.dMeanMotionDot) ||
        !Columns(line1, kMeanMotionDDot, nddot) ||
        !ReadExponential(nddot, kMeanMotionDDot, read.dMeanMotionDDot) ||
        !Columns(line1, kBstar, bstar) || !ReadExponential(bstar, kBstar, read.dBstar) ||
        !ReadField(line2, kInclination, read.dInclination) ||
        !ReadField(line2, kRaan, read.dRaan) || !Columns(line2, kEccentricity, eccentricity) ||
        !ReadAssumedPoint(eccentricity, read.dEccentricity) ||
        !ReadField(line2, kArgPerigee, read.dArgPerigee) ||
        !ReadField(line2, kMeanAnomaly, read.dMeanAnomaly) ||
        !ReadField(line2, kMeanMotion, read.dMeanMotion)) {
        return false;
    }
    const auto type = static_cast<std::size_t>(kEphemerisType.first - 1);
    read.nEphemerisType = line1.size() > type && IsDigit(line1[type]) ? line1[type] - '0' : 0;
    if (read.nEphemerisType == SElements::kSgp4Xp) {
        // An SGP4-XP set carries its own terms in those fields: BTERM in the drag term's,
        // AGOM in the second derivative's.
        read.dBterm = std::exchange(read.dBstar, 0.0);
        read.dAgom = std::exchange(read.dMeanMotionDDot, 0.0);
    }
    const std::int64_t catalog = tlecatalog::Read(tlecatalog::FieldOf(line1)).value;
    read.nCatalogNumber = catalog >= 0 ? catalog : SElements::kNotGiven;
    const auto classification = static_cast<std::size_t>(kClassification.first - 1);
    if (line1.size() > classification && line1[classification] != ' ') {
        read.cClassification = line1[classification];
    }
    read.strDesignator = ReadDesignator(line1);
    read.nElementSetNumber = ReadCount(line1, kElementSet);
    read.nRevolutionNumber = ReadCount(line2, kRevolution);
    elements = std::move(read);
    return true;
}

} // namespace tleelements
