#pragma once

#include <cstdio>
#include <string>
#include <vector>

// One run of orvanta-check over its inputs, as the command line asked for it.
//
// Road of one file: it is mapped into memory (a pipe is read in growing pieces instead),
// a byte-order mark at its start is skipped, and the text is cut into blocks at set
// boundaries (CTleScanner::FindBoundary). The blocks of a large file are scanned in
// rounds, one block per thread, and each round is reported in file order before the
// next begins, so memory stays flat in the file's size. With a repair, the blocks are
// repaired in turn and written to standard output or to a temporary file beside the
// input that then replaces it.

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
