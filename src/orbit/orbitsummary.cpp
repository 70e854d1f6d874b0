/*
 * Turns a set's elements into a summary: the epoch as whole microseconds, the orbit's size, period
 * and heights from a model built on the elements, and a trial that propagates a second model at
 * each hour of a week and keeps the first failure. Describe fills in the figures alone, and
 * Summarize calls it and then runs the trial, so an accepted set's model is built twice. Times
 * pass between microseconds and ISO 8601 text through the calendar's day counts.
 */
#include "orbit/orbitsummary.h"

#include "elements/calendar.h"
#include "elements/elements.h"
#include "orbit/orbitmodel.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr std::int64_t kMicrosecondsPerDay = 86400000000;

} // namespace

namespace orbitsummary {

std::int64_t EpochMicroseconds(const SElements& e) {
    return elements::Microseconds(e.epoch);
}

std::string IsoTime(std::int64_t microseconds) {
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder and the
    // step below borrows a day: -1 microsecond becomes day -1 with rest 86399999999, printed as
    // 23:59:59.999999.
    std::int64_t days = microseconds / kMicrosecondsPerDay;
    std::int64_t rest = microseconds % kMicrosecondsPerDay;
    if (rest < 0) {
        rest += kMicrosecondsPerDay;
        --days;
    }
    const calendar::SDate date = calendar::CivilFromDays(days);
    const std::int64_t seconds = rest / 1000000;
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02d.%06dZ", date.year, date.month,
                  date.day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60), static_cast<int>(rest % 1000000));
    return text;
}

bool ReadIsoTime(const std::string& text, std::int64_t& microseconds) {
    // Each field its digits and nothing else: no sign, no blank.
    const auto digits = [&text](std::size_t at, std::size_t count, int& value) {
        value = 0;
        for (std::size_t k = at; k < at + count; ++k) {
            if (k >= text.size() || !std::isdigit(static_cast<unsigned char>(text[k]))) {
                return false;
            }
            value = value * 10 + (text[k] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || !digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) ||
        !digits(11, 2, hour) || !digits(14, 2, minute)) {
        return false;
    }
    std::size_t at = 16;
    std::int64_t fraction = 0;
    if (at < text.size() && text[at] == ':') {
        if (!digits(at + 1, 2, second)) {
            return false;
        }
        at += 3;
        if (at < text.size() && text[at] == '.') {
            ++at;
            // The first fraction digit is worth 100000 microseconds, and once scale reaches 0 any
            // further digit adds nothing, so ".1234567" gives 123456.
            std::int64_t scale = 100000;
            const std::size_t first = at;
            for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
                fraction += (text[at] - '0') * scale;
                scale /= 10;
            }
            if (at == first) {
                return false;
            }
        }
    }
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    }
    if (at != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    // A day past its month's end lands in the next month, so converting the day count back shows a
    // different month.
    const long long days =
        calendar::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const calendar::SDate back = calendar::CivilFromDays(days);
    if (back.month != static_cast<unsigned>(month)) {
        return false; // 31 April and such
    }
    microseconds =
        days * kMicrosecondsPerDay + ((hour * 60LL + minute) * 60 + second) * 1000000 + fraction;
    return true;
}

double AgeDays(const SOrbitSummary& summary, std::int64_t nowMicroseconds) {
    return static_cast<double>(nowMicroseconds - summary.epochMicroseconds) /
           static_cast<double>(kMicrosecondsPerDay);
}

SOrbitSummary Describe(const SElements& elements) {
    SOrbitSummary s;
    s.epochMicroseconds = EpochMicroseconds(elements);
    // For a refused model the figures stay zero, and the trial is marked failed at minute 0 with
    // the refusal itself.
    const COrbitModel model(elements);
    if (model.IsRefused()) {
        s.refusal = model.Refusal();
        s.trial = {false, s.refusal, 0};
        return s;
    }
    s.semiMajorAxisKm = model.SemiMajorAxisKm();
    // With the mean motion in revolutions a day, 15.5 gives 92.9 minutes; the semi-major axis
    // instead comes from the model's J2-corrected value.
    s.periodMinutes = 1440.0 / elements.dMeanMotion;
    s.perigeeKm = model.PerigeeHeightKm();
    s.apogeeKm = model.ApogeeHeightKm();
    return s;
}

std::vector<double> TrialTimes() {
    std::vector<double> times;
    // 0, 60, up to 10080: 169 times, and the last is exactly 7 days because multiples of 60 add
    // exactly in double.
    for (double t = 0; t <= kTrialMinutes; t += kTrialStep) {
        times.push_back(t);
    }
    return times;
}

SOrbitSummary Summarize(const SElements& elements) {
    SOrbitSummary s = Describe(elements);
    if (s.refusal.code != EOrbitError::None) {
        return s;
    }
    // Describe's model was local to it, so a new one is built here; Propagate is not const.
    COrbitModel model(elements);
    for (const double t : TrialTimes()) {
        SOrbitState state;
        // Only the first failing time is kept; when every time succeeds, trial keeps its default
        // ok.
        if (model.Propagate(t, state) != EOrbitError::None) {
            s.trial = {false, model.LastError(), t};
            break;
        }
    }
    return s;
}

} // namespace orbitsummary
