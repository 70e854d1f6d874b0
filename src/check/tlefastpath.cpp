#include "check/tlefastpath.h"

#include "check/tlediagnosis.h"
#include "rules/tlechecker.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tlefastpath {

namespace {

constexpr int kLength = CTleChecker::kLineLength;

// Per line, the byte wanted at each fixed column (mask 0xFF) and "anything" elsewhere
// (mask 0). The exponent signs and the checksum digit are tested apart, since more than
// one byte or a computed byte passes there.
struct SColumnTable {
    alignas(16) std::array<unsigned char, 80> mask{};
    alignas(16) std::array<unsigned char, 80> want{};
};

constexpr SColumnTable MakeTable(int line) {
    SColumnTable t{};
    const auto set = [&t](int index, char c) {
        t.mask[static_cast<size_t>(index)] = 0xFF;
        t.want[static_cast<size_t>(index)] = static_cast<unsigned char>(c);
    };
    set(0, line == 1 ? '1' : '2');
    const SLineColumns columns = SLineColumns::Of(line);
    for (int k = 0; k < columns.spaceCount; ++k) {
        set(columns.spaces[k], ' ');
    }
    for (int k = 0; k < columns.dotCount; ++k) {
        set(columns.dots[k], '.');
    }
    return t;
}

constexpr SColumnTable kLine1 = MakeTable(1);
constexpr SColumnTable kLine2 = MakeTable(2);

bool SignsAndCatalog(const char* line1, const char* line2) {
    bool ok = true;
    for (int k = 0; k < CTleChecker::nComa1Count; ++k) {
        ok &= CTleChecker::IsExponentSign(line1[CTleChecker::nComa1[k]]);
    }
    // Identical fields read as the same number; fields that differ only in how they are
    // written ("00005" and "5    ") are left to the full diagnosis.
    return ok && std::memcmp(line1 + CTleChecker::kNoradFirst, line2 + CTleChecker::kNoradFirst,
                             CTleChecker::kNoradLast - CTleChecker::kNoradFirst + 1) == 0;
}

bool LineScalar(const char* line, const SColumnTable& t) {
    int sum = 0;
    bool ok = true;
    for (int i = 0; i < kLength; ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        ok &= b >= 0x20 && b < 0x7F;
        ok &= (b & t.mask[static_cast<size_t>(i)]) == t.want[static_cast<size_t>(i)];
        if (i < CTleChecker::kChecksumIndex) {
            sum += CTleChecker::ChecksumValue(line[i]);
        }
    }
    return ok && line[CTleChecker::kChecksumIndex] == '0' + sum % 10;
}

#if defined(__SSE2__)

// Four loads at 0, 16, 32 and 48 and one at 53 cover the 69 bytes; the last load
// overlaps, so its checksum contribution keeps only bytes 64 to 67.
constexpr int kTail = kLength - 16;

struct STailKeep {
    alignas(16) std::array<unsigned char, 16> keep{};
};

constexpr STailKeep MakeTailKeep() {
    STailKeep k{};
    for (int i = 64; i < CTleChecker::kChecksumIndex; ++i) {
        k.keep[static_cast<size_t>(i - kTail)] = 0xFF;
    }
    return k;
}

constexpr STailKeep kTailKeep = MakeTailKeep();

inline __m128i Load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

// All-ones in each byte that is printable ASCII and matches the column table.
inline __m128i Matches(__m128i v, const unsigned char* mask, const unsigned char* want) {
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)),
                                            _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
    const __m128i fixed = _mm_cmpeq_epi8(_mm_and_si128(v, Load(mask)), Load(want));
    return _mm_and_si128(printable, fixed);
}

// Checksum value of each byte: a digit its value, '-' one, everything else zero.
inline __m128i Values(__m128i v) {
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i minus = _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_set1_epi8(1));
    return _mm_add_epi8(_mm_and_si128(d, isDigit), minus);
}

inline bool LineVector(const char* line, const SColumnTable& t) {
    const __m128i v0 = Load(line);
    const __m128i v1 = Load(line + 16);
    const __m128i v2 = Load(line + 32);
    const __m128i v3 = Load(line + 48);
    const __m128i v4 = Load(line + kTail);

    __m128i ok = Matches(v0, t.mask.data(), t.want.data());
    ok = _mm_and_si128(ok, Matches(v1, t.mask.data() + 16, t.want.data() + 16));
    ok = _mm_and_si128(ok, Matches(v2, t.mask.data() + 32, t.want.data() + 32));
    ok = _mm_and_si128(ok, Matches(v3, t.mask.data() + 48, t.want.data() + 48));
    ok = _mm_and_si128(ok, Matches(v4, t.mask.data() + kTail, t.want.data() + kTail));

    // Each byte value is at most 9, so the byte sums of four vectors cannot overflow.
    const __m128i bytes =
        _mm_add_epi8(_mm_add_epi8(Values(v0), Values(v1)), _mm_add_epi8(Values(v2), Values(v3)));
    const __m128i tail = _mm_and_si128(Values(v4), Load(kTailKeep.keep.data()));
    const __m128i sums = _mm_add_epi64(_mm_sad_epu8(bytes, _mm_setzero_si128()),
                                       _mm_sad_epu8(tail, _mm_setzero_si128()));
    const int sum = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));

    return _mm_movemask_epi8(ok) == 0xFFFF && line[CTleChecker::kChecksumIndex] == '0' + sum % 10;
}

#endif

} // namespace

bool IsCleanValidPairScalar(const char* line1, const char* line2) {
    return LineScalar(line1, kLine1) && LineScalar(line2, kLine2) && SignsAndCatalog(line1, line2);
}

bool IsCleanValidPair(const char* line1, const char* line2) {
#if defined(__SSE2__)
    return LineVector(line1, kLine1) && LineVector(line2, kLine2) && SignsAndCatalog(line1, line2);
#else
    return IsCleanValidPairScalar(line1, line2);
#endif
}

} // namespace tlefastpath
