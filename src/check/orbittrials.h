#pragma once

#include "check/tlescanner.h"
#include "orbit/orbitsummary.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The week's trials of a block's sets (--orbit), run through the batch propagator a few
// hundred sets at a time, before the block is reported set by set. A set whose lines are
// not plain printable ASCII (their decoded text may differ from their bytes) is left to
// the report, which runs its trial alone; so is one whose elements do not read.
class COrbitTrials {
public:
    // Runs the trials of the sets of a scanned block. Thread-safe between objects.
    void Run(const char* data, const SScanResult& result);
    // The trial of the set whose line 1 is that line of the block (from 0), when Run made
    // it. Asked in the order of the sets.
    bool Find(std::uint64_t line1Index, SOrbitTrial& trial);

private:
    std::vector<std::pair<std::uint64_t, SOrbitTrial>> m_trials; // by line 1's index
    std::size_t m_nNext = 0;
};
