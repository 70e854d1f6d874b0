#pragma once

#include "rules/tlechecker.h"

#include <cstdint>

// What each of the 69 columns of a line holds, as one letter per column: the single table
// from which the model's column rules and the quick test's masks are made. The fixed
// positions agree with CTleChecker's position tables (checked below).
namespace tlelayout {

enum class ECell : char {
    LineNumber = 'n',
    FixedBlank = '_',
    Point = '.',
    ExponentSign = 'e',
    Checksum = 'k',
    Catalog = 'c',
    Classification = 'u',   // U, C or S
    DesignatorDigit = 'y',  // digits, unless the whole designator is blank
    DesignatorLetter = 'a', // letters or blanks
    Digit = 'd',
    Lead = 'l', // blanks, then digits, in a run of such columns
    Sign = 's', // a blank, '-' or '+'
    DigitOrBlank = 'b',
};

inline constexpr char kLine1[] =
    "n_cccccu_yyyyyaaa_ddddd.dddddddd_s.dddddddd_sddddded_sddddded_b_llllk";
inline constexpr char kLine2[] =
    "n_ccccc_lll.dddd_lll.dddd_ddddddd_lll.dddd_lll.dddd_ll.ddddddddlllllk";

constexpr const char* Of(int line) {
    return line == 1 ? kLine1 : kLine2;
}

constexpr bool AgreesWith(const char* layout, char kind, const int* table, int count) {
    int k = 0;
    for (int i = 0; i < CTleChecker::kLineLength; ++i) {
        if (layout[i] == kind) {
            if (k >= count || table[k] != i) {
                return false;
            }
            ++k;
        }
    }
    return k == count;
}

static_assert(sizeof(kLine1) == CTleChecker::kLineLength + 1);
static_assert(sizeof(kLine2) == CTleChecker::kLineLength + 1);
static_assert(AgreesWith(kLine1, '_', CTleChecker::nSpaces1, CTleChecker::nSpaces1Count));
static_assert(AgreesWith(kLine2, '_', CTleChecker::nSpaces2, CTleChecker::nSpaces2Count));
static_assert(AgreesWith(kLine1, '.', CTleChecker::nDots1, CTleChecker::nDots1Count));
static_assert(AgreesWith(kLine2, '.', CTleChecker::nDots2, CTleChecker::nDots2Count));
static_assert(AgreesWith(kLine1, 'e', CTleChecker::nComa1, CTleChecker::nComa1Count));

} // namespace tlelayout
