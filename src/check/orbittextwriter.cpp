#include "check/orbittextwriter.h"

#include "check/fixedtext.h"

#include "elements/elements.h"
#include "orbit/orbitmodel.h"
#include "orbit/orbitsummary.h"
#include "orbit/orbitwords.h"
#include "rules/tlefields.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Minutes in plain decimal, as short as they read back exactly ("120", "100000", "0.0001"),
// the form the range itself is given in. Times are within 1e8 minutes of the epoch; a
// tiny one still needs some 330 digits. The state's text has room for it.
constexpr int kMinutesChars = 400;
static_assert(COrbitTextWriter::kMaxStateLine ==
              20 + 1 + kMinutesChars + 6 * fixedtext::kMaxChars + 1);

char* WriteMinutes(char* p, double t) {
    return std::to_chars(p, p + kMinutesChars, t == 0.0 ? 0.0 : t, std::chars_format::fixed).ptr;
}

std::string Minutes(double t) {
    char text[kMinutesChars];
    return {text, WriteMinutes(text, t)};
}

// A state's line: the catalog number (at most 20 characters), a blank, the minutes, six
// numbers and the line's end.
constexpr int kMaxLine = COrbitTextWriter::kMaxStateLine;

std::string CatalogText(long long catalog) {
    return COrbitTextWriter::CatalogText(catalog);
}

// "FILE:LINE:1: ", where a message about the set points.
std::string Where(const SOrbitSet& set) {
    return std::string(set.source) + ":" + std::to_string(set.lineNumber) + ":1: ";
}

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
std::string SetName(const SOrbitSet& set) {
    std::string_view name = set.name;
    while (!name.empty() && tlefields::IsSpaceOrTab(name.back())) {
        name.remove_suffix(1);
    }
    const std::string number = CatalogText(set.catalog);
    return name.empty() ? "catalog " + number : std::string(name) + " " + number;
}

// A number with that many decimals.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

COrbitTextWriter::COrbitTextWriter(bool quiet, std::int64_t nowMicroseconds)
    : m_bQuiet(quiet), m_nNowMicroseconds(nowMicroseconds) {}

void COrbitTextWriter::AddSummary(std::string& out, const SOrbitSet& set, const SElements& e,
                                  const SOrbitSummary& s) const {
    if (m_bQuiet) {
        return;
    }
    const std::string where = Where(set);
    const std::string setName = SetName(set);
    // One line per set: what a reader wants to know of its orbit, then the trial.
    out += where + "orbit: " + setName + ": ";
    if (!s.IsRefused()) {
        out += Fixed(s.periodMinutes, 1) + " min, " + orbitwords::Kilometres(s.perigeeKm) + " x " +
               orbitwords::Kilometres(s.apogeeKm) + " km, " + Fixed(e.dInclination, 2) + " deg, ";
    }
    out += orbitwords::Age(orbitsummary::AgeDays(s, m_nNowMicroseconds)) + ", " +
           orbitwords::Trial(s, m_nNowMicroseconds) + "\n";
    if (s.IsRefused()) {
        out += where + "warning: " + setName +
               ": the orbit model takes no orbit from the set: " + orbiterror::Message(s.refusal) +
               orbiterror::CodeText(s.refusal.code) + "\n";
    } else if (!s.trial.ok) {
        out += where + "warning: " + setName + ": the orbit stops " +
               WhenAfterEpoch(s.trial.minutes) + ": " + orbiterror::Message(s.trial.error) +
               orbiterror::CodeText(s.trial.error.code) + "\n";
    }
    if (!s.IsRefused() && s.perigeeKm < orbitsummary::kLowPerigeeKm) {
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

void COrbitTextWriter::BeginStates(std::string&, const SOrbitSet& set) {
    m_strCatalog = CatalogText(set.catalog);
}

std::string COrbitTextWriter::CatalogText(long long catalog) {
    return catalog >= 0 ? std::to_string(catalog) : "-";
}

char* COrbitTextWriter::WriteStateLine(char* p, std::string_view catalogText, double minutes,
                                       const SOrbitState& s) {
    p = std::copy(catalogText.begin(), catalogText.end(), p);
    *p++ = ' ';
    p = WriteMinutes(p, minutes);
    for (int i = 0; i < 3; ++i) {
        p = fixedtext::WriteFixed<8>(p, s.r[i]);
    }
    for (int i = 0; i < 3; ++i) {
        p = fixedtext::WriteFixed<9>(p, s.v[i]);
    }
    *p++ = '\n';
    return p;
}

void COrbitTextWriter::AddState(std::string& out, double minutes, const SOrbitState& s) const {
    // The line is made in place and appended once.
    char line[kMaxLine];
    out.append(line, WriteStateLine(line, m_strCatalog, minutes, s));
}

void COrbitTextWriter::AddStateLine(std::string& out, std::string_view line) const {
    out += m_strCatalog;
    out += line.substr(line.find(' '));
}

void COrbitTextWriter::EndStates(std::string& out, const SOrbitSet& set,
                                 const SOrbitStop* stop) const {
    if (stop == nullptr || m_bQuiet) {
        return;
    }
    out += Where(set) + "error: the orbit stops at " + Minutes(stop->minutes) +
           " minutes: " + orbiterror::Message(stop->error) +
           orbiterror::CodeText(stop->error.code) + "\n";
}
