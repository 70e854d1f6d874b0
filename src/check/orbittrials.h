#pragma once

#include "check/tlescanner.h"
#include "elements/elements.h"
#include "orbit/orbitsummary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The sets of a scanned block that the orbit report propagates a block at a time: those
// whose lines are plain printable ASCII and whose elements read, each with the index of its
// line 1 in the block.
namespace orbitblock {
void ReadableSets(const char* data, const SScanResult& result, std::vector<SElements>& sets,
                  std::vector<std::uint64_t>& lines1);
} // namespace orbitblock

// What the orbit report says of one set of a block (--orbit), made ahead by the thread that
// scans the block, so that the report, which runs in file order on one thread, only counts
// and writes.
struct SPreparedSet {
    std::uint64_t line1Index = 0; // in the block, from 0
    // The diagnosis's catalog numbers of line 1 and line 2 (-1 where the field is faulty),
    // when Run was asked for the verdicts.
    long long catalog1 = -1;
    long long catalog2 = -1;
    bool readable = false; // the element fields read as numbers; the rest only then
    SElements elements;
    SOrbitSummary summary;
};

// The week's trials of a block's sets (--orbit) and what the report says of each set, run
// before the block is reported set by set. The plain sets go through the batch propagator
// a few hundred at a time; a set whose lines are not plain printable ASCII (their decoded
// text may differ from their bytes) runs its trial alone, through the one-set model.
class COrbitTrials {
public:
    // Reads and summarises every set of a scanned block, with the scanner that scanned it,
    // and with verdicts diagnoses each for its catalog numbers. Thread-safe between objects.
    void Run(const char* data, const SScanResult& result, CTleScanner& scanner, bool verdicts);
    // The set whose line 1 is that line of the block (from 0), when Run saw it; asked in the
    // order of the sets.
    const SPreparedSet* Find(std::uint64_t line1Index);

private:
    std::vector<SPreparedSet> m_sets; // in the block's order
    std::size_t m_nNext = 0;
};
