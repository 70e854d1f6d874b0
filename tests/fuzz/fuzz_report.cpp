// Arbitrary bytes through the reports: each set diagnosed in full (the cause of a shift
// included) keeps the scan's verdict, and the text and JSON reports of any input are made
// without a fault of memory or arithmetic.
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const auto* data = reinterpret_cast<const char*>(bytes);
    static CTleScanner scanner;
    SScanResult all;
    scanner.Scan(data, size, CTleScanner::EKeep::All, all);
    for (const SScanEntry& e : all.entries) {
        if (e.kind == EEntryKind::Set && scanner.Diagnose(data, e).IsValid() != e.valid) {
            __builtin_trap();
        }
    }
    std::string out;
    CTleReport(CTleReport::EFormat::Text, true, true, false)
        .AddBlock(out, "f", data, 1, all, scanner);
    CTleReport(CTleReport::EFormat::Json, false, false, false)
        .AddBlock(out, "f", data, 1, all, scanner);
    return 0;
}
