#include "check/tlefastpath.h"
#include "check/tlefastpath_tables.h"

#include <immintrin.h>

// The quick test with AVX2, 32 bytes at a time; built only for x86-64 and called only where
// the processor has AVX2 (tlefastpath.cpp chooses).
namespace tlefastpath {

namespace {

using namespace tables;

#define ORVANTA_TARGET_AVX2 __attribute__((target("avx2")))

// The vector test: each
// line's first 64 bytes in two loads, and the last bytes of both lines together in one,
// 16 of each line that end at the checksum (the first 11 of them were seen already). The
// loads' bytes are classified, checked against their columns and summed for the checksums
// in the vector registers; what is left to plain code is a handful of bits.
constexpr int kTailAt = kLength - 16;

// Per line, for the first 64 bytes: 0xFF on the columns inside a run of leading blanks
// (where a blank must not follow a digit), and on the columns whose checksum value the
// lookup by the low half gives (all but the capitals').
struct SVectorTable {
    alignas(32) std::array<unsigned char, 64> lead{};
    alignas(32) std::array<unsigned char, 64> counts{};
    bool capitals = false; // some column takes a capital
};

constexpr SVectorTable MakeVectorTable(const SColumnTable& t) {
    SVectorTable v{};
    for (int i = 0; i < 64; ++i) {
        const auto at = static_cast<size_t>(i);
        v.lead[at] = ((t.leadLow >> i) & 1) != 0 ? 0xFF : 0;
        v.counts[at] = (t.allow[at] & kUpper) != 0 ? 0 : 0xFF;
        v.capitals |= (t.allow[at] & kUpper) != 0;
    }
    return v;
}

constexpr SVectorTable kVector1 = MakeVectorTable(kLine1);
constexpr SVectorTable kVector2 = MakeVectorTable(kLine2);

// For the load of both tails: the classes allowed (anything of a class where the first
// loads have judged the byte already), the runs of leading blanks from index 64 on, ones on
// the bytes from index 64 to the checksum digit, which count for the checksum only here,
// and ten at the checksum digit.
struct STailTable {
    alignas(32) std::array<unsigned char, 32> allow{};
    alignas(32) std::array<unsigned char, 32> lead{};
    alignas(32) std::array<unsigned char, 32> keep{};
    alignas(32) std::array<unsigned char, 32> ten{};
};

constexpr STailTable MakeTailTable() {
    STailTable t{};
    for (int k = 0; k < 16; ++k) {
        const int i = kTailAt + k;
        // By lane, not by comparing the tables' addresses, which a sanitized build does
        // not take for a constant.
        for (const int lane : {0, 16}) {
            const SColumnTable* line = lane == 0 ? &kLine1 : &kLine2;
            const auto at = static_cast<size_t>(lane + k);
            const bool late = i >= 64;
            t.allow[at] = late ? line->allow[static_cast<size_t>(i)] : 0xFF;
            t.lead[at] = late && ((line->leadHigh >> (i - 64)) & 1) != 0 ? 0xFF : 0;
            t.keep[at] = late ? 0xFF : 0;
            t.ten[at] = i == tlefields::kChecksumIndex ? 10 : 0;
        }
    }
    return t;
}

constexpr STailTable kTail = MakeTailTable();

// The checksum value by the low half of a byte alone, right for every class but the
// capitals; a byte from 0x80 up looks up zero (and fails its column anyway).
struct SValueTable {
    alignas(32) std::array<unsigned char, 32> low{};
};

constexpr SValueTable MakeValueTable() {
    SValueTable v{};
    for (const int lane : {0, 16}) {
        for (int n = 0; n < 10; ++n) {
            v.low[static_cast<size_t>(lane + n)] = static_cast<unsigned char>(n);
        }
        v.low[static_cast<size_t>(lane + ('-' & 15))] = 1;
    }
    return v;
}

constexpr SValueTable kValues = MakeValueTable();

// What the vector test takes for granted: the values looked up are right for every class
// but the capitals, and capitals stand only in the first load of a line; a blank after a
// digit is found by comparing each byte with the one before it in its 128-bit lane, so no
// run of leading blanks goes on across a lane's first byte.
constexpr bool VectorTablesHold() {
    for (int b = 0; b < 256; ++b) {
        const unsigned char cls = kClasses.cls[static_cast<size_t>(b)];
        if (cls != 0 && (cls & kUpper) == 0 &&
            kValues.low[static_cast<size_t>(b & 15)] !=
                tlefields::ChecksumValue(static_cast<char>(b))) {
            return false;
        }
    }
    for (const SVectorTable* v : {&kVector1, &kVector2}) {
        for (int i = 0; i < 64; ++i) {
            const auto at = static_cast<size_t>(i);
            if ((i >= 32 && v->counts[at] == 0) || (i % 16 == 0 && v->lead[at] != 0)) {
                return false;
            }
        }
    }
    return kTail.lead[0] == 0 && kTail.lead[16] == 0;
}
static_assert(VectorTablesHold());

// A line's checksum values and ten add up to 68 * 9 + 10 at most; up to there, the high
// half of a number's product with kTenth is the number divided by ten.
constexpr int kTenth = 6554;

constexpr bool TenthHolds() {
    for (int x = 0; x <= (tlefields::kChecksumIndex * 9) + 10; ++x) {
        if ((x * kTenth) >> 16 != x / 10) {
            return false;
        }
    }
    return true;
}
static_assert(TenthHolds());

using V = __m256i;

ORVANTA_TARGET_AVX2 inline V Load(const void* p) {
    return _mm256_loadu_si256(static_cast<const V*>(p));
}

ORVANTA_TARGET_AVX2 inline std::uint32_t Bits(V a) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
}

// 32 bytes judged against their columns: 0xFF on a byte whose class its column does not
// allow, or that is a blank after a digit in a run of leading blanks; and the bytes'
// checksum values.
struct SJudged {
    V refused;
    V values;
};

ORVANTA_TARGET_AVX2 inline SJudged Judge(V v, const unsigned char* allow,
                                         const unsigned char* lead) {
    // The table of the low half is looked up with the byte itself: a byte from 0x80 up
    // gives zero, and so does the high half's table.
    const V high = _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
    const V classes = _mm256_and_si256(_mm256_shuffle_epi8(Load(kClassHalves.low.data()), v),
                                       _mm256_shuffle_epi8(Load(kClassHalves.high.data()), high));
    const V refused =
        _mm256_cmpeq_epi8(_mm256_and_si256(classes, Load(allow)), _mm256_setzero_si256());
    // A blank (class 1) after a digit (class 0x80) is the one pair of a run's classes where
    // a byte's class is below the one before it.
    const V before = _mm256_slli_si256(classes, 1);
    const V rising = _mm256_cmpeq_epi8(_mm256_max_epu8(classes, before), classes);
    return SJudged{_mm256_or_si256(refused, _mm256_andnot_si256(rising, Load(lead))),
                   _mm256_shuffle_epi8(Load(kValues.low.data()), v)};
}

// A line's first 64 bytes, judged: the refused bytes, and the checksum values with two
// bytes' added in each.
struct SHead {
    V refused;
    V values;
};

template <int kLine> ORVANTA_TARGET_AVX2 inline SHead HeadVector(V a, V b) {
    constexpr const SColumnTable& t = kLine == 1 ? kLine1 : kLine2;
    constexpr const SVectorTable& w = kLine == 1 ? kVector1 : kVector2;
    const SJudged low = Judge(a, t.allow.data(), w.lead.data());
    const SJudged high = Judge(b, t.allow.data() + 32, w.lead.data() + 32);
    V values = low.values;
    if constexpr (w.capitals) {
        values = _mm256_and_si256(values, Load(w.counts.data()));
    }
    return SHead{_mm256_or_si256(low.refused, high.refused), _mm256_add_epi8(values, high.values)};
}

// The field values by masks: for each limited field, the first byte that differs from its
// limit must be below it (none differing is the limit itself); a field above zero has a
// byte above '0'. Blanks, digits and points are below 0x80, so signed comparisons do.
// The byte masks of two loads as one 64-bit mask, of those loads only that some field of
// the line reaches.
template <std::uint64_t kFields> ORVANTA_TARGET_AVX2 inline std::uint64_t FieldBits(V low, V high) {
    std::uint64_t bits = 0;
    if constexpr ((kFields & 0xFFFFFFFF) != 0) {
        bits |= Bits(low);
    }
    if constexpr ((kFields >> 32) != 0) {
        bits |= static_cast<std::uint64_t>(Bits(high)) << 32;
    }
    return bits;
}

template <int kLine> ORVANTA_TARGET_AVX2 inline bool ValuesVector(V a, V b) {
    constexpr const SColumnTable& t = kLine == 1 ? kLine1 : kLine2;
    const V mostLow = Load(t.most.data());
    const V mostHigh = Load(t.most.data() + 32);
    const std::uint64_t above =
        FieldBits<t.mostAll>(_mm256_cmpgt_epi8(a, mostLow), _mm256_cmpgt_epi8(b, mostHigh));
    const std::uint64_t below =
        FieldBits<t.mostAll>(_mm256_cmpgt_epi8(mostLow, a), _mm256_cmpgt_epi8(mostHigh, b));
    const std::uint64_t nonZero = FieldBits<t.aboveZero>(
        _mm256_cmpgt_epi8(a, Load(t.zero.data())), _mm256_cmpgt_epi8(b, Load(t.zero.data() + 32)));
    // Subtracting a field's first bit borrows through its bytes up to the first one below
    // the limit (or the column after the field): the changed bits are the bytes up to
    // there, and none of them may be above.
    const std::uint64_t stops = below | t.mostAfter;
    const std::uint64_t reached = (stops - t.mostFirst) ^ stops;
    return ((above & reached) == 0) & (t.aboveZero == 0 || (nonZero & t.aboveZero) != 0);
}

} // namespace

ORVANTA_TARGET_AVX2 bool IsCleanValidPairAvx2(const char* line1, const char* line2) {
    const V a1 = Load(line1);
    const V b1 = Load(line1 + 32);
    const V a2 = Load(line2);
    const V b2 = Load(line2 + 32);
    const SHead one = HeadVector<1>(a1, b1);
    const SHead two = HeadVector<2>(a2, b2);
    const SJudged tail =
        Judge(_mm256_inserti128_si256(
                  _mm256_castsi128_si256(
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(line1 + kTailAt))),
                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(line2 + kTailAt)), 1),
              kTail.allow.data(), kTail.lead.data());

    // The checksums. Each line's values in one lane: the heads' halves added, then the
    // tail's bytes from index 64 up to the checksum digit d, which adds |d - 10| = 10 - d;
    // so a line is right when its lane's sum is a multiple of ten.
    const V heads = _mm256_add_epi8(_mm256_permute2x128_si256(one.values, two.values, 0x20),
                                    _mm256_permute2x128_si256(one.values, two.values, 0x31));
    const V lanes =
        _mm256_add_epi64(_mm256_sad_epu8(heads, _mm256_setzero_si256()),
                         _mm256_sad_epu8(_mm256_and_si256(tail.values, Load(kTail.keep.data())),
                                         Load(kTail.ten.data())));
    const V sums = _mm256_add_epi64(lanes, _mm256_shuffle_epi32(lanes, 0x4E));
    const V tenths = _mm256_mulhi_epu16(sums, _mm256_set1_epi16(kTenth));
    const V rest = _mm256_sub_epi16(sums, _mm256_mullo_epi16(tenths, _mm256_set1_epi16(10)));

    const V wrong = _mm256_or_si256(_mm256_or_si256(one.refused, two.refused),
                                    _mm256_or_si256(tail.refused, rest));
    return _mm256_testz_si256(wrong, wrong) & ValuesVector<1>(a1, b1) & ValuesVector<2>(a2, b2) &
           Identity(line1, line2);
}

bool HasAvx2() {
    return __builtin_cpu_supports("avx2") != 0;
}

} // namespace tlefastpath
