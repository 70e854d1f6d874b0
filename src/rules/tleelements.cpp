#include "rules/tleelements.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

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

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number as the fields write it: blanks around it, an optional sign, digits with
// at most one point (".00002182" has no digit before it). Nothing else: no exponent, no
// "inf", so a value is always finite.
bool ReadDecimal(std::string_view text, double& value) {
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int digits = 0;
    int points = 0;
    for (char c : text) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return false;
        }
    }
    if (digits == 0 || points > 1) {
        return false;
    }
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return false;
    }
    if (negative) {
        value = -value;
    }
    return true;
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

// A sign, five digits with an assumed point before them and a signed power of ten:
// " 12345-3" is 0.12345e-3. A blank exponent sign reads as '+'.
bool ReadExponential(std::string_view field, double& value) {
    const char sign = field[0];
    if (sign != ' ' && sign != '-' && sign != '+') {
        return false;
    }
    double mantissa = 0;
    if (!ReadAssumedPoint(Trimmed(field.substr(1, 5)), mantissa)) {
        return false;
    }
    const char expSign = field[6];
    const char expDigit = field[7];
    if ((expSign != ' ' && expSign != '-' && expSign != '+') || !IsDigit(expDigit)) {
        return false;
    }
    const int exponent = (expSign == '-' ? -1 : 1) * (expDigit - '0');
    value = (sign == '-' ? -mantissa : mantissa) * std::pow(10.0, exponent);
    return true;
}

bool ReadField(std::string_view line, int first, int last, double& value) {
    std::string_view field;
    return Columns(line, first, last, field) && ReadDecimal(field, value);
}

bool IsUnsigned(std::string_view text) {
    text = Trimmed(text);
    return !text.empty() && IsDigit(text.front());
}

// The epoch: a two-digit year and the day of the year with its fraction, both unsigned.
bool ReadEpoch(std::string_view line1, STleElements& elements) {
    std::string_view year;
    std::string_view day;
    double yy = 0;
    if (!Columns(line1, 19, 20, year) || !Columns(line1, 21, 32, day) || !IsUnsigned(year) ||
        !IsUnsigned(day) || !ReadDecimal(year, yy) ||
        Trimmed(year).find('.') != std::string_view::npos ||
        !ReadDecimal(day, elements.dEpochDay)) {
        return false;
    }
    const int twoDigits = static_cast<int>(yy);
    elements.nEpochYear = twoDigits < 57 ? 2000 + twoDigits : 1900 + twoDigits;
    // The whole days and the fraction's digits, kept exact for a time stamp.
    day = Trimmed(day);
    const std::size_t point = day.find('.');
    const std::string_view whole = day.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : day.substr(point + 1);
    elements.nEpochDayNumber = 0;
    for (char c : whole) {
        elements.nEpochDayNumber = elements.nEpochDayNumber * 10 + (c - '0');
    }
    elements.nEpochFraction = 0;
    elements.nEpochFractionDigits = static_cast<int>(fraction.size());
    for (char c : fraction) {
        elements.nEpochFraction = elements.nEpochFraction * 10 + (c - '0');
    }
    return true;
}

} // namespace

namespace tleelements {

bool Read(std::string_view line1, std::string_view line2, STleElements& elements) {
    STleElements read;
    std::string_view nddot;
    std::string_view bstar;
    std::string_view eccentricity;
    if (!ReadEpoch(line1, read) || !ReadField(line1, 34, 43, read.dMeanMotionDot) ||
        !Columns(line1, 45, 52, nddot) || !ReadExponential(nddot, read.dMeanMotionDDot) ||
        !Columns(line1, 54, 61, bstar) || !ReadExponential(bstar, read.dBstar) ||
        !ReadField(line2, 9, 16, read.dInclination) || !ReadField(line2, 18, 25, read.dRaan) ||
        !Columns(line2, 27, 33, eccentricity) ||
        !ReadAssumedPoint(eccentricity, read.dEccentricity) ||
        !ReadField(line2, 35, 42, read.dArgPerigee) ||
        !ReadField(line2, 44, 51, read.dMeanAnomaly) ||
        !ReadField(line2, 53, 63, read.dMeanMotion)) {
        return false;
    }
    read.cEphemerisType = line1.size() >= 63 ? line1[62] : ' ';
    elements = read;
    return true;
}

} // namespace tleelements
