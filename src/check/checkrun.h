#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One run of orvanta-check over its inputs, as the command line asked for it.
//
// Road of one file (or of standard input): it is read into buffers of 1 MB per thread,
// a byte-order mark at its start is skipped, and the buffer is cut at its last set
// boundary (CTleScanner::FindBoundary); the rest waits for the next read, so memory stays
// flat in the file's size. The piece is cut again into one block per thread, the blocks are
// scanned at once and reported in file order. With a repair, each piece is repaired in turn
// and written to standard output or to a temporary file beside the input that then
// replaces it.

struct SCheckOptions {
    enum class EFormat { Text, Json };
    enum class EColour { Auto, Always, Never };

    std::vector<std::string> files; // empty or "-" for standard input
    EFormat format = EFormat::Text;
    bool grid = false;
    EColour colour = EColour::Auto;
    bool quiet = false;
    bool fixChecksums = false;
    int fictiveId = -1;
    bool inPlace = false;
    unsigned jobs = 0; // 0: one per core
};

// The exit statuses.
inline constexpr int kExitValid = 0;
inline constexpr int kExitInvalid = 1;
inline constexpr int kExitError = 2;

// Runs the check (or the repair) and returns the exit status. Reports go to out, error
// messages (naming the file and the cause) to err.
int RunCheck(const SCheckOptions& options, std::FILE* out, std::FILE* err);
