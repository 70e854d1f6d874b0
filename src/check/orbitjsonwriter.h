#pragma once

#include "check/orbitset.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

struct SElements;
struct SOrbitState;
struct SOrbitSummary;

// The orbit report in JSON. --orbit: the "orbit" object of a set's own record. --ephemeris:
// one "ephemeris" record per set after the set's own, written as it goes, state by state:
// its head without the closing brace, the states, then the error after them.
class COrbitJsonWriter {
public:
    explicit COrbitJsonWriter(std::int64_t nowMicroseconds);

    nlohmann::ordered_json Summary(const SElements& elements, const SOrbitSummary& summary) const;

    void BeginStates(std::string& out, const SOrbitSet& set);
    void AddState(std::string& out, double minutes, const SOrbitState& state);
    // States written ahead by WriteState, separated by commas.
    void AddWrittenStates(std::string& out, std::string_view states);

    // Writes a state's object from p, which has kMaxState of room; returns the end.
    static constexpr int kMaxState = 320;
    static char* WriteState(char* p, double minutes, const SOrbitState& state);
    // stop is null when every state was given.
    void EndStates(std::string& out, const SOrbitSet& set, const SOrbitStop* stop) const;

private:
    std::int64_t m_nNowMicroseconds;
    bool m_bFirstState = true;
};
