/*
 * Precomputes a block's --ephemeris output: Run propagates the readable sets chunk by chunk into
 * one text buffer and records, for each set, its line-1 index, its slice of text, its catalog
 * number and where it stopped. Find hands out those slices through a forward-only cursor, so the
 * report must ask in ascending line order after each Run, which resets all three members.
 */
#include "check/orbitephemerides.h"

#include "check/orbitjsonwriter.h"
#include "check/orbittextwriter.h"
#include "check/orbittrials.h"
#include "elements/elements.h"
#include "orbit/batchpropagator.h"

#include <algorithm>

void COrbitEphemerides::Run(const char* data, const SScanResult& result,
                            const std::vector<double>& times, bool text) {
    m_sets.clear();
    m_text.Clear();
    m_nNext = 0;
    // An empty range, or one past kMaxTimes, leaves no entries, so Find returns false for every
    // set and the report runs them alone.
    if (times.empty() || times.size() > kMaxTimes) {
        return;
    }
    std::vector<SElements> all;
    std::vector<std::uint64_t> lines;
    orbitblock::ReadableSets(data, result, all, lines);
    // With 10 times a chunk is 1048576 / 1000 = 1048 sets, clamped to 256; with 1000 times it is
    // 10 sets.
    const std::size_t chunk = SetsAtOnce(times.size());
    const std::size_t maxBytes = text ? kMaxBytes : kMaxBytes * kJsonToText;
    std::vector<SOrbitState> states;
    std::vector<SOrbitError> errors;
    for (std::size_t first = 0; first < all.size(); first += chunk) {
        // Checked only before each chunk, so the last chunk kept may carry the buffer past
        // maxBytes; sets never reached get no entry.
        if (m_text.Size() > maxBytes) {
            return; // the rest are the report's
        }
        const std::size_t end = std::min(all.size(), first + chunk);
        const std::vector<SElements> sets(all.begin() + static_cast<std::ptrdiff_t>(first),
                                          all.begin() + static_cast<std::ptrdiff_t>(end));
        CBatchPropagator(sets).Propagate(times, states, errors);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            const long long catalog = sets[s].nCatalogNumber;
            const std::string catalogText = COrbitTextWriter::CatalogText(catalog);
            SEntry entry{lines[first + s], m_text.Size(), 0, catalog, false, {}};
            // Each state written where the text ends, in the room the longest may take.
            for (std::size_t k = 0; k < times.size(); ++k) {
                // The propagator's results run set by set, with one slot per time in each set.
                const std::size_t at = s * times.size() + k;
                // No states after the first error are written; the stop keeps its time and error
                // for the report.
                if (errors[at].code != EOrbitError::None) {
                    entry.stopped = true;
                    entry.stop = {times[k], errors[at]};
                    break;
                }
                if (text) {
                    m_text.End(COrbitTextWriter::WriteStateLine(
                        m_text.Room(COrbitTextWriter::kMaxStateLine), catalogText, times[k],
                        states[at]));
                } else {
                    char* p = m_text.Room(COrbitJsonWriter::kMaxState + 1);
                    // A comma goes only between a set's own states; the writer adds the one before
                    // the set's first state.
                    if (k > 0) {
                        *p++ = ',';
                    }
                    m_text.End(COrbitJsonWriter::WriteState(p, times[k], states[at]));
                }
            }
            entry.textBytes = m_text.Size() - entry.first;
            m_sets.push_back(entry);
        }
    }
}

bool COrbitEphemerides::Find(std::uint64_t line1Index, SSetStates& found) {
    while (m_nNext < m_sets.size() && m_sets[m_nNext].line1 < line1Index) {
        ++m_nNext;
    }
    // A line asked after the cursor has passed it, or a set that Run left out, finds nothing.
    if (m_nNext == m_sets.size() || m_sets[m_nNext].line1 != line1Index) {
        return false;
    }
    const SEntry& e = m_sets[m_nNext];
    found.text = m_text.View(e.first, e.textBytes);
    found.catalog = e.catalog;
    found.stopped = e.stopped;
    found.stop = e.stop;
    return true;
}
