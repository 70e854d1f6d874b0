#pragma once

#include <cstdio>
#include <string>
#include <vector>

// orvanta-check --to: every set of the inputs, whatever their format, written in one target
// format on standard output (one document for the whole run: one JSON array, one CSV table,
// one XML document). A set that is not valid is not converted: its diagnostics go to the
// error stream and the exit status is 1. To a TLE, what the columns cannot hold is rounded
// or written otherwise, with a note per set that says what and how far the position at the
// epoch moves; a catalog number past 339999 is refused unless a fictive number is asked for.
struct SConvertOptions {
    enum class ETarget { Tle, Kvn, Xml, Json, Csv };

    std::vector<std::string> files; // empty or "-" for standard input
    ETarget target = ETarget::Tle;
    int fictiveId = -1; // 0 to 999: a catalog number past 339999 becomes 98000 + it
    bool quiet = false; // no notes, only errors and the summary line
    bool strict = false;
    bool source = true; // the line and a caret under each diagnostic of an invalid set
    // The OMM header's creation date: microseconds from 1970-01-01 UTC.
    long long nowMicroseconds = 0;
};

namespace convertrun {

// The target's name on the command line.
const char* TargetName(SConvertOptions::ETarget target);

} // namespace convertrun

// Runs the conversion; returns the exit status (0 all converted, 1 a set not converted,
// 2 usage or input/output error, as the check).
int RunConvert(const SConvertOptions& options, std::FILE* out, std::FILE* err);
