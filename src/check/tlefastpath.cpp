#include "check/tlefastpath.h"

#include "rules/tlechecker.h"
#include "rules/tlelayout.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tlefastpath {

namespace {

using tlelayout::ECell;

constexpr int kLength = CTleChecker::kLineLength;

// Classes of a byte, one bit each. Every column allows some classes; a byte passes its
// column when its class is among them. Bytes outside every class (controls, bytes from
// 0x80 up, lower-case letters, other punctuation) pass no column: the full diagnosis decides.
enum : unsigned char {
    kDigit = 1,
    kSpace = 2,
    kUpper = 4,
    kPlusMinus = 8,
    kDot = 16,
};

// Per line, the classes each column allows, made from the column layout. The quick test
// takes only the plain form of each field: a blank international designator, a catalog
// number in the Alpha-5 form or with blanks among its digits' leading ones, and bytes that
// pass as blanks only as notes all go to the full diagnosis.
struct SColumnTable {
    alignas(16) std::array<unsigned char, 80> allow{};
    // Columns (bit = index) of runs where blanks may only lead: a blank there must not
    // follow a digit.
    std::uint64_t leadLow = 0;
    std::uint64_t leadHigh = 0;

    // The same allowances as the vector test takes them: one exact byte (mask 0xFF, want
    // the byte), or a digit (digitFree 0), a digit or a blank (digitOrBlankFree 0), a blank
    // or a sign (signFree 0), a sign (plusMinusFree 0), a capital or a blank
    // (capitalOrBlankFree 0); 0xFF in a free mask lets any byte pass that test. The
    // classification is left to the scalar test of the values.
    alignas(32) std::array<unsigned char, 80> mask{};
    alignas(32) std::array<unsigned char, 80> want{};
    alignas(32) std::array<unsigned char, 80> digitFree{};
    alignas(32) std::array<unsigned char, 80> digitOrBlankFree{};
    alignas(32) std::array<unsigned char, 80> signFree{};
    alignas(32) std::array<unsigned char, 80> plusMinusFree{};
    alignas(32) std::array<unsigned char, 80> capitalOrBlankFree{};
};

constexpr unsigned char Allowed(ECell cell) {
    switch (cell) {
    case ECell::LineNumber:
    case ECell::Checksum:
    case ECell::Digit:
    case ECell::DesignatorDigit:
        return kDigit;
    case ECell::FixedBlank:
        return kSpace;
    case ECell::Point:
        return kDot;
    case ECell::ExponentSign:
        return kPlusMinus;
    case ECell::Catalog:
    case ECell::Lead:
    case ECell::DigitOrBlank:
        return kDigit | kSpace;
    case ECell::Classification:
        return kUpper;
    case ECell::DesignatorLetter:
        return kUpper | kSpace;
    case ECell::Sign:
        return kSpace | kPlusMinus;
    }
    return 0;
}

constexpr SColumnTable MakeTable(int line) {
    SColumnTable t{};
    const char* layout = tlelayout::Of(line);
    for (int i = 0; i < kLength; ++i) {
        const auto cell = static_cast<ECell>(layout[i]);
        t.allow[static_cast<size_t>(i)] = Allowed(cell);
        const bool runs = cell == ECell::Lead || cell == ECell::Catalog;
        if (runs && i > 0 && static_cast<ECell>(layout[i - 1]) == cell) {
            if (i < 64) {
                t.leadLow |= std::uint64_t{1} << i;
            } else {
                t.leadHigh |= std::uint64_t{1} << (i - 64);
            }
        }
    }
    // The last column of the catalog number is a digit: a number is there, blanks lead.
    t.allow[CTleChecker::kNoradLast] = kDigit;

    for (size_t at = 0; at < t.mask.size(); ++at) {
        t.digitFree[at] = t.digitOrBlankFree[at] = t.signFree[at] = 0xFF;
        t.plusMinusFree[at] = t.capitalOrBlankFree[at] = 0xFF;
    }
    for (int i = 0; i < kLength; ++i) {
        const auto at = static_cast<size_t>(i);
        const auto cell = static_cast<ECell>(layout[i]);
        if (cell == ECell::LineNumber || cell == ECell::FixedBlank || cell == ECell::Point) {
            t.mask[at] = 0xFF;
            t.want[at] = static_cast<unsigned char>(cell == ECell::LineNumber ? '0' + line
                                                    : cell == ECell::Point    ? '.'
                                                                              : ' ');
        } else if (t.allow[at] == kDigit) {
            t.digitFree[at] = 0;
        } else if (t.allow[at] == (kDigit | kSpace)) {
            t.digitOrBlankFree[at] = 0;
        } else if (t.allow[at] == (kSpace | kPlusMinus)) {
            t.signFree[at] = 0;
        } else if (t.allow[at] == kPlusMinus) {
            t.plusMinusFree[at] = 0;
        } else if (t.allow[at] == (kUpper | kSpace)) {
            t.capitalOrBlankFree[at] = 0;
        }
    }
    return t;
}

constexpr SColumnTable kLine1 = MakeTable(1);
constexpr SColumnTable kLine2 = MakeTable(2);

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Four bytes as one number, the first the most significant.
constexpr std::uint32_t BigEndian(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3]));
}

// Three columns of blanks then digits, as a number (a blank's low four bits are zero).
int Whole3(const char* p) {
    return (p[0] & 15) * 100 + (p[1] & 15) * 10 + (p[2] & 15);
}

// What the masks cannot say: the line numbers, the classification, the catalog fields
// (identical in both lines, not in the Alpha-5 form), the day of the year, the limits of
// the four angles and a mean motion above zero. The columns' classes are already right.
bool FieldValues(const char* line1, const char* line2) {
    if (line1[0] != '1' || line2[0] != '2') {
        return false;
    }
    const char classification = line1[7];
    if (classification != 'U' && classification != 'C' && classification != 'S') {
        return false;
    }
    // Identical fields read as the same number; fields that differ only in how they are
    // written ("00005" and "    5") are left to the full diagnosis.
    if (std::memcmp(line1 + CTleChecker::kNoradFirst, line2 + CTleChecker::kNoradFirst,
                    CTleChecker::kNoradLast - CTleChecker::kNoradFirst + 1) != 0) {
        return false;
    }
    const int day = Whole3(line1 + 20);
    if (day < 1 || day > 366) {
        return false;
    }
    // The whole degrees with their point, as four bytes in reading order: blanks lead
    // digits and sort below them, so they compare as the numbers do.
    constexpr std::uint32_t k180 = BigEndian("180.");
    constexpr std::uint32_t k360 = BigEndian("360.");
    constexpr std::uint32_t kZeros = BigEndian("0000");
    constexpr std::pair<int, std::uint32_t> kAngles[4] = {
        {8, k180}, {17, k360}, {34, k360}, {43, k360}};
    for (const auto& [first, limit] : kAngles) {
        const std::uint32_t whole = BigEndian(line2 + first);
        if (whole > limit || (whole == limit && BigEndian(line2 + first + 4) != kZeros)) {
            return false;
        }
    }
    // Mean motion, columns 53-54 and 56-63: some digit other than zero.
    for (const int i : {52, 53, 55, 56, 57, 58, 59, 60, 61, 62}) {
        if (line2[i] > '0') {
            return true;
        }
    }
    return false;
}

constexpr unsigned char ClassOfByte(char c) {
    if (IsDigit(c)) {
        return kDigit;
    }
    switch (c) {
    case ' ':
        return kSpace;
    case '+':
    case '-':
        return kPlusMinus;
    case '.':
        return kDot;
    default:
        return c >= 'A' && c <= 'Z' ? kUpper : 0;
    }
}

struct SClassTable {
    std::array<unsigned char, 256> cls{};
};

constexpr SClassTable MakeClassTable() {
    SClassTable t{};
    for (int b = 0; b < 256; ++b) {
        t.cls[static_cast<size_t>(b)] = ClassOfByte(static_cast<char>(b));
    }
    return t;
}

constexpr SClassTable kClasses = MakeClassTable();

unsigned char ClassOf(char c) {
    return kClasses.cls[static_cast<unsigned char>(c)];
}

bool LineScalar(const char* line, const SColumnTable& t) {
    int sum = 0;
    bool ok = true;
    for (int i = 0; i < kLength; ++i) {
        ok &= (ClassOf(line[i]) & t.allow[static_cast<size_t>(i)]) != 0;
        if (i > 0 && line[i] == ' ' && IsDigit(line[i - 1])) {
            const std::uint64_t lead = i < 64 ? t.leadLow >> i : t.leadHigh >> (i - 64);
            ok &= (lead & 1) == 0;
        }
        if (i < CTleChecker::kChecksumIndex) {
            sum += CTleChecker::ChecksumValue(line[i]);
        }
    }
    return ok && line[CTleChecker::kChecksumIndex] == '0' + sum % 10;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define ORVANTA_AVX2 1
#define ORVANTA_TARGET_AVX2 __attribute__((target("avx2")))

// The vector test: 32 bytes at a time with AVX2, where the processor has it (the scalar
// test otherwise). Loads at 0 and 32 and one that ends at index 68 cover the 69 bytes; the
// last one overlaps, so only its bytes from index 64 on count.
struct SAvx2 {
    using V = __m256i;
    static constexpr int kWidth = 32;
    ORVANTA_TARGET_AVX2 static V Load(const void* p) {
        return _mm256_loadu_si256(static_cast<const V*>(p));
    }
    ORVANTA_TARGET_AVX2 static V Set(char c) { return _mm256_set1_epi8(c); }
    ORVANTA_TARGET_AVX2 static V And(V a, V b) { return _mm256_and_si256(a, b); }
    ORVANTA_TARGET_AVX2 static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    ORVANTA_TARGET_AVX2 static V Add(V a, V b) { return _mm256_add_epi8(a, b); }
    ORVANTA_TARGET_AVX2 static V Sub(V a, V b) { return _mm256_sub_epi8(a, b); }
    ORVANTA_TARGET_AVX2 static V Eq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    ORVANTA_TARGET_AVX2 static V Min(V a, V b) { return _mm256_min_epu8(a, b); }
    ORVANTA_TARGET_AVX2 static std::uint32_t Bits(V a) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(a));
    }
    // The sum of all bytes.
    ORVANTA_TARGET_AVX2 static int Sum(V a) {
        const V s = _mm256_sad_epu8(a, _mm256_setzero_si256());
        return _mm256_extract_epi32(s, 0) + _mm256_extract_epi32(s, 2) +
               _mm256_extract_epi32(s, 4) + _mm256_extract_epi32(s, 6);
    }
};

// Ones at the indexes 64 to 67: the checksum bytes that only the last load holds.
struct STailKeep {
    alignas(32) std::array<unsigned char, 80> keep{};
};

constexpr STailKeep MakeTailKeep() {
    STailKeep k{};
    for (int i = 64; i < CTleChecker::kChecksumIndex; ++i) {
        k.keep[static_cast<size_t>(i)] = 0xFF;
    }
    return k;
}

constexpr STailKeep kTailKeep = MakeTailKeep();

// Per load: the bits of the bytes that fail their column, of digits and of blanks, and the
// checksum value of each byte (a digit its value, '-' one, everything else zero).
struct SBlock {
    std::uint32_t fails;
    std::uint32_t digits;
    std::uint32_t blanks;
    SAvx2::V values;
};

// kSigns: the line has sign and capital columns (line 1).
template <bool kSigns>
ORVANTA_TARGET_AVX2 inline SBlock Classify(const char* line, const SColumnTable& t, int at) {
    using S = SAvx2;
    using V = S::V;
    const V v = S::Load(line + at);
    const V d = S::Sub(v, S::Set('0'));
    const V isDigit = S::Eq(S::Min(d, S::Set(9)), d);
    const V isSpace = S::Eq(v, S::Set(' '));
    const V isMinus = S::Eq(v, S::Set('-'));
    V pass = S::Eq(S::And(v, S::Load(t.mask.data() + at)), S::Load(t.want.data() + at));
    pass = S::And(pass, S::Or(isDigit, S::Load(t.digitFree.data() + at)));
    pass = S::And(pass, S::Or(S::Or(isDigit, isSpace), S::Load(t.digitOrBlankFree.data() + at)));
    if constexpr (kSigns) {
        const V isSign = S::Or(isMinus, S::Eq(v, S::Set('+')));
        const V c = S::Sub(v, S::Set('A'));
        const V isCapital = S::Eq(S::Min(c, S::Set(25)), c);
        pass = S::And(pass, S::Or(S::Or(isSign, isSpace), S::Load(t.signFree.data() + at)));
        pass = S::And(pass, S::Or(isSign, S::Load(t.plusMinusFree.data() + at)));
        pass = S::And(pass,
                      S::Or(S::Or(isCapital, isSpace), S::Load(t.capitalOrBlankFree.data() + at)));
    }
    const V values = S::Add(S::And(d, isDigit), S::And(isMinus, S::Set(1)));
    return SBlock{~S::Bits(pass), S::Bits(isDigit), S::Bits(isSpace), values};
}

template <bool kSigns>
ORVANTA_TARGET_AVX2 inline bool LineVector(const char* line, const SColumnTable& t) {
    constexpr int kTail = kLength - SAvx2::kWidth;
    const SBlock b0 = Classify<kSigns>(line, t, 0);
    const SBlock b1 = Classify<kSigns>(line, t, 32);
    const SBlock b2 = Classify<kSigns>(line, t, kTail);
    if ((b0.fails | b1.fails | b2.fails) != 0) {
        return false;
    }
    // A blank right after a digit inside a run of leading blanks. Indexes 64 to 68 are the
    // last load's bits from 64 - kTail on.
    const std::uint64_t digitsLow = b0.digits | static_cast<std::uint64_t>(b1.digits) << 32;
    const std::uint64_t blanksLow = b0.blanks | static_cast<std::uint64_t>(b1.blanks) << 32;
    const std::uint64_t digitsHigh = b2.digits >> (64 - kTail);
    const std::uint64_t blanksHigh = b2.blanks >> (64 - kTail);
    const std::uint64_t afterDigitLow = digitsLow << 1;
    const std::uint64_t afterDigitHigh = digitsHigh << 1 | digitsLow >> 63;
    if (((afterDigitLow & blanksLow & t.leadLow) | (afterDigitHigh & blanksHigh & t.leadHigh)) !=
        0) {
        return false;
    }
    // Each byte value is at most 9: the byte sums of three vectors cannot overflow.
    const SAvx2::V tail = SAvx2::And(b2.values, SAvx2::Load(kTailKeep.keep.data() + kTail));
    const int sum = SAvx2::Sum(SAvx2::Add(SAvx2::Add(b0.values, b1.values), tail));
    return line[CTleChecker::kChecksumIndex] == '0' + sum % 10;
}

ORVANTA_TARGET_AVX2 bool PairVector(const char* line1, const char* line2) {
    return LineVector<true>(line1, kLine1) && LineVector<false>(line2, kLine2) &&
           FieldValues(line1, line2);
}

#endif

} // namespace

bool IsCleanValidPairScalar(const char* line1, const char* line2) {
    return LineScalar(line1, kLine1) && LineScalar(line2, kLine2) && FieldValues(line1, line2);
}

bool IsCleanValidPair(const char* line1, const char* line2) {
#if defined(ORVANTA_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    return avx2 ? PairVector(line1, line2) : IsCleanValidPairScalar(line1, line2);
#else
    return IsCleanValidPairScalar(line1, line2);
#endif
}

} // namespace tlefastpath
