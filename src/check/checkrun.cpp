#include "check/checkrun.h"

#include "afx/core/filereplacement.h"

#include "check/filerepair.h"
#include "check/ommreport.h"
#include "check/ommtext.h"
#include "check/piecepump.h"
#include "check/piecesource.h"
#include "check/tlelinetext.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// What is read of an input to tell an OMM from TLE text: its first line with text in it.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

// One read of a regular file at `at`, or of a stream when `at` is negative, retried when a
// signal cut it short: the bytes read, 0 at the end, -1 with errno on a failure.
ssize_t ReadSome(int fd, char* data, std::size_t size, off_t at) {
    for (;;) {
        const ssize_t n = at >= 0 ? pread(fd, data, size, at) : read(fd, data, size);
        if (n >= 0 || errno != EINTR) {
            return n;
        }
    }
}

// The head of an input: up to kHeadBytes from offset `at` of a regular file (read where
// it is, the descriptor stays), or read from a stream until a line with text has ended.
int ReadHead(int fd, bool regular, off_t at, std::vector<char>& head, bool& eof) {
    head.resize(kHeadBytes);
    std::size_t have = 0;
    eof = false;
    while (have < head.size() && !eof) {
        const ssize_t n = ReadSome(fd, head.data() + have, head.size() - have,
                                   regular ? at + static_cast<off_t>(have) : -1);
        if (n < 0) {
            return errno;
        }
        eof = n == 0;
        have += static_cast<std::size_t>(n);
        if (!regular) {
            const std::string_view text(head.data(), have);
            const std::size_t first = text.find_first_not_of(" \t\r\n");
            if (first != std::string_view::npos &&
                (text[first] == '<' || text[first] == '{' || text[first] == '[' ||
                 text.find('\n', first) != std::string_view::npos)) {
                break;
            }
        }
    }
    head.resize(have);
    return 0;
}

std::string Cause(int error) {
    return std::strerror(error);
}

unsigned Jobs(const SCheckOptions& options) {
    return options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
}

// Every entry is kept for a repair, JSON and the orbit report; only the problems otherwise.
CTleScanner::EKeep Keep(const SCheckOptions& options, bool all) {
    return all || options.format == SCheckOptions::EFormat::Json ? CTleScanner::EKeep::All
                                                                 : CTleScanner::EKeep::Problems;
}

class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    ~CFd() {
        if (m_fd > STDIN_FILENO) {
            close(m_fd);
        }
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

class CRun {
public:
    CRun(const SCheckOptions& options, std::FILE* out, std::FILE* err)
        : m_options(options), m_out(out), m_err(err),
          m_bRepair(options.realign || options.fixChecksums || options.fictiveId >= 0 ||
                    options.fixBlanks),
          m_report(options.format == SCheckOptions::EFormat::Json ? CTleReport::EFormat::Json
                                                                  : CTleReport::EFormat::Text,
                   options.grid, UseColour(options, out), options.quiet, options.source),
          m_repairer(SRepairOptions{options.fixChecksums, options.fictiveId, options.realign,
                                    options.fixBlanks}),
          m_orbit(options.orbit, options.format == SCheckOptions::EFormat::Json, options.quiet),
          m_ommReport(options.format == SCheckOptions::EFormat::Json, options.quiet,
                      options.source),
          m_pump(Jobs(options), Keep(options, m_bRepair || m_orbit.IsOn())) {
        m_report.SetOrbitReport(m_orbit.IsOn() ? &m_orbit : nullptr);
        if (m_orbit.IsOn()) {
            // The week's trials and the ephemerides, the bulk of an orbit run, are run by the
            // thread that scans each piece, so that they share the cores.
            m_pump.SetAfterScan([this](SPiece& piece) {
                if (m_orbit.HasSummary()) {
                    piece.trials.Run(piece.data, piece.result, piece.scanner,
                                     m_orbit.PreparesVerdicts());
                    piece.trialsRun = true;
                }
                if (m_orbit.HasEphemeris()) {
                    piece.ephemerides.Run(piece.data, piece.result, m_orbit.Times(),
                                          !m_orbit.IsJson());
                    piece.ephemeridesRun = true;
                }
            });
        }
        m_ommReport.SetOrbitReport(m_orbit.IsOn() ? &m_orbit : nullptr);
    }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    int Run();

private:
    static bool UseColour(const SCheckOptions& options, std::FILE* out) {
        switch (options.colour) {
        case SCheckOptions::EColour::Always:
            return true;
        case SCheckOptions::EColour::Never:
            return false;
        case SCheckOptions::EColour::Auto:
            break;
        }
        return isatty(fileno(out)) != 0;
    }

    // What a file that another program wrote meanwhile says.
    std::string ChangedMeanwhile() const {
        return m_bRepair ? "changed while being repaired" : "changed while being read";
    }
    // Why a read failed: the file cut meanwhile, or the system's error.
    std::string ReadFailure(int error) const {
        return error == CPieceSource::kCutShort ? ChangedMeanwhile()
                                                : "cannot read: " + Cause(error);
    }

    void Error(const std::string& name, const std::string& cause) {
        std::fprintf(m_err, "orvanta-check: %s: %s\n", name.c_str(), cause.c_str());
        m_bError = true;
    }

    bool Write(std::FILE* dest, const std::string& name) {
        if (!m_text.empty() &&
            std::fwrite(m_text.data(), 1, m_text.size(), dest) != m_text.size()) {
            Error(name, "cannot write: " + Cause(errno));
            m_text.clear();
            return false;
        }
        m_text.clear();
        return true;
    }

    bool RepairFailed(const std::string& name) {
        if (m_repairer.Error() != 0) {
            Error(name, "cannot write: " + Cause(m_repairer.Error()));
        }
        return false;
    }

    // Adds the file's counts to the run's: always for a check, for a repair only when its
    // text reached its destination whole.
    void Count(bool written) {
        if (written || !m_bRepair) {
            m_totals.Add(m_fileTotals);
            m_repairCount.sets += m_fileRepairCount.sets;
            m_repairCount.valid += m_fileRepairCount.valid;
            m_repairCount.noted += m_fileRepairCount.noted;
            m_repairCount.changedLines += m_fileRepairCount.changedLines;
            m_repairCount.dashes += m_fileRepairCount.dashes;
        }
    }
    void Source(const std::string& path);
    bool Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest);
    bool Take(const std::string& name, const CPieceSource& source, SPiece& piece, std::FILE* dest);
    bool ProcessOmm(const std::string& name, int fd, bool regular, std::uint64_t size,
                    std::vector<char> head, bool eof, EOmmFormat format, std::FILE* dest);
    void InPlace(const std::string& path, const std::string& name);

    const SCheckOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_bRepair;
    CTleReport m_report;
    CTleRepairer m_repairer;
    COrbitReport m_orbit;
    COmmReport m_ommReport;
    CPiecePump m_pump;
    STotals m_totals;
    SRepairCount m_repairCount;
    // Those of the file being read, added to the run's once the file is done: a repair
    // counts only what reached its destination.
    STotals m_fileTotals;
    SRepairCount m_fileRepairCount;
    std::uint64_t m_nLine = 1; // the file's line number of the next piece's first line
    std::string m_text;
    bool m_bError = false;
    bool m_bFirstPiece = false; // of the input being read
    bool m_bWarned = false;     // a repair left undone and said why
};

// Takes the totals of a scanned piece and appends its report, or its repaired text.
bool CRun::Take(const std::string& name, const CPieceSource& source, SPiece& piece,
                std::FILE* dest) {
    if (std::exchange(m_bFirstPiece, false) && source.Bom() && m_bRepair) {
        m_text.append(tlelinetext::kBom);
    }
    if (piece.error != 0) {
        Error(name, piece.error == ENOMEM ? "out of memory" : ReadFailure(piece.error));
        return false;
    }
    if (piece.skip) {
        // The rest of a too long line, reported from its head: a repair keeps it as it is.
        if (m_bRepair && !m_repairer.AppendSkipped(piece.data, piece.size, m_text)) {
            return RepairFailed(name);
        }
        return m_text.size() <= kFlushBytes || Write(dest, name);
    }
    const char* data = piece.data;
    std::size_t size = piece.size;
    for (;;) {
        const SScanResult& result = piece.result;
        m_fileTotals.Add(result);
        if (m_bRepair) {
            if (!m_repairer.RepairBlock(data, result.end, result, m_text, m_fileRepairCount)) {
                return RepairFailed(name);
            }
            m_bWarned |= !m_repairer.Notes().empty();
            for (const SRepairNote& note : m_repairer.Notes()) {
                // The reason quotes the line: its controls show escaped.
                std::fprintf(m_err, "%s:%llu: warning: %s\n", name.c_str(),
                             static_cast<unsigned long long>(m_nLine + note.lineIndex),
                             tlelinetext::EscapeControls(note.reason).c_str());
            }
        } else {
            m_orbit.UseTrials(std::exchange(piece.trialsRun, false) ? &piece.trials : nullptr);
            m_orbit.UseEphemerides(std::exchange(piece.ephemeridesRun, false) ? &piece.ephemerides
                                                                              : nullptr);
            if (!m_report.AddBlock(m_text, name, data, m_nLine, result, piece.scanner)) {
                return false;
            }
        }
        m_nLine += result.lines;
        if (m_text.size() > kFlushBytes && !Write(dest, name)) {
            return false;
        }
        if (result.end >= size) {
            return true;
        }
        // The scan stopped at its limit: the rest, here.
        data += result.end;
        size -= result.end;
        m_pump.ScanRest(piece, data, size);
    }
}

// Reads one input to its end and writes its report or repaired text to dest. A regular
// file is read at positions, from where its descriptor stands (standard input may have
// been read from already) up to the size it had when opened; anything else as a stream.
bool CRun::Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest) {
    m_nLine = 1;
    m_text.clear();
    m_fileTotals = {};
    m_fileRepairCount = {};
    m_bFirstPiece = true;
    m_repairer.BeginText();
    m_repairer.SetFlush([this, dest, &name](std::string&) { return Write(dest, name); });
    // The report is written out whenever it has grown past a megabyte, within a block too:
    // an ephemeris may be far larger than the file it comes from.
    const auto flushLarge = [this, dest, &name](std::string&) {
        return m_text.size() <= kFlushBytes || Write(dest, name);
    };
    m_report.SetFlush(flushLarge);
    m_orbit.SetFlush(flushLarge);
    m_ommReport.SetFlush(flushLarge);
    const off_t at = S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
    const bool regular = at >= 0 && at <= st.st_size;
    // An OMM is told from TLE text by its first characters; the repairs are TLE's alone.
    std::vector<char> head;
    bool eof = false;
    if (!m_bRepair) {
        if (const int error = ReadHead(fd, regular, at, head, eof); error != 0) {
            Error(name, ReadFailure(error));
            return false;
        }
        if (const auto format = ommread::Detect({head.data(), head.size()})) {
            const std::uint64_t size = regular ? static_cast<std::uint64_t>(st.st_size - at) : 0;
            return ProcessOmm(name, fd, regular, size, std::move(head), eof, *format, dest);
        }
    }
    std::unique_ptr<CPieceSource> source;
    if (regular) {
        // A week's trial of each set costs a thousand times its check: --orbit and
        // --ephemeris share any file of more than a piece or two among the workers, in
        // pieces small enough that both cores stay busy to the file's end. An ephemeris,
        // often far larger than its input, in pieces whose states a worker holds within
        // bounds.
        std::size_t pieceBytes = checkrun::kFilePieceBytes;
        std::uint64_t parallelBytes = checkrun::kParallelBytes;
        if (m_orbit.HasEphemeris()) {
            pieceBytes = COrbitEphemerides::InputBytes(m_orbit.Times().size());
            parallelBytes = 2 * std::min(pieceBytes, checkrun::kFilePieceBytes);
        } else if (m_orbit.HasSummary()) {
            pieceBytes = checkrun::kOrbitPieceBytes;
            parallelBytes = pieceBytes;
        }
        source = std::make_unique<CFileSource>(fd, static_cast<std::uint64_t>(at),
                                               static_cast<std::uint64_t>(st.st_size),
                                               parallelBytes, pieceBytes);
    } else {
        // Whatever writes into a pipe runs beside this process and keeps a core busy. With
        // two cores or fewer it takes the other one, and this thread, which reads and scans
        // faster than a writer fills the pipe, does best alone; -j still asks for workers,
        // and so do --orbit and --ephemeris, whose sets cost far more than their writing.
        auto stream = std::make_unique<CStreamSource>(
            fd, m_options.jobs != 0 || std::thread::hardware_concurrency() > 2 || m_orbit.IsOn());
        if (!m_bRepair) {
            stream->Prefix(std::move(head), eof);
        }
        source = std::move(stream);
    }
    bool ok = m_pump.Pump(*source, [&](SPiece& piece) { return Take(name, *source, piece, dest); });
    if (ok && source->Error() != 0) {
        Error(name, ReadFailure(source->Error()));
        ok = false;
    }
    m_repairer.EndText();
    if (!ok) {
        // What this input left unwritten is no part of the next one's text.
        m_text.clear();
        return false;
    }
    if (m_fileTotals.sets == 0) {
        // An empty file, or one that holds no set, must not pass for a checked one.
        ++m_fileTotals.noSets;
        if (m_bRepair) {
            std::fprintf(m_err, "%s: error: no TLE set found\n", name.c_str());
        } else {
            m_report.AddNoSets(m_text, name);
        }
    }
    return Write(dest, name);
}

// An OMM file, read whole (a regular file up to the size it had when opened) and reported
// set by set. What cannot be held is refused before it is read.
bool CRun::ProcessOmm(const std::string& name, int fd, bool regular, std::uint64_t size,
                      std::vector<char> head, bool eof, EOmmFormat format, std::FILE* dest) {
    const auto tooLarge = [&] {
        Error(name, "an OMM file of more than " + std::to_string(ommread::kMaxTextBytes >> 20) +
                        " MB: not read");
        return false;
    };
    std::string text;
    if (regular) {
        if (size > ommread::kMaxTextBytes) {
            return tooLarge();
        }
        ommtext::Reserve(text, static_cast<std::size_t>(size));
        text.assign(head.begin(), head.end());
        text.resize(static_cast<std::size_t>(size));
        const off_t at = lseek(fd, 0, SEEK_CUR);
        std::size_t have = std::min<std::size_t>(head.size(), text.size());
        while (have < text.size()) {
            const ssize_t n =
                ReadSome(fd, text.data() + have, text.size() - have, at + static_cast<off_t>(have));
            if (n <= 0) {
                Error(name, n == 0 ? ChangedMeanwhile() : ReadFailure(errno));
                return false;
            }
            have += static_cast<std::size_t>(n);
        }
    } else {
        text.assign(head.begin(), head.end());
        std::vector<char> buffer(std::size_t{1} << 20);
        while (!eof) {
            const ssize_t n = ReadSome(fd, buffer.data(), buffer.size(), -1);
            if (n < 0) {
                Error(name, ReadFailure(errno));
                return false;
            }
            eof = n == 0;
            if (text.size() + static_cast<std::size_t>(n) > ommread::kMaxTextBytes) {
                return tooLarge();
            }
            text.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    text.reserve(text.size() + ommread::kJsonPadding);
    // Each set is reported as it is read; after a failed write the rest are only read.
    bool written = true;
    m_ommReport.Begin(name, text);
    const SOmmFile file = ommread::Read(
        text, name, format,
        [&](SOmmSet& set, const SOmmFile& sofar) {
            written = written && m_ommReport.AddSet(m_text, set, sofar, m_fileTotals);
        },
        text.capacity() - text.size());
    if (!written) {
        m_text.clear();
        return false;
    }
    m_ommReport.End(m_text, file, m_fileTotals);
    if (m_fileTotals.sets == 0 && m_fileTotals.orphans == 0) { // not after its parse error
        ++m_fileTotals.noSets;
        m_report.AddNoSets(m_text, name);
    }
    return Write(dest, name);
}

// The file is read from the descriptor the replacement opened where it found the file, and
// replaced only when it is still that file, as it was.
void CRun::InPlace(const std::string& path, const std::string& name) {
    CFileReplacement replacement;
    if (const int error = replacement.Begin(path, CFileReplacement::EEarlier::MustBeRead);
        error != 0) {
        switch (error) {
        case ENOENT:
            Error(name, "cannot open: " + Cause(error));
            break;
        case EISDIR:
            Error(name, "cannot read: " + Cause(error));
            break;
        case EINVAL:
            Error(name, "cannot replace it: not a regular file");
            break;
        case CFileReplacement::kChanged:
            Error(name, ChangedMeanwhile());
            break;
        default:
            Error(name, "cannot replace it: " + Cause(error));
        }
        return;
    }
    const bool ok =
        Process(name, replacement.Earlier(), replacement.EarlierStatus(), replacement.File());
    const int writeError = replacement.Finish();
    if (!ok) {
        return; // reported; the replacement removes its file
    }
    if (writeError != 0) {
        Error(name, "cannot write the repaired file: " + Cause(writeError));
        return;
    }
    if (!m_repairer.Altered()) {
        // Nothing to repair: the file keeps its identity and its time stamps.
        Count(true);
        return;
    }
    switch (const int error = replacement.Replace()) {
    case 0:
        break;
    // The repaired file is in place; what another program wrote into the earlier one as it
    // was replaced is in that file alone.
    case CFileReplacement::kRecovered:
        Error(name, "written into while being replaced; its text as the other program left it "
                    "is kept in " +
                        tlelinetext::EscapeName(replacement.Recovered()));
        break;
    case CFileReplacement::kNotRecovered:
        Error(name, "written into while being replaced, and its text as the other program left "
                    "it could not be kept: " +
                        Cause(replacement.RecoveryError()));
        break;
    case CFileReplacement::kChanged:
        Error(name, ChangedMeanwhile());
        return;
    default:
        Error(name, "cannot replace it: " + Cause(error));
        return;
    }
    Count(true);
}

void CRun::Source(const std::string& path) {
    const bool isStdin = path == "-";
    // The name as shown: a file's name is anybody's bytes.
    const std::string name = isStdin ? "<stdin>" : tlelinetext::EscapeName(path);
    if (m_options.inPlace) { // never standard input
        InPlace(path, name);
        return;
    }
    const int fd = isStdin ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Error(name, "cannot open: " + Cause(errno));
        return;
    }
    const CFd guard(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Error(name, "cannot read: " + Cause(errno));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        Error(name, "cannot read: " + Cause(EISDIR));
        return;
    }
    Count(Process(name, fd, st, m_out));
}

int CRun::Run() {
    std::vector<std::string> files = m_options.files;
    if (files.empty()) {
        files.emplace_back("-");
    }
    for (const std::string& path : files) {
        Source(path);
    }
    if (m_bRepair) {
        std::fprintf(m_err,
                     "orvanta-check: %llu %s read, %llu valid, %llu invalid after repair, "
                     "%llu %s repaired",
                     static_cast<unsigned long long>(m_repairCount.sets),
                     m_repairCount.sets == 1 ? "set" : "sets",
                     static_cast<unsigned long long>(m_repairCount.valid),
                     static_cast<unsigned long long>(m_repairCount.sets - m_repairCount.valid),
                     static_cast<unsigned long long>(m_repairCount.changedLines),
                     m_repairCount.changedLines == 1 ? "line" : "lines");
        if (m_repairCount.dashes > 0) {
            std::fprintf(m_err, ", %llu %s read as '-'",
                         static_cast<unsigned long long>(m_repairCount.dashes),
                         m_repairCount.dashes == 1 ? "dash" : "dashes");
        }
        // Element lines without a partner make the exit status 1 too: say so.
        if (m_totals.orphans > 0) {
            std::fprintf(m_err, ", %llu element lines without a partner",
                         static_cast<unsigned long long>(m_totals.orphans));
        }
        if (m_totals.tooLong > 0) {
            std::fprintf(m_err, ", %llu lines too long",
                         static_cast<unsigned long long>(m_totals.tooLong));
        }
        std::fputc('\n', m_err);
    } else {
        m_report.AddSummary(m_text, m_totals);
        Write(m_out, "<stdout>");
    }
    if (std::fflush(m_out) != 0) {
        Error("<stdout>", "cannot write: " + Cause(errno));
    }
    if (m_bError) {
        return kExitError;
    }
    const std::uint64_t invalid =
        m_bRepair ? m_repairCount.sets - m_repairCount.valid : m_totals.Invalid();
    // Strict readers refuse what a note or a warning names.
    const std::uint64_t noted = m_bRepair ? m_repairCount.noted : m_totals.noted;
    const bool strictFault =
        m_options.strict && (noted > 0 || m_totals.strays > 0 || m_bWarned || m_orbit.Warned());
    return invalid > 0 || m_totals.orphans > 0 || m_totals.tooLong > 0 || m_totals.noSets > 0 ||
                   m_orbit.Stopped() > 0 || strictFault
               ? kExitInvalid
               : kExitValid;
}

} // namespace

int RunCheck(const SCheckOptions& options, std::FILE* out, std::FILE* err) {
    CRun run(options, out, err);
    return run.Run();
}
