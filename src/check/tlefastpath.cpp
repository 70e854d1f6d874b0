#include "check/tlefastpath.h"

#include "rules/tlechecker.h"
#include "rules/tlelayout.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
    return t;
}

constexpr SColumnTable kLine1 = MakeTable(1);
constexpr SColumnTable kLine2 = MakeTable(2);

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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
    constexpr int kAngles[4][2] = {{8, 180}, {17, 360}, {34, 360}, {43, 360}};
    for (const auto& [first, limit] : kAngles) {
        const int whole = Whole3(line2 + first);
        if (whole > limit || (whole == limit && std::memcmp(line2 + first + 4, "0000", 4) != 0)) {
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

unsigned char ClassOf(char c) {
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

// Per 16 bytes: whether each byte passes its column, and which bytes are digits and blanks.
struct SBlock {
    int pass;
    int digits;
    int blanks;
    __m128i values; // checksum value of each byte
};

inline SBlock Classify(__m128i v, const unsigned char* allow) {
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i u = _mm_sub_epi8(v, _mm_set1_epi8('A'));
    const __m128i isUpper = _mm_cmpeq_epi8(_mm_min_epu8(u, _mm_set1_epi8(25)), u);
    const __m128i isSpace = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
    const __m128i isMinus = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
    const __m128i isSign = _mm_or_si128(isMinus, _mm_cmpeq_epi8(v, _mm_set1_epi8('+')));
    const __m128i isDot = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));

    __m128i cls = _mm_and_si128(isDigit, _mm_set1_epi8(kDigit));
    cls = _mm_or_si128(cls, _mm_and_si128(isSpace, _mm_set1_epi8(kSpace)));
    cls = _mm_or_si128(cls, _mm_and_si128(isUpper, _mm_set1_epi8(kUpper)));
    cls = _mm_or_si128(cls, _mm_and_si128(isSign, _mm_set1_epi8(kPlusMinus)));
    cls = _mm_or_si128(cls, _mm_and_si128(isDot, _mm_set1_epi8(kDot)));
    const __m128i fails = _mm_cmpeq_epi8(_mm_and_si128(cls, Load(allow)), _mm_setzero_si128());

    // Checksum value of each byte: a digit its value, '-' one, everything else zero.
    const __m128i values =
        _mm_add_epi8(_mm_and_si128(d, isDigit), _mm_and_si128(isMinus, _mm_set1_epi8(1)));
    return SBlock{_mm_movemask_epi8(fails), _mm_movemask_epi8(isDigit), _mm_movemask_epi8(isSpace),
                  values};
}

inline bool LineVector(const char* line, const SColumnTable& t) {
    const unsigned char* allow = t.allow.data();
    const SBlock b0 = Classify(Load(line), allow);
    const SBlock b1 = Classify(Load(line + 16), allow + 16);
    const SBlock b2 = Classify(Load(line + 32), allow + 32);
    const SBlock b3 = Classify(Load(line + 48), allow + 48);
    const SBlock b4 = Classify(Load(line + kTail), allow + kTail);
    if ((b0.pass | b1.pass | b2.pass | b3.pass | b4.pass) != 0) {
        return false;
    }

    // A blank right after a digit inside a run of leading blanks.
    const auto bits = [](const SBlock& a, const SBlock& b, const SBlock& c, const SBlock& e,
                         int SBlock::*m) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(a.*m)) |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(b.*m)) << 16 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(c.*m)) << 32 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.*m)) << 48;
    };
    const std::uint64_t digitsLow = bits(b0, b1, b2, b3, &SBlock::digits);
    const std::uint64_t blanksLow = bits(b0, b1, b2, b3, &SBlock::blanks);
    // The tail load starts at 53: its bits 11 to 15 are the indexes 64 to 68.
    const auto digitsHigh = static_cast<std::uint64_t>(b4.digits >> 11);
    const auto blanksHigh = static_cast<std::uint64_t>(b4.blanks >> 11);
    const std::uint64_t afterDigitLow = digitsLow << 1;
    const std::uint64_t afterDigitHigh = digitsHigh << 1 | digitsLow >> 63;
    if (((afterDigitLow & blanksLow & t.leadLow) | (afterDigitHigh & blanksHigh & t.leadHigh)) !=
        0) {
        return false;
    }

    // Each byte value is at most 9, so the byte sums of four vectors cannot overflow.
    const __m128i bytes =
        _mm_add_epi8(_mm_add_epi8(b0.values, b1.values), _mm_add_epi8(b2.values, b3.values));
    const __m128i tail = _mm_and_si128(b4.values, Load(kTailKeep.keep.data()));
    const __m128i sums = _mm_add_epi64(_mm_sad_epu8(bytes, _mm_setzero_si128()),
                                       _mm_sad_epu8(tail, _mm_setzero_si128()));
    const int sum = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    return line[CTleChecker::kChecksumIndex] == '0' + sum % 10;
}

#endif

} // namespace

bool IsCleanValidPairScalar(const char* line1, const char* line2) {
    return LineScalar(line1, kLine1) && LineScalar(line2, kLine2) && FieldValues(line1, line2);
}

bool IsCleanValidPair(const char* line1, const char* line2) {
#if defined(__SSE2__)
    return LineVector(line1, kLine1) && LineVector(line2, kLine2) && FieldValues(line1, line2);
#else
    return IsCleanValidPairScalar(line1, line2);
#endif
}

} // namespace tlefastpath
