// Arbitrary bytes through every rule: two 81-byte zero-filled line buffers as the
// program holds them, the same bytes as two lines of any length for the rules model, and
// the whole input as a zero-terminated text for CheckSum.
#include "rules/testnames.h"
#include "rules/tlechecker.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CTleChecker checker;

    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const auto line1 = tletest::Buffer(all);
    const auto line2 = tletest::Buffer(all.substr(std::min<size_t>(size, 80)));

    volatile bool sink = checker.CheckTle(line1.data(), line2.data());
    int code = -1;
    sink = checker.CheckSum(line1.data(), &code);
    if (code < -1 || code > 9) {
        __builtin_trap();
    }
    CString date;
    sink = checker.GetTleDate(line1.data(), date);
    if (date.GetLength() != 20 && date != "unknown") {
        __builtin_trap();
    }
    int fm = 0;
    const int value = checker.ReadNumber(line2.data(), &fm, 7);
    if (value < 0 || fm < 0 || fm > 8) {
        __builtin_trap();
    }

    // The model on the bytes split at the first line feed (any length, any byte): invalid
    // exactly when an error mark is drawn, every fault inside its line and in column order,
    // and the verdict the checker's wherever the lines fit its buffers.
    const size_t split = std::min(all.find('\n'), all.size());
    const std::string_view text1 = all.substr(0, split);
    const std::string_view text2 = all.substr(std::min(split + 1, all.size()));
    CTleModel model;
    model.Diagnose(text1, text2);
    // Only as deep as the verdict: the same verdict, and faults exactly when there are any.
    CTleModel verdict;
    verdict.Diagnose(text1, text2, CTleModel::EDepth::Verdict);
    if (verdict.IsValid() != model.IsValid() || (verdict.Count() > 0) != (model.Count() > 0)) {
        __builtin_trap();
    }
    bool marked = false;
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < CTleModel::kColumns; ++i) {
            marked |= model.IsErrorMark(line, i);
        }
    }
    // The words of a few cells: the first, the last (which stands for a longer line's rest)
    // and one chosen by the input.
    const int chosen = size > 0 ? data[0] % CTleModel::kColumns : 0;
    for (const int i : {0, CTleModel::kColumns - 1, chosen}) {
        if (tlemodel::CellText(model, 1, i, kTestNames).empty() ||
            tlemodel::CellText(model, 2, i, kTestNames).empty()) {
            __builtin_trap();
        }
    }
    if (marked == model.IsValid()) {
        __builtin_trap();
    }
    const STleFault* previous = nullptr;
    for (const STleFault& f : model) {
        if (f.column < 1 || f.last < f.column || tlemodel::FaultMessage(f, kTestNames).empty() ||
            (previous != nullptr && (previous->line > f.line ||
                                     (previous->line == f.line && previous->column > f.column)))) {
            __builtin_trap();
        }
        previous = &f;
    }
    const bool plain = text1.size() <= 80 && text2.size() <= 80 &&
                       text1.find('\0') == std::string_view::npos &&
                       text2.find('\0') == std::string_view::npos;
    if (plain) {
        if (checker.CheckTle(tletest::Buffer(text1).data(), tletest::Buffer(text2).data()) !=
            model.IsValid()) {
            __builtin_trap();
        }
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    sink = checker.CheckSum(text.c_str(), &code);
    (void)sink;
    return 0;
}
