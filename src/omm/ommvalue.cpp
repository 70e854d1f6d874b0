/*
 * Reads the value syntaxes of OMM keywords from exact text with no blanks around it: integers,
 * decimal numbers, epochs and designators. ReadNumber leaves the number itself to
 * decimalreader::Read and only sorts its outcome. ReadEpoch checks the shape of the whole text
 * first and the calendar after, so a well-formed impossible date is told apart from malformed
 * text.
 */
#include "omm/ommvalue.h"

#include "elements/decimalreader.h"

namespace {

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// `count` digits at `at` as a number; false when any is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        if (!IsDigit(text[k])) {
            return false;
        }
        value = value * 10 + (text[k] - '0');
    }
    return true;
}

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

namespace ommvalue {

bool ReadInteger(std::string_view text, std::int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // At most 18 digits keep v below 10^18, under the int64 maximum, so the loop cannot overflow.
    // A sign with no digits fails. Example: "-0042" gives -42.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    std::int64_t v = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

ENumber ReadNumber(std::string_view text, double& value) {
    decimalreader::SForm form;
    double read = 0;
    switch (decimalreader::Read(text, true, read, form)) {
    case decimalreader::EDecimal::Bad:
        return ENumber::Bad;
    case decimalreader::EDecimal::Overflow:
        return ENumber::OutOfRange;
    case decimalreader::EDecimal::Underflow: // as good as zero
    case decimalreader::EDecimal::Good:
        break;
    }
    value = read;
    // Example: ".5" and "5." are BarePoint, while "0.5" is Plain; a number with no point at all is
    // Plain too.
    return form.point && (form.before == 0 || form.after == 0) ? ENumber::BarePoint
                                                               : ENumber::Plain;
}

EEpoch ReadEpoch(std::string_view text, SEpoch& epoch, bool& dropped) {
    dropped = false;
    int year = 0;
    if (!Digits(text, 0, 4, year) || text.size() < 5 || text[4] != '-') {
        return EEpoch::Bad;
    }
    int dayOfYear = 0;
    std::size_t at = 0;
    // valid carries any calendar fault to the end, so a bad date is reported only after the whole
    // text has proved well formed.
    bool valid = true;
    int month = 0;
    int day = 0;
    // The two forms part at index 7: "2024-03-01" has a dash there, "2024-061" a digit.
    if (text.size() > 7 && text[7] == '-') {
        // YYYY-MM-DD
        if (!Digits(text, 5, 2, month) || !Digits(text, 8, 2, day)) {
            return EEpoch::Bad;
        }
        at = 10;
        // The days before each month of a common year, and its length.
        constexpr int kBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        // month is range-checked before it indexes kBefore. Example: 2024-03-01 in a leap year
        // gives 59 + 1 + 1 = 61, and 2024-02-29 passes because February gains a day, giving day
        // 60.
        valid = month >= 1 && month <= 12 && day >= 1;
        if (valid) {
            const int leap = IsLeapYear(year) && month > 2 ? 1 : 0;
            const int february = IsLeapYear(year) && month == 2 ? 1 : 0;
            valid = day <= kBefore[month] - kBefore[month - 1] + february;
            dayOfYear = kBefore[month - 1] + day + leap;
        }
    } else {
        // YYYY-DDD
        if (!Digits(text, 5, 3, dayOfYear)) {
            return EEpoch::Bad;
        }
        at = 8;
        valid = dayOfYear >= 1 && dayOfYear <= (IsLeapYear(year) ? 366 : 365);
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Fixed offsets from at: 'T', hh, ':' at +3, mm, ':' at +6, ss ending at +9. Each separator
    // test first checks that its index is inside the text.
    if (at >= text.size() || text[at] != 'T' || !Digits(text, at + 1, 2, hour) ||
        at + 3 >= text.size() || text[at + 3] != ':' || !Digits(text, at + 4, 2, minute) ||
        at + 6 >= text.size() || text[at + 6] != ':' || !Digits(text, at + 7, 2, second)) {
        return EEpoch::Bad;
    }
    at += 9;
    std::int64_t fraction = 0;
    int digits = 0;
    if (at < text.size() && text[at] == '.') {
        const std::size_t first = ++at;
        for (; at < text.size() && IsDigit(text[at]); ++at) {
            if (digits < SEpoch::kMaxFractionDigits) {
                fraction = fraction * 10 + (text[at] - '0');
                ++digits;
            } else {
                // Digits past the kept precision set dropped only when nonzero, so trailing zeros
                // vanish without a word. A point with no digit after it is Bad.
                dropped = dropped || text[at] != '0';
            }
        }
        if (at == first) {
            return EEpoch::Bad;
        }
    }
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    }
    if (at != text.size()) {
        return EEpoch::Bad;
    }
    // A leap second (60) is a time of UTC; nothing later is.
    valid = valid && hour <= 23 && minute <= 59 && second <= 60;
    if (!valid) {
        return EEpoch::NoSuchDate;
    }
    // epoch is written only on Good; any other result leaves the caller's record as it was.
    epoch = {};
    epoch.nYear = year;
    epoch.nDayOfYear = dayOfYear;
    epoch.bClock = true;
    epoch.nSecondOfDay = (hour * 60 + minute) * 60 + second;
    epoch.nFraction = fraction;
    epoch.nFractionDigits = digits;
    return EEpoch::Good;
}

bool IsDesignator(std::string_view text) {
    // Length 9 to 11 with a dash at index 4: digits at 0 to 3 and 5 to 7, capitals from 8 on, as
    // in "2000-001AB".
    if (text.size() < 9 || text.size() > 11 || text[4] != '-') {
        return false;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (k == 4) {
            continue;
        }
        if (k < 8 ? !IsDigit(c) : !(c >= 'A' && c <= 'Z')) {
            return false;
        }
    }
    return true;
}

} // namespace ommvalue
