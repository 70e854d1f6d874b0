#pragma once

#include "check/fixedtext.h"
#include "check/orbitset.h"

#include <cstdint>
#include <string>
#include <string_view>

struct SElements;
struct SOrbitState;
struct SOrbitSummary;

// The orbit report in text. --orbit: a line per set (its name and catalog number, period,
// heights, inclination, age and the week's trial), then, naming the set, a warning on its
// first line where the trial stops or the model refuses the elements and a note for a
// perigee below 100 km. --ephemeris: one line per state, "CATALOG MINUTES X Y Z VX VY VZ"
// (km, km/s, TEME), and where the model stops, a diagnostic on the set's first line.
// Quiet leaves out the summary and the diagnostic, not the states.
class COrbitTextWriter {
public:
    COrbitTextWriter(bool quiet, std::int64_t nowMicroseconds);

    void AddSummary(std::string& out, const SOrbitSet& set, const SElements& elements,
                    const SOrbitSummary& summary) const;

    void BeginStates(std::string& out, const SOrbitSet& set);
    void AddState(std::string& out, double minutes, const SOrbitState& state) const;
    // A state's line written ahead (COrbitEphemerides), for another catalog number's.
    void AddStateLine(std::string& out, std::string_view line) const;
    // States' lines written ahead, as they are.
    static void AddWrittenStates(std::string& out, std::string_view lines) { out += lines; }

    // The catalog number as a state's line starts ("-" for -1).
    static std::string CatalogText(long long catalog);
    // Writes a state's line from p, which has kMaxStateLine of room; returns the end.
    static constexpr int kMaxStateLine = 20 + 1 + 400 + 6 * fixedtext::kMaxChars + 1;
    static char* WriteStateLine(char* p, std::string_view catalogText, double minutes,
                                const SOrbitState& state);
    // stop is null when every state was given.
    void EndStates(std::string& out, const SOrbitSet& set, const SOrbitStop* stop) const;

private:
    bool m_bQuiet;
    std::int64_t m_nNowMicroseconds;
    std::string m_strCatalog; // the set's catalog number as its state lines begin
};
