// The batch propagator's kernel on four lanes with AVX2 and FMA; the maths are the C
// library's vector functions (libmvec).
#include "orbit/lanekernel.h"

#include <immintrin.h>

#include <cstring>

extern "C" {
// libmvec's four-lane AVX2 entry points, named by the x86 vector function ABI: d for AVX2, N4 for
// four unmasked lanes, and one v for each vector argument.
__m256d _ZGVdN4v_sin(__m256d x);
__m256d _ZGVdN4v_cos(__m256d x);
__m256d _ZGVdN4vv_atan2(__m256d y, __m256d x);
__m256d _ZGVdN4vv_pow(__m256d x, __m256d y);
}

namespace {

// The Ops that the shared kernel template is instantiated with: V holds four doubles, and M is a
// mask of four 64-bit integers, as GCC vector comparisons yield.
struct SAvx2Ops {
    typedef double V __attribute__((vector_size(32)));
    typedef long long M __attribute__((vector_size(32)));
    static constexpr int kWidth = 4;
    // memcpy lets the pointer be unaligned, where dereferencing a 32-byte vector type would not.
    static V Load(const double* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
    static V Sin(V x) { return V(_ZGVdN4v_sin(__m256d(x))); }
    static V Cos(V x) { return V(_ZGVdN4v_cos(__m256d(x))); }
    static V Atan2(V y, V x) { return V(_ZGVdN4vv_atan2(__m256d(y), __m256d(x))); }
    static V Pow(V x, V y) { return V(_ZGVdN4vv_pow(__m256d(x), __m256d(y))); }
    // movemask gathers each lane's sign bit, and a true comparison lane has all its bits set.
    static bool Any(M m) { return _mm256_movemask_pd(__m256d(m)) != 0; }
    static V Sqrt(V x) { return V(_mm256_sqrt_pd(__m256d(x))); }
    static V Trunc(V x) {
        return V(_mm256_round_pd(__m256d(x), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
    static V Fma(V a, V b, V c) { return V(_mm256_fmadd_pd(__m256d(a), __m256d(b), __m256d(c))); }
};

} // namespace

namespace lanegroup {

// Unlike PropagateAvx512, which always starts at lane 0, this passes on the first lane the caller
// picks.
void PropagateAvx2(SGroup& group, int first, double t, SResult& result) {
    lanekernel::CKernel<SAvx2Ops>::Propagate(group, first, t, result);
}

} // namespace lanegroup
