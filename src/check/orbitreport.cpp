/*
 * Works out what the orbit options ask of each set and hands it to the text or JSON writer,
 * counting stopped propagations and --strict warnings on the way. PrepareBlock fills m_trials and
 * m_ephemerides for a scanned block, or swaps in a worker's results given by UseTrials and
 * UseEphemerides. The per-set calls then look sets up by their line number less the block's first
 * line. Both lookups only move forward, so sets must be asked in file order. AddSet reads the
 * elements, AddElements writes the text summary, and AddStates writes prepared states or
 * propagates the set at each time itself.
 */
#include "check/orbitreport.h"

#include "orbit/orbitmodel.h"
#include "orbit/orbitsummary.h"
#include "rules/tleelements.h"

#include <nlohmann/json.hpp>

#include <type_traits>
#include <utility>

COrbitReport::COrbitReport(const SOrbitOptions& options, bool json, bool quiet)
    : m_options(options), m_bJson(json), m_bQuiet(quiet), m_text(quiet, options.nowMicroseconds),
      m_json(options.nowMicroseconds) {
    // The times are worked out once and serve every set of the run.
    if (m_options.ephemeris) {
        m_times = ephemerisrange::Times(m_options.range);
    }
}

void COrbitReport::PrepareBlock(const char* data, const SScanResult& result,
                                std::uint64_t firstLine, CTleScanner& scanner) {
    m_nBlockFirstLine = firstLine;
    if (m_options.summary) {
        if (m_pReady != nullptr) {
            // The swap takes the worker's results without copying them; the worker's object is
            // left holding the previous block's trials.
            std::swap(m_trials, *m_pReady);
        } else {
            m_trials.Run(data, result, scanner, PreparesVerdicts());
        }
    }
    if (m_options.ephemeris) {
        if (m_pReadyEphemerides != nullptr) {
            std::swap(m_ephemerides, *m_pReadyEphemerides);
        } else {
            m_ephemerides.Run(data, result, m_times, !m_bJson);
        }
    }
    // Cleared so that a later block with nothing ready runs its own, instead of swapping again
    // with an object already used.
    m_pReady = nullptr;
    m_pReadyEphemerides = nullptr;
}

const SPreparedSet* COrbitReport::Prepared(std::uint64_t line1Number) {
    return line1Number < m_nBlockFirstLine ? nullptr
                                           : m_trials.Find(line1Number - m_nBlockFirstLine);
}

SOrbitSummary COrbitReport::Summary(const SElements& elements, std::uint64_t line1Number) {
    const SPreparedSet* set = Prepared(line1Number);
    // A set the block did not prepare, or whose elements did not read there, is summarised alone.
    return set != nullptr && set->readable ? set->summary : orbitsummary::Summarize(elements);
}

void COrbitReport::Count(const SOrbitSummary& s) {
    m_nTrialsStopped += s.trial.ok ? 0 : 1;
    // A summary the model refused carries no perigee to judge, so it is never counted as low.
    m_nLowPerigees += !s.IsRefused() && s.perigeeKm < orbitsummary::kLowPerigeeKm ? 1 : 0;
}

nlohmann::ordered_json COrbitReport::SummaryJson(std::string_view line1, std::string_view line2,
                                                 std::uint64_t line1Number) {
    if (const SPreparedSet* set = Prepared(line1Number)) {
        // A prepared set that did not read gets null at once, without reading its lines again.
        if (!set->readable) {
            return nullptr;
        }
        Count(set->summary);
        return m_json.Summary(set->elements, set->summary);
    }
    SElements e;
    if (!tleelements::Read(line1, line2, e)) {
        return nullptr;
    }
    const SOrbitSummary s = Summary(e, line1Number);
    Count(s);
    return m_json.Summary(e, s);
}

nlohmann::ordered_json COrbitReport::SummaryJson(const SElements& e) {
    // Emptying the trials makes later lookups of a block's sets find nothing and fall back to
    // summarising alone.
    m_trials = {}; // no block's trials: this set's own
    const SOrbitSummary s = orbitsummary::Summarize(e);
    Count(s);
    return m_json.Summary(e, s);
}

bool COrbitReport::AddSet(std::string& out, std::string_view source, std::uint64_t line1Number,
                          std::string_view line1, std::string_view line2, std::string_view name,
                          long long catalog, long long noradCatId) {
    SElements elements;
    if (!tleelements::Read(line1, line2, elements)) {
        // An unreadable set adds nothing; true because no flush failed.
        return true;
    }
    // The caller's catalog number replaces the one read, so a faulty field shows as -1.
    elements.nCatalogNumber = catalog;
    return AddElements({source, line1Number, catalog, name, "tle", noradCatId}, out, elements);
}

bool COrbitReport::AddSet(std::string& out, std::string_view source, std::uint64_t line1Number,
                          const SPreparedSet& set, std::string_view name, long long catalog1,
                          long long catalog2) {
    if (!set.readable) {
        return true;
    }
    SElements elements = set.elements;
    elements.nCatalogNumber = catalog1;
    // Lines whose catalog numbers differ give a null "norad_cat_id".
    return AddElements(
        {source, line1Number, catalog1, name, "tle", catalog1 == catalog2 ? catalog1 : -1}, out,
        elements);
}

bool COrbitReport::AddSet(std::string& out, std::string_view source, std::uint64_t lineNumber,
                          const SElements& elements, std::string_view name, std::string_view format,
                          long long noradCatId) {
    // Emptied for the same reason as in SummaryJson, so that AddStates propagates this set itself.
    m_trials = {}; // no block's trials or states: this set's own
    m_ephemerides = {};
    return AddElements({source, lineNumber, elements.nCatalogNumber, name, format, noradCatId}, out,
                       elements);
}

template <typename TWriter>
bool COrbitReport::AddReadyStates(TWriter& writer, std::string& out, const SOrbitSet& set,
                                  const COrbitEphemerides::SSetStates& ready) {
    // Only text lines start with the catalog number; JSON states are written as they came.
    if constexpr (std::is_same_v<TWriter, COrbitTextWriter>) {
        if (ready.catalog != set.catalog) {
            // The report's catalog number differs (a faulty field): each line takes it.
            for (std::string_view rest = ready.text; !rest.empty();) {
                // A line's end is one past its newline, so each piece handed on keeps its line
                // end.
                const std::size_t end = rest.find('\n') + 1;
                writer.AddStateLine(out, rest.substr(0, end));
                rest.remove_prefix(end);
                if (m_flush && !m_flush(out)) {
                    return false;
                }
            }
            return true;
        }
    }
    writer.AddWrittenStates(out, ready.text);
    // Without a flush callback, this is always true.
    return !m_flush || m_flush(out);
}

// Hands the writer the set's state at each time, up to the first the model cannot give.
template <typename TWriter>
bool COrbitReport::AddStates(TWriter& writer, std::string& out, const SOrbitSet& set,
                             const SElements& elements) {
    writer.BeginStates(out, set);
    COrbitEphemerides::SSetStates ready;
    // Same guard against unsigned wrap as in Prepared.
    if (set.lineNumber >= m_nBlockFirstLine &&
        m_ephemerides.Find(set.lineNumber - m_nBlockFirstLine, ready)) {
        if (!AddReadyStates(writer, out, set, ready)) {
            return false;
        }
        m_nStopped += ready.stopped ? 1 : 0;
        // ready.stop is passed only when the prepared run stopped.
        writer.EndStates(out, set, ready.stopped ? &ready.stop : nullptr);
        return true;
    }
    COrbitModel model(elements);
    for (const double t : m_times) {
        SOrbitState s{};
        // Propagation ends at the first time the model fails. With times 0, 60 and 120 and a
        // failure at 120, two states are written and the stop names 120.
        if (model.Propagate(t, s) != EOrbitError::None) {
            ++m_nStopped;
            const SOrbitStop stop{t, model.LastError()};
            writer.EndStates(out, set, &stop);
            return true;
        }
        writer.AddState(out, t, s);
        if (m_flush && !m_flush(out)) {
            return false;
        }
    }
    writer.EndStates(out, set, nullptr);
    return true;
}

bool COrbitReport::AddElements(const SOrbitSet& set, std::string& out, const SElements& elements) {
    // JSON carries the summary in the set's own record through SummaryJson instead.
    if (m_options.summary && !m_bJson) {
        const SOrbitSummary s = Summary(elements, set.lineNumber);
        Count(s);
        m_text.AddSummary(out, set, elements, s);
    }
    if (!m_options.ephemeris) {
        return true;
    }
    // AddStates is instantiated once for each writer type.
    return m_bJson ? AddStates(m_json, out, set, elements) : AddStates(m_text, out, set, elements);
}
