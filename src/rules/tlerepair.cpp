#include "rules/tlerepair.h"

#include "rules/tlechecker.h"
#include "rules/tlefields.h"
#include "rules/tlemodel.h"

#include <cstring>

namespace tlerepair {

void FormatFictiveId(int number, char* szNorad) {
    // Keeps the last three digits whatever the sign, so the field stays five digits.
    number %= 1000;
    if (number < 0) {
        number += 1000;
    }
    int divisor = 10000;
    for (int i = 0; i < 5; ++i) {
        const int digit = number / divisor;
        number -= digit * divisor;
        divisor /= 10;
        szNorad[i] = static_cast<char>('0' + digit);
    }
    szNorad[0] = '9';
    szNorad[1] = '8';
    szNorad[5] = '\0';
}

bool ReplaceNoradIdAt(CString& text, int lineStart, const char* szNorad) {
    if (lineStart < 0 || lineStart + CTleChecker::kNoradLast >= text.GetLength()) {
        return false;
    }
    for (int k = 0; k < 5; ++k) {
        text.SetAt(lineStart + CTleChecker::kNoradFirst + k, szNorad[k]);
    }
    return true;
}

SChecksumRepair RepairChecksum(std::string& line, int number) {
    constexpr size_t kLength = CTleChecker::kLineLength;
    constexpr size_t kIndex = CTleChecker::kChecksumIndex;
    const std::string what = "line " + std::to_string(number) + " ";
    SChecksumRepair result;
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
    const char digit = static_cast<char>('0' + CTleModel::ChecksumDigit(line));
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
