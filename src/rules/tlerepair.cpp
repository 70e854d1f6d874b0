/*
 * Carries out the repairs of a TLE text: a fictive catalog number written into the catalog field,
 * and the checksum digit put into an element line. RepairChecksum computes the digit once with
 * CTleModel::ChecksumDigit. It then asks CTleModel whether a 68-character line may have lost a
 * blank rather than its digit, or breaks rules beyond the digit; such lines are left with a
 * reason. Otherwise it appends the digit or overwrites column 69.
 */
#include "rules/tlerepair.h"

#include "rules/tlefields.h"
#include "rules/tlemodel.h"

#include <cstdio>
#include <cstring>

namespace tlerepair {

using tlefields::kCatalogFirst;
using tlefields::kCatalogLast;
using tlefields::kCatalogWidth;

void FormatFictiveId(int number, char* szNorad) {
    // Keeps the last three digits whatever the sign, so the field stays five digits.
    number %= 1000;
    if (number < 0) {
        number += 1000;
    }
    static_assert(kCatalogWidth == 5, "\"98\" and three digits fill the catalog field");
    // A size of kCatalogWidth + 1 leaves room for the five characters and the terminating zero, so
    // szNorad must hold at least 6 bytes.
    std::snprintf(szNorad, kCatalogWidth + 1, "98%03d", number);
}

bool ReplaceNoradIdAt(std::string& text, std::size_t lineStart, const char* szNorad) {
    // The field ends at kCatalogLast past the line start, so more than kCatalogLast bytes must
    // follow lineStart; testing lineStart first keeps the unsigned subtraction from wrapping.
    if (lineStart >= text.size() || text.size() - lineStart <= std::size_t{kCatalogLast}) {
        return false;
    }
    // Exactly five bytes are copied from szNorad, so its terminator is never written into the
    // text.
    text.replace(lineStart + kCatalogFirst, kCatalogWidth, szNorad, kCatalogWidth);
    return true;
}

SChecksumRepair RepairChecksum(std::string& line, int number) {
    constexpr size_t kLength = tlefields::kLineLength;
    constexpr size_t kIndex = tlefields::kChecksumIndex;
    const std::string what = "line " + std::to_string(number) + " ";
    SChecksumRepair result;
    // Only 69 characters (digit present) or 68 (digit missing) are accepted; 70 gives "line N is
    // 70 characters long, ...".
    if (line.size() != kLength && line.size() != kLength - 1) {
        result.outcome = EChecksumRepair::Left;
        result.reason = what + "is " + std::to_string(line.size()) +
                        " characters long, wants 69 (or 68 without its checksum digit)";
        return result;
    }
    if (std::memchr(line.data(), 0, line.size()) != nullptr) {
        result.outcome = EChecksumRepair::Left;
        result.reason = what + "holds a zero byte";
        return result;
    }
    // The digit is computed before the checks below because the lost-blank reason quotes it as
    // well as the write using it.
    const char digit = static_cast<char>('0' + CTleModel::ChecksumDigit(line));
    // Tested before appending: a 68-character line whose last digit already fits could have lost a
    // blank, and appending would make a different valid line.
    if (CTleModel::MayHaveLostAPadBlank(line, number)) {
        result.outcome = EChecksumRepair::Left;
        result.reason = what +
                        "is 68 characters long and its last digit already fits as its "
                        "checksum, so a blank may be lost instead; if the digit is missing, "
                        "it is " +
                        digit;
        return result;
    }
    if (line.size() == kLength - 1 && !CTleModel::LacksOnlyItsChecksum(line, number)) {
        // Its fields are not at their columns: blanks were lost as well, and the digit would
        // stand in a column of its own.
        result.outcome = EChecksumRepair::Left;
        result.reason = what +
                        "is 68 characters long and breaks other rules, so blanks may be lost "
                        "(the realign puts them back)";
        return result;
    }
    // A 69-character line whose digit is already right falls through both branches and keeps the
    // default outcome Kept.
    if (line.size() == kLength - 1) {
        line += digit;
        result.outcome = EChecksumRepair::Appended;
    } else if (line[kIndex] != digit) {
        line[kIndex] = digit;
        result.outcome = EChecksumRepair::Written;
    }
    return result;
}

} // namespace tlerepair
