#include "dialog/orbitline.h"

#include "orbit/orbitsummary.h"
#include "rules/tleelements.h"

#include <chrono>
#include <cmath>
#include <string>

namespace {

// Windows-1252, the dialog's character set.
constexpr const char* kDot = " \xB7 ";  // middle dot between the parts
constexpr const char* kTimes = "\xD7";  // multiplication sign
constexpr const char* kDegree = "\xB0"; // degree sign

CString Format(const char* pszFormat, double value) {
    CString str;
    str.Format(pszFormat, value);
    return str;
}

// Whole kilometres; a height that rounds to zero shows no minus sign.
CString Kilometres(double km) {
    const double whole = std::round(km);
    return Format("%.0f", whole == 0.0 ? 0.0 : whole);
}

// "2.3 days old", "412 days old"; a set made ahead of its epoch, as before a launch, says
// how far ahead.
CString Age(double days) {
    const double size = std::fabs(days);
    const CString strDays = Format(size < 100 ? "%.1f" : "%.0f", size);
    const char* pszUnit = strDays == "1.0" ? " day" : " days";
    const bool bAhead = days < 0 && strDays != "0.0";
    return bAhead ? "epoch in " + strDays + pszUnit : strDays + pszUnit + " old";
}

// When the trial stopped, short: "at the epoch", "2 h after the epoch".
CString When(double minutes) {
    if (minutes == 0.0) {
        return "at the epoch";
    }
    return Format("%.0f h after the epoch", std::floor(minutes / 60.0));
}

// Why, in a word or few: drag that drives the eccentricity below zero and a radius below
// the surface are both a decay to the reader. The tooltip gives the model's quantity.
const char* Why(const SOrbitError& error) {
    switch (error.code) {
    case EOrbitError::MeanEccentricity:
        return error.value < 0 ? "decays" : "no closed orbit";
    case EOrbitError::MeanMotion:
        return "mean motion falls to zero";
    case EOrbitError::PerturbedEccentricity:
        return "eccentricity out of range";
    case EOrbitError::SemiLatusRectum:
        return "semi-latus rectum below zero";
    case EOrbitError::Suborbital:
        return "sub-orbital";
    case EOrbitError::Decayed:
        return "decays";
    case EOrbitError::None:
        break;
    }
    return "error";
}

CString Tip(const SElements& e, const SOrbitSummary& s, double ageDays) {
    CString str = "Epoch: ";
    str += orbitsummary::IsoTime(s.epochMicroseconds).c_str();
    str += " (" + Age(ageDays) + ")";
    str += Format("\nMean motion: %.8f rev/day", e.dMeanMotion);
    str += Format("\nEccentricity: %.7f", e.dEccentricity);
    str += Format("\nInclination: %.4f", e.dInclination) + kDegree;
    str += Format("\nRight ascension of the node: %.4f", e.dRaan) + kDegree;
    str += Format("\nArgument of perigee: %.4f", e.dArgPerigee) + kDegree;
    str += Format("\nMean anomaly: %.4f", e.dMeanAnomaly) + kDegree;
    str += Format("\nB* drag term: %.5e per earth radius", e.dBstar);
    str += Format("\nMean motion, 1st derivative / 2: %.8f rev/day\xB2", e.dMeanMotionDot);
    str += Format("\nMean motion, 2nd derivative / 6: %.5e rev/day\xB3", e.dMeanMotionDDot);
    str += Format("\nSemi-major axis: %.3f km", s.semiMajorAxisKm);
    str += Format("\nPeriod: %.3f min", s.periodMinutes);
    str += Format("\nPerigee: %.3f km", s.perigeeKm);
    str += Format(", apogee: %.3f km (above the equator)", s.apogeeKm);
    str += "\nA week, hour by hour: ";
    if (s.trial.ok) {
        str += "the model runs through";
    } else {
        CString strCode;
        strCode.Format(" (SGP4 error %d)", static_cast<int>(s.trial.error.code));
        str += "stops " + When(s.trial.minutes) + ": " +
               orbiterror::Message(s.trial.error).c_str() + strCode;
    }
    return str;
}

} // namespace

namespace orbitline {

bool Describe(std::string_view line1, std::string_view line2, std::int64_t nowMicroseconds,
              SOrbitLine& line) {
    line = SOrbitLine();
    SElements e;
    if (!tleelements::Read(line1, line2, e)) {
        return false;
    }
    const SOrbitSummary s = orbitsummary::Summarize(e);
    const double ageDays = orbitsummary::AgeDays(s, nowMicroseconds);

    // When the trial stops, why comes first: a narrow font cuts the end of the line.
    CString strOrbit = Format("%.1f min", s.periodMinutes);
    strOrbit +=
        kDot + Kilometres(s.perigeeKm) + " " + kTimes + " " + Kilometres(s.apogeeKm) + " km";
    strOrbit += kDot + Format("%.2f", e.dInclination) + kDegree;
    line.bStops = !s.trial.ok;
    if (line.bStops) {
        line.strText =
            "Orbit: stops " + When(s.trial.minutes) + ": " + Why(s.trial.error) + kDot + strOrbit;
    } else {
        line.strText = "Orbit: " + strOrbit + kDot + Age(ageDays);
    }
    line.strTip = Tip(e, s, ageDays);
    return true;
}

std::int64_t Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace orbitline
