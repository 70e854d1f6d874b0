/*
 * Turns one set of elements into a TLE: an optional name line and two 69-column element lines with
 * checksum digits. Write builds a CWriter, which clears the result and copies the set into its
 * written elements. It then builds the fields in column order: catalog, classification,
 * designator, epoch, the derivative and drag fields, the angles, eccentricity, mean motion,
 * revolution and name. The numeric helpers set each written value to what its text reads back as,
 * and list every change as a rounding. The first refusal stops the run, and Write then empties all
 * three lines.
 */
#include "elements/tlewriter.h"

#include "elements/calendar.h"
#include "elements/elementtext.h"
#include "rules/tlecatalog.h"
#include "rules/tlefields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A day holds 1e8 of these units, so a fraction that rounds up to 1e8 carries into the next day.
constexpr std::int64_t kUnitsPerDay = 100000000; // the TLE's epoch: 1e-8 day

// Parses the text a field was just built from, so that written holds exactly what a reader of the
// field gets.
double ReadBack(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Exact while 10^n fits in a signed 64-bit integer, that is, for n up to 18.
std::int64_t PowerOfTen(int n) {
    std::int64_t p = 1;
    for (int k = 0; k < n; ++k) {
        p *= 10;
    }
    return p;
}

// `value` (not below zero) in at least `width` digits, `pad` before it: printf's "%05lld"
// or "%5lld" without its format parsing, which a catalog's conversion pays for per field.
void AppendNumber(std::string& out, long long value, int width, char pad = '0') {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto count = static_cast<int>(end - digits);
    // Pads only a shorter number and never cuts a longer one: 123456 at width 5 stays "123456".
    if (count < width) {
        out.append(static_cast<std::size_t>(width - count), pad);
    }
    out.append(digits, end);
}

int DaysInYear(int year) {
    // Gregorian leap rule: 2024 and 2000 have 366 days, 2100 has 365.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 366 : 365;
}

// What one call writes: the fields go into the lines in column order, the roundings and
// notes into the result.
class CWriter {
public:
    // Clearing the whole result first keeps roundings and notes from an earlier call out of this
    // one. Starting written as a copy keeps every value that no field rounds.
    CWriter(const SElements& elements, tlewriter::STle& tle) : m_in(elements), m_tle(tle) {
        m_tle = {};
        m_tle.written = elements;
    }

    // Returns false so that each check can end with "return Refuse(...)"; the keyword's words are
    // kept for the caller.
    bool Refuse(tlewriter::ERefusal refusal, std::string words) {
        m_tle.refusal = refusal;
        m_tle.strError = std::move(words);
        return false;
    }

    // A number kept to `decimals` decimals, in a field of `width` (blanks before it); the
    // value as the field holds it in `written`. A field that starts with its point
    // (pointFirst: "-.00001234") has no zero before it.
    bool Fixed(const char* keyword, double value, int decimals, int width, double most,
               double& written, std::string& field, bool pointFirst = false) {
        // The value in units of its last decimal, rounded half away from zero: a MEAN_MOTION of
        // 15.123456789 at 8 decimals gives 1512345679.
        const double scaled = std::round(value * static_cast<double>(PowerOfTen(decimals)));
        // The negated test also refuses NaN. The bound is checked after rounding: an INCLINATION
        // limit of 180.00005 lets 180.0000 through but refuses 180.00005, which rounds to
        // 180.0001.
        if (!(std::fabs(scaled) < most * static_cast<double>(PowerOfTen(decimals)))) {
            return Refuse(tlewriter::ERefusal::Unwritable,
                          std::string(keyword) + " " + elementtext::Number(value) +
                              " does not fit its TLE field (" + std::to_string(width) +
                              " columns, " + std::to_string(decimals) + " decimals)");
        }
        // The integer part and the decimals come from one integer: 1512345679 splits into 15 and
        // 12345679, giving "15.12345679".
        const auto units = static_cast<long long>(std::fabs(scaled));
        const long long unit = PowerOfTen(decimals);
        // The sign comes from the rounded value, so a value that rounds to zero gets no minus
        // sign.
        field.assign(scaled < 0 ? "-" : "");
        AppendNumber(field, units / unit, 1);
        field += '.';
        AppendNumber(field, units % unit, decimals);
        // Read back before the leading zero is dropped and the blanks are added, so the parse sees
        // a complete decimal.
        written = ReadBack(field);
        Rounded(keyword, value, written);
        // Drops the zero before the point: "0.00001234" becomes ".00001234" and "-0.00001234"
        // becomes "-.00001234".
        if (pointFirst && field.compare(0, 2, "0.") == 0) {
            field.erase(0, 1);
        } else if (pointFirst && field.compare(0, 3, "-0.") == 0) {
            field.erase(1, 1);
        }
        // Right-aligns the field with leading blanks. The limit passed as "most" keeps each
        // caller's text within its width: MEAN_MOTION_DOT below 1 gives at most "-.99999999", ten
        // columns.
        field.insert(0, static_cast<std::size_t>(width) - field.size(), ' ');
        return true;
    }

    // Five digits with an assumed point before them and a one-digit power of ten, after a
    // sign: " 12345-3" is 0.12345e-3. Zero is " 00000+0".
    bool Exponential(const char* keyword, double value, double& written, std::string& field) {
        // Left as "00000" when the value is zero.
        char digits[24] = "00000";
        int exponent = 0;
        if (value != 0) {
            char text[32] = {};
            // Four decimals give five significant digits in the form "d.dddde-XX". Position 7 is
            // the exponent's sign, and adding one moves the point before the first digit:
            // 1.2345e-05 gives exponent -4, that is 0.12345e-4.
            std::to_chars(text, text + sizeof text - 1, std::fabs(value),
                          std::chars_format::scientific, 4); // "1.2345e-05"
            exponent = std::atoi(text + 7) + 1;
            digits[0] = text[0];
            for (int k = 0; k < 4; ++k) {
                digits[k + 1] = text[k + 2];
            }
            // 1.2345e9 would need exponent 10, which the field's one digit cannot hold.
            if (exponent > 9) {
                return Refuse(tlewriter::ERefusal::Unwritable,
                              std::string(keyword) + " " + elementtext::Number(value) +
                                  " does not fit its TLE field (at most 0.99999e9)");
            }
            if (exponent < -9) {
                // Below 0.1e-9 the mantissa loses its leading digits.
                const long long small = std::llround(std::fabs(value) * 1e14);
                std::string five;
                AppendNumber(five, small, 5);
                five.copy(digits, std::min(five.size(), sizeof digits - 1));
                exponent = -9;
            }
        }
        // A value whose digits all rounded away is written as a plain zero: exponent +0 and no
        // minus sign.
        const bool zero = std::string_view(digits) == "00000";
        if (zero) {
            exponent = 0;
        }
        // One sign column (a blank when positive), five digits, the exponent's sign and one digit:
        // " 12345-4".
        field = (value < 0 && !zero ? "-" : " ") + std::string(digits) +
                (exponent < 0 ? "-" : "+") + static_cast<char>('0' + std::abs(exponent));
        // Read back with the assumed point made explicit, as "0.12345e-4".
        written = ReadBack(std::string(value < 0 && !zero ? "-0." : "0.") + digits + "e" +
                           std::to_string(exponent));
        Rounded(keyword, value, written);
        return true;
    }

    // Compared exactly, so any difference, however small, lists a rounding with both values as
    // text.
    void Rounded(const char* keyword, double given, double written) {
        if (given != written) {
            m_tle.roundings.push_back(
                {keyword, elementtext::Number(given), elementtext::Number(written)});
        }
    }

    // Numbers from 0 to 339999 are written as they are. Any other number is written as 98000 plus
    // the fictive id, when one from 0 to 999 is given: 400000 with id 7 is written as 98007, with
    // a note.
    bool Catalog(const tlewriter::SOptions& options, std::string& field) {
        const std::int64_t number = m_in.nCatalogNumber;
        std::int64_t write = number;
        if (number < 0 || number > tlewriter::kMaxAlpha5) {
            // Readers give no number below zero: that is one not given.
            const std::string what = number < 0 ? std::string("NORAD_CAT_ID is not given")
                                                : "NORAD_CAT_ID " + std::to_string(number);
            if (options.nFictiveId < 0 || options.nFictiveId > 999) {
                return Refuse(tlewriter::ERefusal::CatalogTooLarge,
                              what + (number < 0 ? ": a TLE needs a catalog number"
                                                 : " is past 339999, the largest number a "
                                                   "TLE's five columns hold (as Alpha-5)"));
            }
            write = 98000 + options.nFictiveId;
            m_tle.bFictive = true;
            m_tle.notes.push_back(what + ": written as the fictive number " +
                                  std::to_string(write));
        }
        field = tlewriter::CatalogField(write);
        // Only numbers above 99999 take Alpha-5, so fictive numbers (98000 to 98999) stay as five
        // digits.
        if (write > 99999) {
            m_tle.bAlpha5 = true;
            m_tle.notes.push_back("NORAD_CAT_ID " + std::to_string(write) + " written as Alpha-5 " +
                                  field);
        }
        // The written set keeps the number the columns hold, so it matches what a reader of the
        // lines gets.
        m_tle.written.nCatalogNumber = write;
        return true;
    }

    // "1998-067A" (or a TLE's own "98067A") as "98067A  ", "1964-040" as "64040   ";
    // nothing, or what has no such form, as blanks.
    std::string Designator() {
        const std::string id = elementtext::Designator(m_in.strDesignator);
        std::string field(8, ' ');
        const auto digits = [&](std::size_t from, std::size_t count) {
            for (std::size_t k = from; k < from + count; ++k) {
                if (k >= id.size() || !tlefields::IsDigit(id[k])) {
                    return false;
                }
            }
            return true;
        };
        // Counts the capital letters after the eight characters of "YYYY-NNN".
        std::size_t letters = 0;
        while (8 + letters < id.size() && tlefields::IsCapital(id[8 + letters])) {
            ++letters;
        }
        const int year = digits(0, 4) ? std::atoi(id.substr(0, 4).c_str()) : 0;
        // "1998-067A" passes with year 1998 and one letter, and becomes "98" + "067" + "A" plus
        // two blanks. "1964-040" has no letters and becomes "64040" plus three blanks. A fourth
        // letter, or anything after the letters, fails the length test.
        if (letters <= 3 && id.size() == 8 + letters && id[4] == '-' && digits(5, 3) &&
            year >= 1957 && year <= 2056) {
            field.replace(0, 2, id.substr(2, 2));
            field.replace(2, 3, id.substr(5, 3));
            field.replace(5, letters, id.substr(8));
            return field;
        }
        // Empty and UNKNOWN become blanks without a note. For any other id the written set loses
        // its designator, because a reader of the blanks gets none.
        if (!id.empty() && id != "UNKNOWN") {
            m_tle.notes.push_back("OBJECT_ID " + id + " has no TLE form: written as blanks");
            m_tle.written.strDesignator.clear();
        }
        return field;
    }

    // "YYDDD.DDDDDDDD": the epoch rounded to a hundred-millionth of a day (864 us).
    bool Epoch(std::string& field) {
        const SEpoch& e = m_in.epoch;
        std::int64_t units = 0; // of the day, 1e-8
        int digits = e.nFractionDigits;
        std::int64_t fraction = e.nFraction;
        // Here the instant is a second of the day with nFractionDigits decimals. It is first cut
        // to twelve decimals, rounding half up at each step.
        if (e.bClock) {
            // Seconds to 1e-12 are more than the TLE's 864 us need, and keep the sums in
            // range; 1e-8 day is 864e-6 s.
            for (; digits > 12; --digits) {
                fraction = (fraction + 5) / 10;
            }
            std::int64_t given = e.nSecondOfDay * PowerOfTen(digits) + fraction;
            // 1e-8 day is 864 us, so the time is divided by 864 us at whatever scale its digits
            // have. (2g + u) / 2u rounds half up. Noon, 43200 s with no decimals, gives 43200e6 /
            // 864 = 50000000, that is ".50000000".
            std::int64_t unit = 864;
            if (digits < 6) {
                given *= PowerOfTen(6 - digits);
            } else {
                unit *= PowerOfTen(digits - 6);
            }
            units = (given * 2 + unit) / (unit * 2);
        } else if (digits <= 8) {
            // A day fraction of up to eight digits only needs scaling: ".5" (one digit, fraction
            // 5) gives 50000000.
            units = fraction * PowerOfTen(8 - digits);
        } else {
            // More than eight digits are rounded half up: 123456785 with nine digits gives
            // 12345679.
            const std::int64_t p = PowerOfTen(digits - 8);
            units = (fraction + p / 2) / p;
        }
        int year = e.nYear;
        std::int64_t day = e.nDayOfYear;
        // Rounding up to a whole day moves the epoch into the next day, and possibly the next
        // year: day 365 of 2023 at .999999999 becomes 2023 day 366, then 2024 day 1.
        if (units >= kUnitsPerDay) {
            units -= kUnitsPerDay;
            ++day;
        }
        if (day > DaysInYear(year)) {
            day -= DaysInYear(year);
            ++year;
        }
        // The range is checked after the carry, so an epoch that rounds past the end of 2056 is
        // refused.
        if (year < 1957 || year > 2056 || day < 1) {
            return Refuse(tlewriter::ERefusal::Unwritable,
                          "EPOCH " + elementtext::Epoch(e) +
                              " cannot be written in a TLE: its two-digit year holds 1957 "
                              "to 2056");
        }
        field.clear();
        // Two-digit year, three-digit day, eight decimals: 2024 day 1 at noon gives
        // "24001.50000000".
        AppendNumber(field, year % 100, 2);
        AppendNumber(field, day, 3);
        field += '.';
        AppendNumber(field, units, 8);
        // The written epoch is rebuilt in day-of-year form with eight decimals, as a TLE reader
        // would give it.
        SEpoch& w = m_tle.written.epoch;
        w = {};
        w.nYear = year;
        w.nDayOfYear = static_cast<int>(day);
        w.nFraction = units;
        w.nFractionDigits = 8;
        // A rounding is listed only when the instant itself changed, not merely the way it is
        // written.
        if (!SameInstant(e, w)) {
            m_tle.roundings.push_back({"EPOCH", elementtext::Epoch(e), elementtext::Epoch(w)});
        }
        return true;
    }

    // Whether the epoch written is the one given, exactly: worked out in integers where
    // that is plain, else from both written out to the digits an OMM gives them.
    static bool SameInstant(const SEpoch& given, const SEpoch& held) {
        // The integer tests need the same year and day; any other case falls through to the text
        // comparison.
        if (given.nYear == held.nYear && given.nDayOfYear == held.nDayOfYear) {
            if (!given.bClock && given.nFractionDigits <= 8) {
                // A day fraction of up to eight digits is exact when, scaled to eight digits, it
                // equals the written units.
                return given.nFraction * PowerOfTen(8 - given.nFractionDigits) == held.nFraction;
            }
            if (given.bClock) {
                // A hundred-millionth of a day is 864 us: the same instant has no digit of
                // the second past the sixth.
                std::int64_t micro = given.nFraction;
                const int digits = given.nFractionDigits;
                if (digits > 6) {
                    const std::int64_t p = PowerOfTen(digits - 6);
                    if (micro % p != 0) {
                        return false;
                    }
                    micro /= p;
                } else {
                    micro *= PowerOfTen(6 - digits);
                }
                // Both sides in microseconds of the day: 43200 s with no decimals is 43200e6, and
                // 50000000 units times 864 is the same.
                return given.nSecondOfDay * std::int64_t{1000000} + micro == held.nFraction * 864;
            }
        }
        // The fallback compares both epochs as text with trailing zeros removed, so "…50" and "…5"
        // count as the same instant.
        const std::string a = elementtext::Epoch(given);
        const std::string b = elementtext::Epoch(held);
        return a.substr(0, a.find_last_not_of('0') + 1) == b.substr(0, b.find_last_not_of('0') + 1);
    }

    bool Write(const tlewriter::SOptions& options);

private:
    const SElements& m_in;
    tlewriter::STle& m_tle;
};

// Column 69 is the last decimal digit of the sum of tlefields::ChecksumValue over the 68 columns
// before it.
void AppendChecksum(std::string& line) {
    int sum = 0;
    for (char c : line) {
        sum += tlefields::ChecksumValue(c);
    }
    line += static_cast<char>('0' + sum % 10);
}

// Fields are built in column order, so roundings and notes are listed in the order the lines hold
// them. The first helper to fail has already set the refusal.
bool CWriter::Write(const tlewriter::SOptions& options) {
    using tlewriter::ERefusal;
    SElements& w = m_tle.written;
    std::string catalog;
    if (!Catalog(options, catalog)) {
        return false;
    }
    // A TLE's classification column holds only U, C or S.
    if (m_in.cClassification != 'U' && m_in.cClassification != 'C' && m_in.cClassification != 'S') {
        return Refuse(ERefusal::Unwritable, std::string("CLASSIFICATION_TYPE ") +
                                                m_in.cClassification +
                                                " cannot be written in a TLE (U, C or S)");
    }
    // The type is written as the single character '0' plus its value.
    if (m_in.nEphemerisType < 0 || m_in.nEphemerisType > 9) {
        return Refuse(ERefusal::Unwritable, "EPHEMERIS_TYPE " +
                                                std::to_string(m_in.nEphemerisType) +
                                                " cannot be written in a TLE's one column");
    }
    std::string epoch;
    std::string ndot;
    std::string nddot;
    std::string drag;
    // An SGP4-XP set carries its own drag and radiation terms in those two fields.
    const bool xp = m_in.nEphemerisType == SElements::kSgp4Xp;
    // second and third name fields of the written copy, which still hold the given values.
    // Exponential reads each one by value before it stores the rounded value back in the same
    // place.
    double& second = xp ? w.dAgom : w.dMeanMotionDDot;
    double& third = xp ? w.dBterm : w.dBstar;
    // Short-circuits: a refused epoch skips the derivative and drag fields.
    if (!Epoch(epoch) ||
        !Fixed("MEAN_MOTION_DOT", m_in.dMeanMotionDot, 8, 10, 1, w.dMeanMotionDot, ndot, true) ||
        !Exponential(xp ? "AGOM" : "MEAN_MOTION_DDOT", second, second, nddot) ||
        !Exponential(xp ? "BTERM" : "BSTAR", third, third, drag)) {
        return false;
    }
    std::int64_t elset = m_in.nElementSetNumber;
    // An element set number that is not given is written as 0; otherwise only 0 to 9999 fit the
    // four columns.
    if (elset == SElements::kNotGiven) {
        elset = 0;
    } else if (elset < 0 || elset > 9999) {
        return Refuse(ERefusal::Unwritable, "ELEMENT_SET_NO " + std::to_string(elset) +
                                                " cannot be written in a TLE (0 to 9999)");
    }
    w.nElementSetNumber = elset;

    std::string& line1 = m_tle.strLine1;
    line1 = "1 " + catalog + m_in.cClassification + ' ' + Designator() + ' ' + epoch + ' ' + ndot +
            ' ' + nddot + ' ' + drag + ' ' + static_cast<char>('0' + m_in.nEphemerisType) + ' ';
    AppendNumber(line1, elset, 4, ' ');
    AppendChecksum(line1);

    // Angles as a TLE writes them: 0 to 360 (OMM allows -360 up to 360), the inclination
    // 0 to 180.
    const auto angle = [](double a) { return a < 0 ? a + 360 : a; };
    std::string inclination;
    std::string raan;
    std::string eccentricity;
    std::string argPerigee;
    std::string meanAnomaly;
    std::string meanMotion;
    // A negative inclination stops here without calling Fixed. The 180.00005 and 360.00005 limits
    // let exactly 180.0000 and 360.0000 through.
    if (m_in.dInclination < 0 ||
        !Fixed("INCLINATION", m_in.dInclination, 4, 8, 180.00005, w.dInclination, inclination) ||
        !Fixed("RA_OF_ASC_NODE", angle(m_in.dRaan), 4, 8, 360.00005, w.dRaan, raan) ||
        !Fixed("ARG_OF_PERICENTER", angle(m_in.dArgPerigee), 4, 8, 360.00005, w.dArgPerigee,
               argPerigee) ||
        !Fixed("MEAN_ANOMALY", angle(m_in.dMeanAnomaly), 4, 8, 360.00005, w.dMeanAnomaly,
               meanAnomaly) ||
        !Fixed("MEAN_MOTION", m_in.dMeanMotion, 8, 11, 100, w.dMeanMotion, meanMotion)) {
        // Fixed sets a refusal whenever it fails, so a refusal still None means only the
        // negative-inclination test stopped the chain.
        if (m_tle.refusal == ERefusal::None) {
            return Refuse(ERefusal::Unwritable, "INCLINATION " +
                                                    elementtext::Number(m_in.dInclination) +
                                                    " cannot be written in a TLE (0 to 180)");
        }
        return false;
    }
    // An angle given below zero is the same angle a turn later.
    const auto turn = [&](const char* keyword, double given, double written) {
        if (given < 0) {
            m_tle.notes.push_back(std::string(keyword) + " " + elementtext::Number(given) +
                                  " written as " + elementtext::Number(written));
        }
    };
    turn("RA_OF_ASC_NODE", m_in.dRaan, w.dRaan);
    turn("ARG_OF_PERICENTER", m_in.dArgPerigee, w.dArgPerigee);
    turn("MEAN_ANOMALY", m_in.dMeanAnomaly, w.dMeanAnomaly);

    // Seven digits after an assumed point: 0.0001234 gives 1234, written "0001234".
    const long long ecc = std::llround(m_in.dEccentricity * 1e7);
    // Values that round to 1 or above are refused: 0.99999996 gives 10000000.
    if (m_in.dEccentricity < 0 || ecc > 9999999) {
        return Refuse(ERefusal::Unwritable, "ECCENTRICITY " +
                                                elementtext::Number(m_in.dEccentricity) +
                                                " cannot be written in a TLE (below 1)");
    }
    AppendNumber(eccentricity, ecc, 7);
    w.dEccentricity = ReadBack("0." + eccentricity);
    Rounded("ECCENTRICITY", m_in.dEccentricity, w.dEccentricity);
    // Checked on the rounded value: a mean motion that rounds to zero at 8 decimals, or any
    // negative one that Fixed let through, is refused.
    if (w.dMeanMotion <= 0) {
        return Refuse(ERefusal::Unwritable, "MEAN_MOTION " + elementtext::Number(m_in.dMeanMotion) +
                                                " cannot be written in a TLE (above zero)");
    }

    std::int64_t revolution = m_in.nRevolutionNumber;
    if (revolution == SElements::kNotGiven) {
        revolution = 0;
    } else if (revolution < 0) {
        return Refuse(ERefusal::Unwritable, "REV_AT_EPOCH " + std::to_string(revolution) +
                                                " cannot be written in a TLE (0 to 99999)");
    } else if (revolution > 99999) {
        // Catalogs count on modulo 100000 in the five columns.
        m_tle.notes.push_back("REV_AT_EPOCH " + std::to_string(revolution) + " written as " +
                              std::to_string(revolution % 100000) + ", its last five digits");
        // 123456 is written as 23456, with a note.
        revolution %= 100000;
    }
    w.nRevolutionNumber = revolution;

    std::string& line2 = m_tle.strLine2;
    line2 = "2 " + catalog + ' ' + inclination + ' ' + raan + ' ' + eccentricity + ' ' +
            argPerigee + ' ' + meanAnomaly + ' ' + meanMotion;
    AppendNumber(line2, revolution, 5, ' ');
    AppendChecksum(line2);

    // The name line as the set gives it, control characters (an OMM's text may hold a line
    // break) as blanks and none at its end; an OMM's UNKNOWN, the standard's word for
    // no name, is a set without a name line.
    std::string name = m_in.strName;
    for (char& c : name) {
        // Every byte below 0x20, and DEL, becomes a blank; bytes of 0x80 and above pass through
        // unchanged.
        c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
    }
    // An all-blank name gives npos + 1 = 0 here, so the whole name is erased and there is no name
    // line.
    name.erase(name.find_last_not_of(' ') + 1);
    if (name == "UNKNOWN") {
        name.clear();
    }
    // A name line that begins as an element line would be read as one, not as the name.
    if (tlefields::BeginsElementLine(name, '1') || tlefields::BeginsElementLine(name, '2')) {
        m_tle.notes.push_back("OBJECT_NAME '" + name +
                              "' begins as an element line does: written without a name line");
        name.clear();
    }
    // The same name goes into the result and into the written set, so the written set matches what
    // a reader of the text gets.
    m_tle.strName = name;
    w.strName = name;
    return true;
}

} // namespace

namespace tlewriter {

// Ties the header's Alpha-5 limit to the catalog rules' largest number.
static_assert(kMaxAlpha5 == tlecatalog::kMost);

std::string CatalogField(std::int64_t number) {
    std::string field;
    const char letter = tlecatalog::Alpha5Letter(number);
    // A number Alpha5Letter gives no letter for is written as five zero-padded digits.
    if (letter == '\0') {
        AppendNumber(field, number, tlefields::kCatalogWidth);
    } else {
        field += letter;
        // The letter takes the first column, and the last four digits follow: 123456 gives its
        // letter then "3456".
        AppendNumber(field, number % 10000, tlefields::kCatalogWidth - 1);
    }
    return field;
}

bool Write(const SElements& elements, const SOptions& options, STle& tle) {
    CWriter writer(elements, tle);
    if (!writer.Write(options)) {
        // Only the three lines are emptied on a refusal. The written set, roundings and notes keep
        // what the run had reached.
        tle.strName.clear();
        tle.strLine1.clear();
        tle.strLine2.clear();
        return false;
    }
    return true;
}

std::string Text(const STle& tle) {
    std::string text;
    AppendText(tle, text);
    return text;
}

void AppendText(const STle& tle, std::string& out) {
    // An empty name writes no name line, so the text is two lines instead of three.
    if (!tle.strName.empty()) {
        out += tle.strName;
        out += '\n';
    }
    out += tle.strLine1;
    out += '\n';
    out += tle.strLine2;
    out += '\n';
}

} // namespace tlewriter
