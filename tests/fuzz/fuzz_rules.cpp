// Arbitrary bytes through every rule: two 81-byte zero-filled line buffers as the
// program holds them, and the whole input as a zero-terminated text for CheckSum.
#include "rules/tlechecker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CTleChecker checker;

    char line1[81] = {};
    char line2[81] = {};
    const size_t n1 = std::min<size_t>(size, 80);
    std::memcpy(line1, data, n1);
    const size_t n2 = std::min<size_t>(size - n1, 80);
    std::memcpy(line2, data + n1, n2);

    volatile bool sink = checker.CheckTle(line1, line2);
    int code = -1;
    sink = checker.CheckSum(line1, &code);
    if (code < -1 || code > 9) {
        __builtin_trap();
    }
    CString date;
    sink = checker.GetTleDate(line1, date);
    if (date.GetLength() != 20 && date != "unknown") {
        __builtin_trap();
    }
    int fm = 0;
    const int value = checker.ReadNumber(line2, &fm, 7);
    if (value < 0 || fm < 0 || fm > 8) {
        __builtin_trap();
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    sink = checker.CheckSum(text.c_str(), &code);
    (void)sink;
    return 0;
}
