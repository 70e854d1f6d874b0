/*
 * Chooses the routine that checks a pair of element lines on the fast path: the AVX2 kernel where
 * the processor has it, the scalar one otherwise, or one that rejects every pair when off. The
 * choice is made once on first use, and the ORVANTA_FASTPATH variable can override it before any
 * thread reads sets.
 */
#include "check/tlefastpath.h"

#include <cstdlib>
#include <cstring>

namespace tlefastpath {

namespace {

// The Off kernel: every pair is reported as not a clean valid pair.
bool Never(const char* /*line1*/, const char* /*line2*/) {
    return false;
}

using FKernel = bool (*)(const char*, const char*);

FKernel KernelOf(EKernel kernel) {
    switch (kernel) {
    case EKernel::Avx2:
        return IsCleanValidPairAvx2;
    case EKernel::Scalar:
        return IsCleanValidPairScalar;
    case EKernel::Off:
        break;
    }
    return Never;
}

EKernel& Chosen() {
    static EKernel chosen = HasAvx2() ? EKernel::Avx2 : EKernel::Scalar;
    return chosen;
}

// Set from Chosen on its first call, so both start out agreeing.
FKernel& InForce() {
    static FKernel inForce = KernelOf(Chosen());
    return inForce;
}

// Before any thread reads sets.
void UseKernel(EKernel kernel) {
    // Both change together, since KernelName reads Chosen while IsCleanValidPair calls InForce.
    Chosen() = kernel;
    InForce() = KernelOf(kernel);
}

} // namespace

#if !(defined(__GNUC__) && defined(__x86_64__))
// Off GCC on x86-64, HasAvx2 is false, so the default choice is Scalar.
bool IsCleanValidPairAvx2(const char* line1, const char* line2) {
    return IsCleanValidPairScalar(line1, line2);
}
bool HasAvx2() {
    return false;
}
#endif

bool IsCleanValidPair(const char* line1, const char* line2) {
    return InForce()(line1, line2);
}

bool IsCleanValidPairWith(EKernel kernel, const char* line1, const char* line2) {
    return KernelOf(kernel)(line1, line2);
}

const char* KernelName() {
    switch (Chosen()) {
    case EKernel::Avx2:
        return "avx2";
    case EKernel::Scalar:
        return "scalar";
    case EKernel::Off:
        break;
    }
    return "off";
}

// Returns null when the variable is unset or accepted; otherwise it returns a message and leaves
// the kernel as it was.
const char* UseKernelFromEnvironment() {
    const char* name = std::getenv("ORVANTA_FASTPATH");
    if (name == nullptr) {
        return nullptr;
    }
    if (std::strcmp(name, "avx2") == 0) {
        if (!HasAvx2()) {
            return "names avx2, which this processor lacks";
        }
        UseKernel(EKernel::Avx2);
    } else if (std::strcmp(name, "scalar") == 0) {
        UseKernel(EKernel::Scalar);
    } else if (std::strcmp(name, "off") == 0) {
        UseKernel(EKernel::Off);
    } else {
        return "wants avx2, scalar or off";
    }
    return nullptr;
}

} // namespace tlefastpath
