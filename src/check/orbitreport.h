#pragma once

#include "check/ephemerisrange.h"
#include "check/orbitephemerides.h"
#include "check/orbitjsonwriter.h"
#include "check/orbittextwriter.h"
#include "check/orbittrials.h"
#include "elements/elements.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SElements;

// What orvanta-check says about the orbits of the sets it reads: with --orbit, the decoded
// elements and a week's trial run (orbitsummary); with --ephemeris, the states at the times
// asked for. The report computes the summaries and the states and counts what went wrong;
// COrbitTextWriter and COrbitJsonWriter write them.
//
// A set is propagated when its element fields read as numbers (tleelements::Read), whatever
// its column faults; the faults are reported as usual, before its states. In JSON, the
// ephemeris comes as one record per set after the set's own, and --orbit adds an "orbit"
// object to each set's record; in text, the summary and the states follow the set's
// diagnostics. Warnings leave the exit status alone: real decaying objects have right sets.

struct SOrbitOptions {
    bool ephemeris = false;
    SEphemerisRange range;
    bool summary = false;             // --orbit
    std::int64_t nowMicroseconds = 0; // --now, or the clock when the run starts
};

class COrbitReport {
public:
    COrbitReport(const SOrbitOptions& options, bool json, bool quiet);

    bool IsOn() const { return m_options.ephemeris || m_options.summary; }
    bool HasSummary() const { return m_options.summary; }
    bool HasEphemeris() const { return m_options.ephemeris; }
    bool IsJson() const { return m_bJson; }
    // Whether a block's preparation diagnoses its sets for their catalog numbers: a quiet
    // text report diagnoses none itself.
    bool PreparesVerdicts() const { return m_bQuiet && !m_bJson; }
    // The times of --ephemeris, minutes from each set's epoch.
    const std::vector<double>& Times() const { return m_times; }

    // Runs the week's trials (--orbit) and the states (--ephemeris) of a scanned block's sets
    // at once, before the block is reported; firstLine is the file's line number of its
    // first line. What a worker ran already for the block (UseTrials, UseEphemerides) is
    // taken instead.
    void PrepareBlock(const char* data, const SScanResult& result, std::uint64_t firstLine,
                      CTleScanner& scanner);
    void UseTrials(COrbitTrials* trials) { m_pReady = trials; }
    // What the block's preparation made of the set whose line 1 is at that line number
    // (--orbit), asked in the order of the sets; null without it.
    const SPreparedSet* Prepared(std::uint64_t line1Number);
    void UseEphemerides(COrbitEphemerides* ephemerides) { m_pReadyEphemerides = ephemerides; }

    // The "orbit" object of a set's JSON record: null when its element fields do not read.
    nlohmann::ordered_json SummaryJson(std::string_view line1, std::string_view line2,
                                       std::uint64_t line1Number);
    // The same for a set in any format, whose trial no block prepared.
    nlohmann::ordered_json SummaryJson(const SElements& elements);

    // Whether AddSet has anything to add: the text's warnings of --orbit (JSON carries
    // them in the set's own record), or --ephemeris.
    bool AddsToSets() const { return (m_options.summary && !m_bJson) || m_options.ephemeris; }
    // Appends what the options ask about one set: its single-byte lines, its name as it may
    // be shown (empty without a name line), its catalog number (-1 when the field is faulty)
    // and the file's line number of its line 1. False when a flush failed.
    // noradCatId is the JSON record's "norad_cat_id" (-1: null).
    bool AddSet(std::string& out, std::string_view source, std::uint64_t line1Number,
                std::string_view line1, std::string_view line2, std::string_view name,
                long long catalog, long long noradCatId);
    // The same for a set the block's preparation read, with its lines' catalog numbers.
    bool AddSet(std::string& out, std::string_view source, std::uint64_t line1Number,
                const SPreparedSet& set, std::string_view name, long long catalog1,
                long long catalog2);
    // The same for a set in any format, whose trial no block prepared, at the file's line
    // number of its first line, with the record's catalog number.
    bool AddSet(std::string& out, std::string_view source, std::uint64_t lineNumber,
                const SElements& elements, std::string_view name, std::string_view format,
                long long noradCatId);
    // Called with the text so far after each state, so that a long ephemeris is written out
    // as it is made: it writes and empties the text when that has grown large and returns
    // whether it could. Without one the text just grows.
    void SetFlush(std::function<bool(std::string&)> flush) { m_flush = std::move(flush); }

    // Sets whose propagation (--ephemeris) stopped on an error.
    std::uint64_t Stopped() const { return m_nStopped; }
    // Whether --orbit warned (a week's trial stopped) or noted (a perigee below 100 km):
    // only --strict counts them.
    bool Warned() const { return m_nTrialsStopped + m_nLowPerigees > 0; }

private:
    // The set's summary, PrepareBlock's when there is one.
    SOrbitSummary Summary(const SElements& elements, std::uint64_t line1Number);
    // Counts what --strict counts of a summary.
    void Count(const SOrbitSummary& summary);
    bool AddElements(const SOrbitSet& set, std::string& out, const SElements& elements);
    template <typename TWriter>
    bool AddStates(TWriter& writer, std::string& out, const SOrbitSet& set,
                   const SElements& elements);
    // The states PrepareBlock made for the set; false when a flush failed.
    template <typename TWriter>
    bool AddReadyStates(TWriter& writer, std::string& out, const SOrbitSet& set,
                        const COrbitEphemerides::SSetStates& ready);

    SOrbitOptions m_options;
    COrbitTrials m_trials;
    COrbitTrials* m_pReady = nullptr;
    COrbitEphemerides m_ephemerides;
    COrbitEphemerides* m_pReadyEphemerides = nullptr;
    std::uint64_t m_nBlockFirstLine = 0;
    std::function<bool(std::string&)> m_flush;
    std::vector<double> m_times;
    bool m_bJson;
    bool m_bQuiet;
    COrbitTextWriter m_text;
    COrbitJsonWriter m_json;
    std::uint64_t m_nStopped = 0;
    std::uint64_t m_nTrialsStopped = 0;
    std::uint64_t m_nLowPerigees = 0;
};
