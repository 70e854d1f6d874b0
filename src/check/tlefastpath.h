#pragma once

#include <cstdint>

// The quick verdict on a well-formed pair, for the sets that make up nearly all of a real
// file: every column's byte class, the runs of leading blanks, the field values' limits,
// the checksums and identical catalog fields, all from the rules' field tables.
//
// True means that tlemodel::IsValidPair accepts the pair and that the diagnosis has
// nothing to say about it. False means only "look closer": the caller then runs the full
// diagnosis, which decides. Both pointers must reach 69 readable bytes.
//
// Two kernels give the same answers: a scalar one, and one with AVX2 (32 bytes at a time)
// where the processor has it. The best one is chosen at run time; ORVANTA_FASTPATH forces
// one (avx2, scalar) or none (off: the full diagnosis for every set).
namespace tlefastpath {

enum class EKernel : std::uint8_t { Avx2, Scalar, Off };

// By the kernel in force.
bool IsCleanValidPair(const char* line1, const char* line2);
// By the one given (Avx2 only where HasAvx2).
bool IsCleanValidPairWith(EKernel kernel, const char* line1, const char* line2);

bool IsCleanValidPairScalar(const char* line1, const char* line2);
bool IsCleanValidPairAvx2(const char* line1, const char* line2);
bool HasAvx2();

// The kernel in force: "avx2", "scalar" or "off".
const char* KernelName();

// Takes ORVANTA_FASTPATH when set: nullptr when it names a kernel this processor runs (or
// is unset), otherwise what is wrong with it ("wants avx2, scalar or off").
const char* UseKernelFromEnvironment();

} // namespace tlefastpath
