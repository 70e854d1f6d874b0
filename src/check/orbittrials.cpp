#include "check/orbittrials.h"

#include "elements/elements.h"
#include "orbit/batchpropagator.h"
#include "rules/tleelements.h"

#include <algorithm>
#include <string_view>

namespace {

// Sets propagated at once: their 169 states stay within a few megabytes.
constexpr std::size_t kChunk = 256;

bool IsPlain(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

} // namespace

void orbitblock::ReadableSets(const char* data, const SScanResult& result,
                              std::vector<SElements>& sets, std::vector<std::uint64_t>& lines1) {
    sets.clear();
    lines1.clear();
    for (const SScanEntry& entry : result.entries) {
        if (entry.kind != EEntryKind::Set) {
            continue;
        }
        const std::string_view line1(data + entry.line1.offset, entry.line1.length);
        const std::string_view line2(data + entry.line2.offset, entry.line2.length);
        SElements elements;
        if (!IsPlain(line1) || !IsPlain(line2) || !tleelements::Read(line1, line2, elements)) {
            continue;
        }
        sets.push_back(elements);
        lines1.push_back(entry.line1.index);
    }
}

void COrbitTrials::Run(const char* data, const SScanResult& result) {
    m_trials.clear();
    m_nNext = 0;
    static const std::vector<double> times = orbitsummary::TrialTimes();
    std::vector<SElements> all;
    std::vector<std::uint64_t> lines;
    orbitblock::ReadableSets(data, result, all, lines);
    std::vector<SOrbitState> states;
    std::vector<SOrbitError> errors;
    for (std::size_t first = 0; first < all.size(); first += kChunk) {
        const std::size_t end = std::min(all.size(), first + kChunk);
        const std::vector<SElements> sets(all.begin() + static_cast<std::ptrdiff_t>(first),
                                          all.begin() + static_cast<std::ptrdiff_t>(end));
        CBatchPropagator(sets).Propagate(times, states, errors);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            SOrbitTrial trial;
            for (std::size_t k = 0; k < times.size(); ++k) {
                const SOrbitError& error = errors[s * times.size() + k];
                if (error.code != EOrbitError::None) {
                    trial = {false, error, times[k]};
                    break;
                }
            }
            m_trials.emplace_back(lines[first + s], trial);
        }
    }
}

bool COrbitTrials::Find(std::uint64_t line1Index, SOrbitTrial& trial) {
    while (m_nNext < m_trials.size() && m_trials[m_nNext].first < line1Index) {
        ++m_nNext;
    }
    if (m_nNext < m_trials.size() && m_trials[m_nNext].first == line1Index) {
        trial = m_trials[m_nNext].second;
        return true;
    }
    return false;
}
