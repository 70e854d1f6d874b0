#pragma once

#include "check/orbitreport.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One run of orvanta-check over its inputs, as the command line asked for it.
//
// Road of one file (or of standard input): a byte-order mark at its start is skipped and
// the text is cut into pieces of whole sets at set boundaries (CTleScanner::FindBoundary).
// A regular file is cut from small reads around each cut, and each piece is read (pread)
// by the thread that scans it, into a buffer that stays in that core's cache; a pipe or a
// terminal is read here, piece by piece. On a large input the pieces go to worker threads,
// started once for the run, while this thread cuts the next ones; each piece is reported
// (or repaired) in file order as soon as it and all before it are scanned. Only a few
// pieces are on their way at once, so memory stays flat in the file's size (piecepump).
// With a repair the text goes to standard output or to a temporary file beside the input
// that then replaces it, read from the descriptor that CFileReplacement opened.

namespace checkrun {

// A regular file is cut into pieces of about this size (cut at the first set boundary
// after it), each read and scanned in one go; 512 KB stay in a core's cache.
inline constexpr std::size_t kFilePieceBytes = std::size_t{512} << 10;
// With --orbit, whose week's trial of a set costs a thousand times its check, pieces of
// some 400 sets (a few milliseconds each): a file's last pieces then keep every core busy
// almost to its end.
inline constexpr std::size_t kOrbitPieceBytes = std::size_t{64} << 10;
// Smaller inputs are checked on the calling thread alone: the workers would not earn
// their start.
inline constexpr std::size_t kParallelBytes = std::size_t{4} << 20;

} // namespace checkrun

struct SCheckOptions {
    enum class EFormat { Text, Json };
    enum class EColour { Auto, Always, Never };

    std::vector<std::string> files; // empty or "-" for standard input
    EFormat format = EFormat::Text;
    bool grid = false;
    EColour colour = EColour::Auto;
    bool quiet = false;
    bool strict = false; // notes and warnings make the exit status 1, as errors do
    bool source = true;  // the line and a caret after each diagnostic
    bool realign = false;
    bool fixBlanks = false;
    bool fixChecksums = false;
    int fictiveId = -1;
    bool inPlace = false;
    unsigned jobs = 0; // threads that scan; 0: one per core
    SOrbitOptions orbit;
};

// The exit statuses.
inline constexpr int kExitValid = 0;
inline constexpr int kExitInvalid = 1;
inline constexpr int kExitError = 2;

// Runs the check (or the repair) and returns the exit status. Reports go to out, error
// messages (naming the file and the cause) to err.
int RunCheck(const SCheckOptions& options, std::FILE* out, std::FILE* err);
