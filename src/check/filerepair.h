#pragma once

#include "check/tlediagnosis.h"
#include "check/tlescanner.h"

#include <cstdint>
#include <string>
#include <string_view>

// The dialog's two repairs, on every set of a text, two- or three-line alike:
// the checksum repair writes the right digit into column 69 of each 69-character line;
// the fictive catalog number writes 98000 + (N mod 1000) into columns 3 to 7 of both
// lines (of each line that reaches column 7) and then repairs their checksums.
//
// The text comes out byte for byte as it went in outside the columns that changed: line
// ends, names, lines outside sets and the encoding of every other character stay.

struct SRepairOptions {
    bool fixChecksums = false;
    int fictiveId = -1; // 0 or more to write a fictive catalog number
};

struct SRepairCount {
    std::uint64_t sets = 0;
    std::uint64_t valid = 0; // after the repair
    std::uint64_t changedLines = 0;
};

class CTleRepairer {
public:
    explicit CTleRepairer(const SRepairOptions& options);

    // Appends the repaired text of a scanned block (scanned with EKeep::All) to out.
    void RepairBlock(const char* data, std::size_t size, const SScanResult& scan, std::string& out,
                     SRepairCount& count);

    // Five-character fictive catalog number of n: "98" and the last three digits of n.
    static void FormatFictiveId(int n, char szNorad[6]);

private:
    // Appends one element line with its changed columns; returns whether any changed.
    bool RepairLine(std::string_view raw, std::string& work, std::string& out);

    SRepairOptions m_options;
    char m_szNorad[6] = {};
    std::string m_work1;
    std::string m_work2;
    std::string m_scratch;
    CTleDiagnosis m_diagnosis;
};
