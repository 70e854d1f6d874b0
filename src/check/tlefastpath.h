#pragma once

// The quick verdict on a well-formed pair, for the sets that make up nearly all of a real
// file: every column's byte class, the runs of leading blanks, the field values (day of
// the year, angle limits, mean motion above zero), the checksums and identical catalog
// fields, checked by masks over 32 bytes at a time where the processor has AVX2.
//
// True means that CTleChecker::CheckTle accepts the pair and that the diagnosis has
// nothing to say about it. False means only "look closer": the caller then runs the full
// diagnosis, which decides. Both pointers must reach 69 readable bytes.
namespace tlefastpath {

bool IsCleanValidPair(const char* line1, const char* line2);

// The same decision without vector instructions, kept to check the vector form against.
bool IsCleanValidPairScalar(const char* line1, const char* line2);

} // namespace tlefastpath
