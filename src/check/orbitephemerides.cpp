#include "check/orbitephemerides.h"

#include "check/orbittextwriter.h"
#include "check/orbittrials.h"
#include "elements/elements.h"
#include "orbit/batchpropagator.h"

#include <algorithm>

void COrbitEphemerides::Run(const char* data, const SScanResult& result,
                            const std::vector<double>& times, bool text) {
    m_sets.clear();
    m_states.clear();
    m_text.clear();
    m_nNext = 0;
    if (times.empty() || times.size() > kMaxTimes) {
        return;
    }
    std::vector<SElements> all;
    std::vector<std::uint64_t> lines;
    orbitblock::ReadableSets(data, result, all, lines);
    const std::size_t chunk = SetsAtOnce(times.size());
    std::vector<SOrbitState> states;
    std::vector<SOrbitError> errors;
    char line[COrbitTextWriter::kMaxStateLine];
    for (std::size_t first = 0; first < all.size(); first += chunk) {
        if (m_text.size() + m_states.size() * sizeof(SOrbitState) > kMaxBytes) {
            return; // the rest are the report's
        }
        const std::size_t end = std::min(all.size(), first + chunk);
        const std::vector<SElements> sets(all.begin() + static_cast<std::ptrdiff_t>(first),
                                          all.begin() + static_cast<std::ptrdiff_t>(end));
        CBatchPropagator(sets).Propagate(times, states, errors);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const long long catalog = sets[s].nCatalogNumber;
            const std::string catalogText = COrbitTextWriter::CatalogText(catalog);
            SEntry entry{
                lines[first + s], text ? m_text.size() : m_states.size(), 0, 0, catalog, false, {}};
            for (std::size_t k = 0; k < times.size(); ++k) {
                const std::size_t at = s * times.size() + k;
                if (errors[at].code != EOrbitError::None) {
                    entry.stopped = true;
                    entry.stop = {times[k], errors[at]};
                    break;
                }
                if (text) {
                    m_text.append(line, COrbitTextWriter::WriteStateLine(line, catalogText,
                                                                         times[k], states[at]));
                } else {
                    m_states.push_back(states[at]);
                }
                ++entry.count;
            }
            entry.textBytes = text ? m_text.size() - entry.first : 0;
            m_sets.push_back(entry);
        }
    }
}

bool COrbitEphemerides::Find(std::uint64_t line1Index, SSetStates& found) {
    while (m_nNext < m_sets.size() && m_sets[m_nNext].line1 < line1Index) {
        ++m_nNext;
    }
    if (m_nNext == m_sets.size() || m_sets[m_nNext].line1 != line1Index) {
        return false;
    }
    const SEntry& e = m_sets[m_nNext];
    const bool text = e.textBytes > 0;
    found.text = text ? std::string_view(m_text).substr(e.first, e.textBytes) : std::string_view();
    found.states = !text && e.count > 0 ? m_states.data() + e.first : nullptr;
    found.catalog = e.catalog;
    found.count = e.count;
    found.stopped = e.stopped;
    found.stop = e.stop;
    return true;
}
