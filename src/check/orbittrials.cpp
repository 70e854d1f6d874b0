#include "check/orbittrials.h"

#include "orbit/batchpropagator.h"
#include "rules/tleelements.h"

#include <algorithm>
#include <string_view>

namespace {

// Sets propagated at once: their 169 states stay within a few megabytes.
constexpr std::size_t kChunk = 256;

bool IsPlain(std::string_view line) {
    // Plain means bytes 0x20 to 0x7e; a tab or any byte from 0x80 up makes a line not plain.
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

bool IsPlain(const char* data, const SLineRef& ref) {
    return IsPlain(std::string_view(data + ref.offset, ref.length));
}

// The trial of each set from its errors at the trial's times: the first error, or none.
SOrbitTrial TrialOf(const SOrbitError* errors, const std::vector<double>& times) {
    // The errors are one per trial time for this set; the first that is not None gives where the
    // trial stopped.
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (errors[k].code != EOrbitError::None) {
            return {false, errors[k], times[k]};
        }
    }
    // With no error at any time, the trial is the default one.
    return {};
}

} // namespace

void orbitblock::ReadableSets(const char* data, const SScanResult& result,
                              std::vector<SElements>& sets, std::vector<std::uint64_t>& lines1) {
    // Both outputs are cleared so that sets[i] and lines1[i] belong together.
    sets.clear();
    lines1.clear();
    for (const SScanEntry& entry : result.entries) {
        if (entry.kind != EEntryKind::Set) {
            continue;
        }
        const std::string_view line1(data + entry.line1.offset, entry.line1.length);
        const std::string_view line2(data + entry.line2.offset, entry.line2.length);
        SElements elements;
        // Unlike Run, a set that is not plain is left out here altogether.
        if (!IsPlain(line1) || !IsPlain(line2) || !tleelements::Read(line1, line2, elements)) {
            continue;
        }
        sets.push_back(elements);
        lines1.push_back(entry.line1.index);
    }
}

void COrbitTrials::Run(const char* data, const SScanResult& result, CTleScanner& scanner,
                       bool verdicts) {
    m_sets.clear();
    m_nNext = 0;
    // A function-local static is built once, on first use, and shared by every Run on any thread.
    static const std::vector<double> times = orbitsummary::TrialTimes();
    // The sets for the batch propagator, by their place in m_sets.
    std::vector<std::size_t> batch;
    for (const SScanEntry& entry : result.entries) {
        if (entry.kind != EEntryKind::Set) {
            continue;
        }
        // Every set entry gets an entry, readable or not, so that Find can report an unreadable
        // one.
        SPreparedSet& set = m_sets.emplace_back();
        set.line1Index = entry.line1.index;
        if (verdicts) {
            // Either branch leaves the set's decoded lines in the scanner for Line1 and Line2.
            const CTleModel& d = scanner.Diagnose(data, entry, CTleModel::EDepth::Verdict);
            set.catalog1 = d.CatalogNumber(1);
            set.catalog2 = d.CatalogNumber(2);
        } else {
            scanner.DecodeLines(data, entry);
        }
        set.readable = tleelements::Read(scanner.Line1(), scanner.Line2(), set.elements);
        if (!set.readable) {
            continue;
        }
        if (IsPlain(data, entry.line1) && IsPlain(data, entry.line2)) {
            // Describe leaves out the trial; the batch below fills it in, whereas Summarize runs
            // it for this set alone.
            set.summary = orbitsummary::Describe(set.elements);
            // An index rather than a pointer, since later emplace_back calls may move m_sets.
            batch.push_back(m_sets.size() - 1);
        } else {
            set.summary = orbitsummary::Summarize(set.elements);
        }
    }
    std::vector<SElements> sets;
    std::vector<SOrbitState> states;
    std::vector<SOrbitError> errors;
    // For 600 plain sets, the chunks are 0 to 256, 256 to 512 and 512 to 600.
    for (std::size_t first = 0; first < batch.size(); first += kChunk) {
        const std::size_t end = std::min(batch.size(), first + kChunk);
        sets.clear();
        for (std::size_t i = first; i < end; ++i) {
            sets.push_back(m_sets[batch[i]].elements);
        }
        CBatchPropagator(sets).Propagate(times, states, errors);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            // Set s's errors take times.size() consecutive entries, starting at s times that
            // count.
            m_sets[batch[first + s]].summary.trial = TrialOf(&errors[s * times.size()], times);
        }
    }
}

const SPreparedSet* COrbitTrials::Find(std::uint64_t line1Index) {
    // The cursor never goes back, so asking for an earlier set after a later one gives null.
    while (m_nNext < m_sets.size() && m_sets[m_nNext].line1Index < line1Index) {
        ++m_nNext;
    }
    if (m_nNext < m_sets.size() && m_sets[m_nNext].line1Index == line1Index) {
        return &m_sets[m_nNext];
    }
    return nullptr;
}
