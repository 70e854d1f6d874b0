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
    // A state's line after its catalog number and blank, written ahead (COrbitEphemerides).
    void AddStateLine(std::string& out, std::string_view afterCatalog) const;
    // Writes that much of a state's line from p, which has kMaxStateText of room; returns
    // the end.
    static constexpr int kMaxStateText = 400 + 6 * fixedtext::kMaxChars + 1;
    static char* WriteStateText(char* p, double minutes, const SOrbitState& state);
    // stop is null when every state was given.
    void EndStates(std::string& out, const SOrbitSet& set, const SOrbitStop* stop) const;

private:
    bool m_bQuiet;
    std::int64_t m_nNowMicroseconds;
    std::string m_strCatalog; // the set's catalog number as its state lines begin
};
