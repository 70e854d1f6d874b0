/*
 * Builds the dialog's orbit line and its tooltip from the two element lines. tleelements::Read
 * decodes them, orbitsummary::Summarize works out the orbit and a trial run, and Describe picks
 * one of four texts from that summary. Tip lists every decoded element, then either the refusal or
 * the derived figures and the trial's outcome. The dot, times and degree signs are single
 * Windows-1252 bytes, so the texts only read right in the dialog's character set.
 */
#include "dialog/orbitline.h"

#include "orbit/orbitsummary.h"
#include "orbit/orbitwords.h"
#include "rules/tleelements.h"

#include <chrono>
#include <string>

namespace {

// Windows-1252, the dialog's character set.
constexpr const char* kDot = " \xB7 ";  // middle dot between the parts
constexpr const char* kTimes = "\xD7";  // multiplication sign
constexpr const char* kDegree = "\xB0"; // degree sign

// printf-style formatting of one double through CString::Format; each format passed here must take
// exactly one double.
CString Format(const char* pszFormat, double value) {
    CString str;
    str.Format(pszFormat, value);
    return str;
}

// ageDays is passed in so that the tooltip and the line state the same age.
CString Tip(const SElements& e, const SOrbitSummary& s, double ageDays) {
    CString str = "Epoch: ";
    str += orbitsummary::IsoTime(s.epochMicroseconds).c_str();
    str += CString(" (") + orbitwords::Age(ageDays).c_str() + ")";
    str += Format("\nMean motion: %.8f rev/day", e.dMeanMotion);
    str += Format("\nEccentricity: %.7f", e.dEccentricity);
    str += Format("\nInclination: %.4f", e.dInclination) + kDegree;
    str += Format("\nRight ascension of the node: %.4f", e.dRaan) + kDegree;
    str += Format("\nArgument of perigee: %.4f", e.dArgPerigee) + kDegree;
    str += Format("\nMean anomaly: %.4f", e.dMeanAnomaly) + kDegree;
    str += Format("\nB* drag term: %.5e per earth radius", e.dBstar);
    str += Format("\nMean motion, 1st derivative / 2: %.8f rev/day\xB2", e.dMeanMotionDot);
    str += Format("\nMean motion, 2nd derivative / 6: %.5e rev/day\xB3", e.dMeanMotionDDot);
    // For refused elements the tip stops after the decoded fields, with the refusal's message and
    // its code text.
    if (s.IsRefused()) {
        // Nothing the model would work out from elements it does not take.
        str += CString("\nThe orbit model takes no orbit from these elements: ") +
               (orbiterror::Message(s.refusal) + orbiterror::CodeText(s.refusal.code)).c_str();
        return str;
    }
    str += Format("\nSemi-major axis: %.3f km", s.semiMajorAxisKm);
    str += Format("\nPeriod: %.3f min", s.periodMinutes);
    str += Format("\nPerigee: %.3f km", s.perigeeKm);
    str += Format(", apogee: %.3f km (above the equator)", s.apogeeKm);
    str += "\nA week, hour by hour: ";
    // When the run did not go through, trial.minutes tells when it stopped, and orbitwords::When
    // puts that in words before the error's message.
    if (s.trial.ok) {
        str += "the model runs through";
    } else {
        str +=
            CString("stops ") + orbitwords::When(s.trial.minutes).c_str() + ": " +
            (orbiterror::Message(s.trial.error) + orbiterror::CodeText(s.trial.error.code)).c_str();
    }
    return str;
}

} // namespace

namespace orbitline {

bool Describe(std::string_view line1, std::string_view line2, std::int64_t nowMicroseconds,
              SOrbitLine& line) {
    // Reset first, so that a false return leaves an empty line and bStops false.
    line = SOrbitLine();
    SElements e;
    if (!tleelements::Read(line1, line2, e)) {
        return false;
    }
    const SOrbitSummary s = orbitsummary::Summarize(e);
    const double ageDays = orbitsummary::AgeDays(s, nowMicroseconds);

    // Set in every outcome, refused included, from the trial's ok flag.
    line.bStops = !s.trial.ok;
    // Refused elements: the line gives only why, and the tip carries the elements.
    if (s.IsRefused()) {
        line.strText = CString("No orbit: ") + orbiterror::Message(s.refusal).c_str();
        line.strTip = Tip(e, s, ageDays);
        return true;
    }
    // When the trial stops, why comes first: a narrow font cuts the end of the line.
    CString strOrbit = Format("%.1f min", s.periodMinutes);
    // Perigee and apogee heights joined by the times sign, after the period and a dot, then the
    // inclination.
    strOrbit += CString(kDot) + orbitwords::Kilometres(s.perigeeKm).c_str() + " " + kTimes + " " +
                orbitwords::Kilometres(s.apogeeKm).c_str() + " km";
    strOrbit += kDot + Format("%.2f", e.dInclination) + kDegree;
    // Three cases: stopped before now shows only the outcome; stopped later shows the outcome and
    // then the figures; ran through shows the figures and the age.
    if (orbitwords::StoppedBeforeNow(s, nowMicroseconds)) {
        // The object is gone: its figures stay in the tooltip, the line says what came of it.
        line.strText = CString("Orbit: ") + orbitwords::Trial(s, nowMicroseconds).c_str();
    } else if (line.bStops) {
        line.strText =
            CString("Orbit: ") + orbitwords::Trial(s, nowMicroseconds).c_str() + kDot + strOrbit;
    } else {
        // The trial ran through: the figures first, then the age.
        line.strText = "Orbit: " + strOrbit + kDot + orbitwords::Age(ageDays).c_str();
    }
    line.strTip = Tip(e, s, ageDays);
    return true;
}

// Microseconds since the Unix epoch from the system clock, the unit that Describe and
// orbitsummary::AgeDays take.
std::int64_t Now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace orbitline
