#include "check/orbitjsonwriter.h"

#include "elements/elements.h"
#include "orbit/orbitmodel.h"
#include "orbit/orbitsummary.h"

#include <nlohmann/json.hpp>

namespace {

std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

COrbitJsonWriter::COrbitJsonWriter(std::int64_t nowMicroseconds)
    : m_nNowMicroseconds(nowMicroseconds) {}

nlohmann::ordered_json COrbitJsonWriter::Summary(const SElements& e, const SOrbitSummary& s) const {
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
    out.back() = ',';
    out += "\"states\":[";
    m_bFirstState = true;
}

void COrbitJsonWriter::AddState(std::string& out, double minutes, const SOrbitState& s) {
    out += m_bFirstState ? "" : ",";
    out += Dump(
        {{"minutes", minutes}, {"r", {s.r[0], s.r[1], s.r[2]}}, {"v", {s.v[0], s.v[1], s.v[2]}}});
    m_bFirstState = false;
}

void COrbitJsonWriter::EndStates(std::string& out, const SOrbitSet&, const SOrbitStop* stop) const {
    out += "],\"error\":";
    out += stop != nullptr ? Dump({{"code", static_cast<int>(stop->error.code)},
                                   {"minutes", stop->minutes},
                                   {"message", orbiterror::Message(stop->error)}})
                           : "null";
    out += "}\n";
}
