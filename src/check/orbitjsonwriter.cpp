/*
 * Writes the JSON report's orbit parts. Summary builds one object per set from its elements and
 * derived values. An ephemeris record is streamed as BeginStates, then any mix of AddState and
 * AddWrittenStates, then EndStates, with m_bFirstState placing commas only between states. States
 * go straight into a character buffer with the library's own number formatting, so they read the
 * same as objects it dumps whole.
 */
#include "check/orbitjsonwriter.h"

#include "elements/elements.h"
#include "orbit/orbitmodel.h"
#include "orbit/orbitsummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

std::string Dump(const nlohmann::ordered_json& j) {
    // Compact output, with invalid UTF-8 replaced instead of making the library throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A number as the JSON library writes it: the shortest text that reads back as the value,
// null where it is not finite.
char* WriteNumber(char* p, double value) {
    constexpr int kNumberChars = 40; // the library's own buffer takes 64; it writes at most 24
    if (!std::isfinite(value)) {
        return std::copy_n("null", 4, p);
    }
    // nlohmann::detail::to_chars is the routine dump itself uses for doubles, so these numbers
    // match those in objects the library writes.
    return nlohmann::detail::to_chars(p, p + kNumberChars, value);
}

char* WriteText(char* p, std::string_view text) {
    return std::copy(text.begin(), text.end(), p);
}

} // namespace

COrbitJsonWriter::COrbitJsonWriter(std::int64_t nowMicroseconds)
    : m_nNowMicroseconds(nowMicroseconds) {}

nlohmann::ordered_json COrbitJsonWriter::Summary(const SElements& e, const SOrbitSummary& s) const {
    const bool refused = s.IsRefused();
    // A refused set gets null for every value derived from the model, while its elements are
    // written as read.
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
    j["age_days"] = orbitsummary::AgeDays(s, m_nNowMicroseconds);
    if (s.trial.ok) {
        j["sgp4"] = {{"ok", true}};
    } else {
        // Refused elements have no time at which the model stopped.
        j["sgp4"] = {{"code", static_cast<int>(s.trial.error.code)},
                     {"minutes", derived(s.trial.minutes)},
                     {"message", orbiterror::Message(s.trial.error)}};
    }
    return j;
}

void COrbitJsonWriter::BeginStates(std::string& out, const SOrbitSet& set) {
    nlohmann::ordered_json head;
    head["type"] = "ephemeris";
    head["format"] = std::string(set.format);
    head["norad_cat_id"] = set.noradCatId >= 0 ? nlohmann::ordered_json(set.noradCatId) : nullptr;
    head["line1"] = set.lineNumber;
    head["catalog"] = set.catalog >= 0 ? nlohmann::ordered_json(set.catalog) : nullptr;
    out += Dump(head);
    // The dumped head ends in '}'; turning that into a comma keeps the object open, so the states
    // array becomes its last key, closed by EndStates.
    out.back() = ',';
    out += "\"states\":[";
    m_bFirstState = true;
}

char* COrbitJsonWriter::WriteState(char* p, double minutes, const SOrbitState& s) {
    // {"minutes":M,"r":[X,Y,Z],"v":[VX,VY,VZ]}, as the library writes such an object.
    static_assert(kMaxState >= 24 + 7 * 40);
    p = WriteNumber(WriteText(p, "{\"minutes\":"), minutes);
    p = WriteText(p, ",\"r\":[");
    for (int i = 0; i < 3; ++i) {
        // Before each number after the first, the ternary writes a comma, then passes the advanced
        // pointer to WriteNumber.
        p = WriteNumber(i == 0 ? p : WriteText(p, ","), s.r[i]);
    }
    p = WriteText(p, "],\"v\":[");
    for (int i = 0; i < 3; ++i) {
        p = WriteNumber(i == 0 ? p : WriteText(p, ","), s.v[i]);
    }
    return WriteText(p, "]}");
}

void COrbitJsonWriter::AddState(std::string& out, double minutes, const SOrbitState& s) {
    char text[kMaxState + 1];
    char* p = text;
    if (!m_bFirstState) {
        *p++ = ',';
    }
    // The buffer holds a leading comma plus the longest state; the text is appended from its start
    // up to the end WriteState returns.
    out.append(text, WriteState(p, minutes, s));
    m_bFirstState = false;
}

void COrbitJsonWriter::AddWrittenStates(std::string& out, std::string_view states) {
    if (!states.empty()) {
        // A block written by COrbitEphemerides starts without a comma, so one is added unless it
        // is the first in the record.
        out += m_bFirstState ? "" : ",";
        out += states;
        m_bFirstState = false;
    }
}

// A null stop gives "error":null; otherwise the object holds the code, the minutes reached and the
// message. Either way the record then ends with a newline.
void COrbitJsonWriter::EndStates(std::string& out, const SOrbitSet&, const SOrbitStop* stop) const {
    out += "],\"error\":";
    out += stop != nullptr ? Dump({{"code", static_cast<int>(stop->error.code)},
                                   {"minutes", stop->minutes},
                                   {"message", orbiterror::Message(stop->error)}})
                           : "null";
    out += "}\n";
}
