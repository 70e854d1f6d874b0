#pragma once

// The quick verdict on a well-formed pair, for the sets that make up nearly all of a real
// file: both lines exactly 69 bytes of printable ASCII (0x20 to 0x7E), fixed columns,
// exponent signs, checksums and identical catalog fields, checked at fixed offsets, 16
// bytes at a time where SSE2 is at hand.
//
// True means that CTleChecker::CheckTle accepts the pair and that the diagnosis has
// nothing to say about it. False means only "look closer": the caller then runs the full
// diagnosis, which decides. Both pointers must reach 69 readable bytes.
namespace tlefastpath {

bool IsCleanValidPair(const char* line1, const char* line2);

// The same decision without vector instructions, kept to check the vector form against.
bool IsCleanValidPairScalar(const char* line1, const char* line2);

} // namespace tlefastpath
