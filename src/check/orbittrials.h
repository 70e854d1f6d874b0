#pragma once

#include "check/tlescanner.h"
#include "elements/elements.h"
#include "orbit/orbitsummary.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The week's trials of a block's sets (--orbit), run through the batch propagator a few
// hundred sets at a time, before the block is reported set by set. A set whose lines are
// not plain printable ASCII (their decoded text may differ from their bytes) is left to
// the report, which runs its trial alone; so is one whose elements do not read.
// The sets of a scanned block that the orbit report propagates a block at a time: those
// whose lines are plain printable ASCII and whose elements read, each with the index of its
// line 1 in the block.
namespace orbitblock {
void ReadableSets(const char* data, const SScanResult& result, std::vector<SElements>& sets,
                  std::vector<std::uint64_t>& lines1);
} // namespace orbitblock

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
