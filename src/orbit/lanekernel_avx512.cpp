// The batch propagator's kernel on eight lanes with AVX-512; the maths are the C library's
// vector functions (libmvec).
#include "orbit/lanekernel.h"

// GCC 12's AVX-512 headers start their masked forms from an undefined register, which
// -Wuninitialized and -Wmaybe-uninitialized report where they are inlined.
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__) // clang has no such warning, and refuses the name
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

extern "C" {
__m512d _ZGVeN8v_sin(__m512d x);
__m512d _ZGVeN8v_cos(__m512d x);
__m512d _ZGVeN8vv_atan2(__m512d y, __m512d x);
__m512d _ZGVeN8vv_pow(__m512d x, __m512d y);
}

namespace {

struct SAvx512Ops {
    typedef double V __attribute__((vector_size(64)));
    typedef long long M __attribute__((vector_size(64)));
    static constexpr int kWidth = 8;
    static V Load(const double* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void Store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
    static V Sin(V x) { return V(_ZGVeN8v_sin(__m512d(x))); }
    static V Cos(V x) { return V(_ZGVeN8v_cos(__m512d(x))); }
    static V Atan2(V y, V x) { return V(_ZGVeN8vv_atan2(__m512d(y), __m512d(x))); }
    static V Pow(V x, V y) { return V(_ZGVeN8vv_pow(__m512d(x), __m512d(y))); }
    static bool Any(M m) { return _mm512_test_epi64_mask(__m512i(m), __m512i(m)) != 0; }
    static V Sqrt(V x) { return V(_mm512_sqrt_pd(__m512d(x))); }
    static V Trunc(V x) {
        return V(_mm512_roundscale_pd(__m512d(x), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
    static V Fma(V a, V b, V c) { return V(_mm512_fmadd_pd(__m512d(a), __m512d(b), __m512d(c))); }
};

} // namespace

namespace lanegroup {

void PropagateAvx512(SGroup& group, double t, SResult& result) {
    lanekernel::CKernel<SAvx512Ops>::Propagate(group, 0, t, result);
}

} // namespace lanegroup
