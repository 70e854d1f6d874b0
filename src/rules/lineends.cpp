/*
 * Finds the next CR or LF in a buffer, sixteen bytes at a time with SSE2 where the compiler offers
 * it, and byte by byte for the tail.
 */
#include "rules/lineends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lineends {

std::size_t FindLineEnd(const char* data, std::size_t size, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int hits =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
        if (hits != 0) {
            // The lowest set bit of the mask is the first CR or LF in the block.
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            return i;
        }
    }
    return size;
}

} // namespace lineends
