#pragma once

#include "check/orbitset.h"
#include "check/textbuffer.h"
#include "check/tlescanner.h"
#include "orbit/orbitmodel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The --ephemeris states of a block's sets, run through the batch propagator by the thread
// that scans the block (as COrbitTrials runs the trials), before the block is reported set
// by set, and written there as the report writes them: in text, each state's line (with the
// catalog number the elements read, which the report checks against its own); in JSON,
// each state's object, separated by commas. What a block holds is bounded: the sets past
// kMaxBytes of lines (twice that of JSON), and every set of a range longer than kMaxTimes,
// are left to the report, which runs them alone. A megabyte: two held half as much memory
// again at -j 2 and ran no faster.
class COrbitEphemerides {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxTimes = std::size_t{1} << 14;
    // What a state's line of text takes at most, near enough; its object in JSON, twice
    // that. Pieces are sized by its lines in either form.
    static constexpr std::size_t kStateBytes = 100;
    static constexpr std::size_t kJsonToText = 2;

    // Sets whose states at that many times keep within kMaxBytes.
    static std::size_t SetsAtOnce(std::size_t times) {
        return std::clamp<std::size_t>(kMaxBytes / (std::max<std::size_t>(times, 1) * kStateBytes),
                                       1, 256);
    }
    // The bytes of a file that hold about that many sets (some 140 bytes each).
    static std::size_t InputBytes(std::size_t times) { return SetsAtOnce(times) * 140; }

    // One set's prepared states, up to where the model stopped (stopped, then stop).
    struct SSetStates {
        // In text, the states' lines, each from catalog's text on; in JSON, their objects.
        std::string_view text;
        long long catalog = -1;
        bool stopped = false;
        SOrbitStop stop{};
    };

    // Runs the states of the sets of a scanned block at the times and writes them, in text
    // or in JSON. Thread-safe between objects.
    void Run(const char* data, const SScanResult& result, const std::vector<double>& times,
             bool text);
    // The states of the set whose line 1 is that line of the block (from 0), when Run made
    // them. Asked in the order of the sets.
    bool Find(std::uint64_t line1Index, SSetStates& found);

private:
    struct SEntry {
        std::uint64_t line1;
        std::size_t first; // the offset of its text
        std::size_t textBytes;
        long long catalog;
        bool stopped;
        SOrbitStop stop;
    };
    std::vector<SEntry> m_sets;
    CTextBuffer m_text;
    std::size_t m_nNext = 0;
};
