#include "check/orbitreport.h"

#include "check/fixedtext.h"

#include "orbit/orbitmodel.h"
#include "orbit/orbitsummary.h"
#include "orbit/orbitwords.h"
#include "rules/tleelements.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// A decimal number as written on a command line: an optional sign, digits, a point; no
// exponent, no "inf" or "nan".
bool ReadMinutes(std::string_view text, double& value) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
        digits.find_first_of("0123456789") == std::string_view::npos ||
        digits.find('.') != digits.rfind('.')) {
        return false;
    }
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) {
        return false;
    }
    if (text.front() == '-') {
        value = -value;
    }
    return true;
}

// Minutes in plain decimal, as short as they read back exactly ("120", "100000", "0.0001"),
// the form the range itself is given in. Times are within 1e8 minutes of the epoch; a
// tiny one still needs some 330 digits.
constexpr int kMinutesChars = 400;

char* WriteMinutes(char* p, double t) {
    return std::to_chars(p, p + kMinutesChars, t == 0.0 ? 0.0 : t, std::chars_format::fixed).ptr;
}

std::string Minutes(double t) {
    char text[kMinutesChars];
    return {text, WriteMinutes(text, t)};
}

// A state's line: the catalog number (at most 20 characters), a blank, the minutes, six
// numbers and the line's end.
constexpr int kMaxLine = 20 + 1 + kMinutesChars + 6 * fixedtext::kMaxChars + 1;

// When the trial stopped, in words: "at the epoch", "2 hours after the epoch".
std::string WhenAfterEpoch(double minutes) {
    if (minutes == 0.0) {
        return "at the epoch";
    }
    const auto hours = static_cast<long long>(minutes / 60.0);
    return std::to_string(hours) + (hours == 1 ? " hour" : " hours") + " after the epoch";
}

// The set as a warning names it: its name without the trailing blanks, and its catalog
// number ("ISS (ZARYA) 25544", "catalog 25544" without a name, "catalog -" where the
// field is faulty).
std::string SetName(std::string_view name, long long catalog) {
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
        name.remove_suffix(1);
    }
    const std::string number = catalog >= 0 ? std::to_string(catalog) : "-";
    return name.empty() ? "catalog " + number : std::string(name) + " " + number;
}

// A number with that many decimals.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

namespace orbitreport {

bool ParseRange(const std::string& text, SEphemerisRange& range, std::string& why) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos || text.find(':', second + 1) != std::string::npos) {
        why = "wants START:STOP:STEP in minutes";
        return false;
    }
    const std::string_view view = text;
    SEphemerisRange r;
    if (!ReadMinutes(view.substr(0, first), r.start) ||
        !ReadMinutes(view.substr(first + 1, second - first - 1), r.stop) ||
        !ReadMinutes(view.substr(second + 1), r.step)) {
        why = "wants START:STOP:STEP as decimal numbers of minutes";
        return false;
    }
    if (!(r.step > 0.0)) {
        why = "wants a STEP above 0";
        return false;
    }
    if (r.stop < r.start) {
        why = "wants a STOP not before START";
        return false;
    }
    if (std::fabs(r.start) > kMaxMinutes || std::fabs(r.stop) > kMaxMinutes) {
        why = "wants times within 100000000 minutes of the epoch";
        return false;
    }
    if (StateCount(r) > static_cast<double>(kMaxStates)) {
        why = "wants at most 1000000 states per set";
        return false;
    }
    range = r;
    return true;
}

namespace {

// The whole steps from START, and whether STOP comes after the last of them. Steps that
// land within a billionth of a step of STOP count as landing on it.
struct SSteps {
    double whole;
    bool stopAfter;
};

SSteps Steps(const SEphemerisRange& range) {
    const double span = (range.stop - range.start) / range.step;
    const double whole = std::floor(span + 1e-9);
    return {whole, span - whole > 1e-9};
}

} // namespace

double StateCount(const SEphemerisRange& range) {
    const SSteps steps = Steps(range);
    return steps.whole + 1.0 + (steps.stopAfter ? 1.0 : 0.0);
}

std::vector<double> Times(const SEphemerisRange& range) {
    const SSteps steps = Steps(range);
    const auto whole = static_cast<std::uint64_t>(steps.whole);
    std::vector<double> times;
    times.reserve(whole + 2);
    for (std::uint64_t k = 0; k <= whole; ++k) {
        times.push_back(range.start + static_cast<double>(k) * range.step);
    }
    if (steps.stopAfter) {
        times.push_back(range.stop);
    } else {
        times.back() = range.stop;
    }
    return times;
}

} // namespace orbitreport

COrbitReport::COrbitReport(const SOrbitOptions& options, bool json, bool quiet)
    : m_options(options), m_bJson(json), m_bQuiet(quiet) {
    if (m_options.ephemeris) {
        m_times = orbitreport::Times(m_options.range);
    }
}

void COrbitReport::PrepareBlock(const char* data, const SScanResult& result,
                                std::uint64_t firstLine) {
    m_nBlockFirstLine = firstLine;
    if (m_options.summary) {
        if (m_pReady != nullptr) {
            std::swap(m_trials, *m_pReady);
        } else {
            m_trials.Run(data, result);
        }
    }
    m_pReady = nullptr;
}

SOrbitSummary COrbitReport::Summary(const SElements& elements, std::uint64_t line1Number) {
    SOrbitTrial trial;
    if (line1Number < m_nBlockFirstLine || !m_trials.Find(line1Number - m_nBlockFirstLine, trial)) {
        return orbitsummary::Summarize(elements);
    }
    SOrbitSummary s = orbitsummary::Describe(elements);
    s.trial = trial;
    return s;
}

nlohmann::ordered_json COrbitReport::SummaryJson(std::string_view line1, std::string_view line2,
                                                 std::uint64_t line1Number) {
    SElements e;
    if (!tleelements::Read(line1, line2, e)) {
        return nullptr;
    }
    return SummaryJson(e, Summary(e, line1Number));
}

nlohmann::ordered_json COrbitReport::SummaryJson(const SElements& e) {
    m_trials = {}; // no block's trials: this set's own
    return SummaryJson(e, orbitsummary::Summarize(e));
}

nlohmann::ordered_json COrbitReport::SummaryJson(const SElements& e, const SOrbitSummary& s) {
    const bool refused = s.IsRefused();
    const auto derived = [refused](double value) {
        return refused ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(value);
    };
    nlohmann::ordered_json j;
    j["epoch"] = orbitsummary::IsoTime(s.epochMicroseconds);
    j["mean_motion"] = e.dMeanMotion;
    j["eccentricity"] = e.dEccentricity;
    j["inclination"] = e.dInclination;
    j["raan"] = e.dRaan;
    j["arg_perigee"] = e.dArgPerigee;
    j["mean_anomaly"] = e.dMeanAnomaly;
    j["bstar"] = e.dBstar;
    j["semi_major_axis"] = derived(s.semiMajorAxisKm);
    j["period"] = derived(s.periodMinutes);
    j["perigee"] = derived(s.perigeeKm);
    j["apogee"] = derived(s.apogeeKm);
    j["age_days"] = orbitsummary::AgeDays(s, m_options.nowMicroseconds);
    m_nLowPerigees += !refused && s.perigeeKm < orbitsummary::kLowPerigeeKm ? 1 : 0;
    if (s.trial.ok) {
        j["sgp4"] = {{"ok", true}};
    } else {
        // Refused elements have no time at which the model stopped.
        ++m_nTrialsStopped;
        j["sgp4"] = {{"code", static_cast<int>(s.trial.error.code)},
                     {"minutes", derived(s.trial.minutes)},
                     {"message", orbiterror::Message(s.trial.error)}};
    }
    return j;
}

void COrbitReport::AddSummaryText(std::string& out, std::string_view source,
                                  std::uint64_t line1Number, const SElements& e,
                                  const std::string& setName) {
    const SOrbitSummary s = Summary(e, line1Number);
    const std::string where = std::string(source) + ":" + std::to_string(line1Number) + ":1: ";
    const bool low = !s.IsRefused() && s.perigeeKm < orbitsummary::kLowPerigeeKm;
    m_nTrialsStopped += s.trial.ok ? 0 : 1;
    m_nLowPerigees += low ? 1 : 0;
    if (m_bQuiet) {
        return;
    }
    // One line per set: what a reader wants to know of its orbit, then the trial.
    out += where + "orbit: " + setName + ": ";
    if (!s.IsRefused()) {
        out += Fixed(s.periodMinutes, 1) + " min, " + orbitwords::Kilometres(s.perigeeKm) + " x " +
               orbitwords::Kilometres(s.apogeeKm) + " km, " + Fixed(e.dInclination, 2) + " deg, ";
    }
    out += orbitwords::Age(orbitsummary::AgeDays(s, m_options.nowMicroseconds)) + ", " +
           orbitwords::Trial(s, m_options.nowMicroseconds) + "\n";
    if (s.IsRefused()) {
        out += where + "warning: " + setName +
               ": the orbit model takes no orbit from the set: " + orbiterror::Message(s.refusal) +
               orbiterror::CodeText(s.refusal.code) + "\n";
    } else if (!s.trial.ok) {
        out += where + "warning: " + setName + ": the orbit stops " +
               WhenAfterEpoch(s.trial.minutes) + ": " + orbiterror::Message(s.trial.error) +
               orbiterror::CodeText(s.trial.error.code) + "\n";
    }
    if (low) {
        char note[96];
        if (s.perigeeKm < 0) {
            std::snprintf(note, sizeof note, "%.0f km below the surface", -s.perigeeKm);
        } else {
            std::snprintf(note, sizeof note, "%.0f km above the surface, below %.0f km",
                          s.perigeeKm, orbitsummary::kLowPerigeeKm);
        }
        out += where + "note: " + setName + ": the perigee is " + note + " at the epoch\n";
    }
}

bool COrbitReport::AddSet(std::string& out, std::string_view source, std::uint64_t line1Number,
                          std::string_view line1, std::string_view line2, std::string_view name,
                          long long catalog, long long noradCatId) {
    SElements elements;
    if (!tleelements::Read(line1, line2, elements)) {
        return true;
    }
    elements.nCatalogNumber = catalog;
    return AddElements(out, source, line1Number, elements, name, "tle", noradCatId);
}

bool COrbitReport::AddSet(std::string& out, std::string_view source, std::uint64_t lineNumber,
                          const SElements& elements, std::string_view name, std::string_view format,
                          long long noradCatId) {
    m_trials = {}; // no block's trials: this set's own
    return AddElements(out, source, lineNumber, elements, name, format, noradCatId);
}

bool COrbitReport::AddElements(std::string& out, std::string_view source, std::uint64_t line1Number,
                               const SElements& elements, std::string_view name,
                               std::string_view format, long long noradCatId) {
    const long long catalog = elements.nCatalogNumber;
    if (m_options.summary && !m_bJson) {
        AddSummaryText(out, source, line1Number, elements, SetName(name, catalog));
    }
    if (!m_options.ephemeris) {
        return true;
    }
    COrbitModel model(elements);
    const std::string catalogText = catalog >= 0 ? std::to_string(catalog) : "-";
    if (m_bJson) {
        // The record is written as it goes, state by state: its head without the closing
        // brace, the states, then the error after them.
        nlohmann::ordered_json head;
        head["type"] = "ephemeris";
        head["format"] = std::string(format);
        head["norad_cat_id"] = noradCatId >= 0 ? nlohmann::ordered_json(noradCatId) : nullptr;
        head["line1"] = line1Number;
        head["catalog"] = catalog >= 0 ? nlohmann::ordered_json(catalog) : nullptr;
        out += Dump(head);
        out.back() = ',';
        out += "\"states\":[";
    }
    double stopTime = 0;
    bool stopped = false;
    bool first = true;
    for (const double t : m_times) {
        SOrbitState s{};
        if (model.Propagate(t, s) != EOrbitError::None) {
            stopTime = t;
            stopped = true;
            break;
        }
        if (m_bJson) {
            out += first ? "" : ",";
            out += Dump(
                {{"minutes", t}, {"r", {s.r[0], s.r[1], s.r[2]}}, {"v", {s.v[0], s.v[1], s.v[2]}}});
        } else {
            // The line is made in place and appended once.
            char line[kMaxLine];
            char* p = std::copy(catalogText.begin(), catalogText.end(), line);
            *p++ = ' ';
            p = WriteMinutes(p, t);
            for (int i = 0; i < 3; ++i) {
                p = fixedtext::WriteFixed(p, s.r[i], 8);
            }
            for (int i = 0; i < 3; ++i) {
                p = fixedtext::WriteFixed(p, s.v[i], 9);
            }
            *p++ = '\n';
            out.append(line, p);
        }
        first = false;
        if (m_flush && !m_flush(out)) {
            return false;
        }
    }
    const SOrbitError& error = model.LastError();
    const std::string message = stopped ? orbiterror::Message(error) : std::string();
    m_nStopped += stopped ? 1 : 0;
    if (m_bJson) {
        out += "],\"error\":";
        out += stopped ? Dump({{"code", static_cast<int>(error.code)},
                               {"minutes", stopTime},
                               {"message", message}})
                       : "null";
        out += "}\n";
    } else if (stopped && !m_bQuiet) {
        out += std::string(source) + ":" + std::to_string(line1Number) +
               ":1: error: the orbit stops at " + Minutes(stopTime) + " minutes: " + message +
               orbiterror::CodeText(error.code) + "\n";
    }
    return true;
}
