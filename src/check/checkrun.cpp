#include "check/checkrun.h"

#include "afx/core/filereplacement.h"

#include "check/filerepair.h"
#include "check/piecesource.h"
#include "check/tlelinetext.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

using checkrun::kFilePieceBytes;
using checkrun::kParallelBytes;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// Entries a scan keeps before it stops at a set boundary; the rest of the piece is then
// scanned as it is reported. Bounds what a piece of many short faulty lines holds.
constexpr std::size_t kMaxEntries = 4096;

std::string Cause(int error) {
    return std::strerror(error);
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
                                    options.fixBlanks}) {
        m_nJobs =
            options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        // Every worker busy, one piece being reported and one being cut.
        m_pieces.resize(m_nJobs + 2);
        m_keep = m_bRepair || options.format == SCheckOptions::EFormat::Json
                     ? CTleScanner::EKeep::All
                     : CTleScanner::EKeep::Problems;
    }
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;
    ~CRun();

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

    // Adds the file's counts to the run's: always for a check, for a repair only when its
    // text reached its destination whole.
    void Count(bool written) {
        if (written || !m_bRepair) {
            m_totals.sets += m_fileTotals.sets;
            m_totals.valid += m_fileTotals.valid;
            m_totals.noted += m_fileTotals.noted;
            m_totals.orphans += m_fileTotals.orphans;
            m_totals.strays += m_fileTotals.strays;
            m_totals.tooLong += m_fileTotals.tooLong;
            m_totals.noSets += m_fileTotals.noSets;
            m_repairCount.sets += m_fileRepairCount.sets;
            m_repairCount.valid += m_fileRepairCount.valid;
            m_repairCount.noted += m_fileRepairCount.noted;
            m_repairCount.changedLines += m_fileRepairCount.changedLines;
        }
    }
    void Source(const std::string& path);
    bool Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest);
    bool Pump(const std::string& name, CPieceSource& source, std::FILE* dest);
    bool Report(const std::string& name, SPiece& piece, std::FILE* dest);
    void Scan(SPiece& piece) const {
        piece.source->Load(piece);
        piece.result.Clear();
        if (piece.error == 0 && !piece.skip) {
            piece.scanner.Scan(piece.data, piece.size, m_keep, piece.result, kMaxEntries);
        }
    }
    bool StartWorkers();
    void Work();
    void InPlace(const std::string& path, const std::string& name, int fd, const struct stat& st);

    const SCheckOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_bRepair;
    CTleReport m_report;
    CTleRepairer m_repairer;
    unsigned m_nJobs = 1;
    CTleScanner::EKeep m_keep;
    std::vector<SPiece> m_pieces; // a ring: piece n of an input is m_pieces[n % ring]
    std::uint64_t m_nPieces = 0;  // pieces cut so far in the run
    STotals m_totals;
    SRepairCount m_repairCount;
    // Those of the file being read, added to the run's once the file is done: a repair
    // counts only what reached its destination.
    STotals m_fileTotals;
    SRepairCount m_fileRepairCount;
    std::uint64_t m_nLine = 1; // the file's line number of the next piece's first line
    std::string m_text;
    bool m_bError = false;
    bool m_bWarned = false; // a repair left undone and said why
    bool m_bChanged = false;

    // The workers, started at the first large input and kept for the rest of the run.
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_scanned;
    std::deque<SPiece*> m_queue;
    bool m_bStop = false;
};

CRun::~CRun() {
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_queued.notify_all();
    for (std::thread& t : m_workers) {
        t.join();
    }
}

void CRun::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_queue.empty()) {
            return;
        }
        SPiece& piece = *m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        try {
            Scan(piece);
        } catch (const std::bad_alloc&) {
            // Told, in file order, as the piece's error.
            piece.error = ENOMEM;
        }
        lock.lock();
        piece.scanned = true;
        m_scanned.notify_one();
    }
}

bool CRun::StartWorkers() {
    if (!m_workers.empty() || m_nJobs < 2) {
        return !m_workers.empty();
    }
    // The signals that end the run are taken on this thread alone, which removes the
    // temporary file of a repair in place: the workers start with them blocked.
    sigset_t set;
    sigset_t old;
    sigemptyset(&set);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        sigaddset(&set, s);
    }
    pthread_sigmask(SIG_BLOCK, &set, &old);
    try {
        for (unsigned i = 0; i < m_nJobs; ++i) {
            m_workers.emplace_back(&CRun::Work, this);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for still scan; none leaves the work to this one.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return !m_workers.empty();
}

// Takes the totals of a scanned piece and appends its report, or its repaired text.
bool CRun::Report(const std::string& name, SPiece& piece, std::FILE* dest) {
    if (piece.error != 0) {
        Error(name, piece.error == ENOMEM ? "out of memory" : "cannot read: " + Cause(piece.error));
        return false;
    }
    if (piece.skip) {
        // The rest of a too long line, reported from its head: a repair keeps it as it is.
        if (m_bRepair) {
            m_text.append(piece.data, piece.size);
        }
        return m_text.size() <= kFlushBytes || Write(dest, name);
    }
    const char* data = piece.data;
    std::size_t size = piece.size;
    for (;;) {
        const SScanResult& result = piece.result;
        m_fileTotals.Add(result);
        if (m_bRepair) {
            const std::uint64_t before = m_fileRepairCount.changedLines;
            m_repairer.RepairBlock(data, result.end, result, m_text, m_fileRepairCount);
            m_bChanged |= m_fileRepairCount.changedLines != before;
            m_bWarned |= !m_repairer.Notes().empty();
            for (const SRepairNote& note : m_repairer.Notes()) {
                // The reason quotes the line: its controls show escaped.
                std::string reason;
                tlelinetext::AppendUtf8(reason, note.reason);
                std::fprintf(m_err, "%s:%llu: warning: %s\n", name.c_str(),
                             static_cast<unsigned long long>(m_nLine + note.lineIndex),
                             tlelinetext::EscapeControls(reason).c_str());
            }
        } else {
            m_report.AddBlock(m_text, name, data, m_nLine, result, piece.scanner);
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
        piece.scanner.Scan(data, size, m_keep, piece.result, kMaxEntries);
    }
}

// Cuts the input into pieces and reports them in order. A small input stays on this
// thread; on a large one the workers scan up to a ring's worth of pieces ahead of the
// one being reported, so output keeps file order and memory keeps to the ring.
bool CRun::Pump(const std::string& name, CPieceSource& source, std::FILE* dest) {
    const std::uint64_t first = m_nPieces;
    std::uint64_t reported = first;
    // An input that stays on this thread (-j 1, or a source whose pieces never go to the
    // workers) reads every piece into the same buffer, which is faulted in once and stays
    // in the cache.
    const std::size_t ring = m_nJobs >= 2 && source.MayBeWide() ? m_pieces.size() : 1;
    bool more = true;
    bool ok = true;
    for (;;) {
        while (more) {
            const bool wide = source.Wide(m_nPieces - first) && StartWorkers();
            if (m_nPieces - reported >= (wide ? ring : 1)) {
                break;
            }
            SPiece& piece = m_pieces[m_nPieces % ring];
            piece.source = &source;
            piece.error = 0;
            if (!source.Next(piece)) {
                more = false;
                break;
            }
            if (m_nPieces == first && source.Bom() && m_bRepair) {
                m_text.append(tlelinetext::kBom);
            }
            ++m_nPieces;
            if (wide) {
                {
                    const std::lock_guard lock(m_mutex);
                    piece.scanned = false;
                    m_queue.push_back(&piece);
                }
                m_queued.notify_one();
            } else {
                Scan(piece);
                piece.scanned = true;
            }
        }
        if (reported == m_nPieces) {
            break;
        }
        SPiece& piece = m_pieces[reported % ring];
        if (!m_workers.empty()) {
            std::unique_lock lock(m_mutex);
            m_scanned.wait(lock, [&piece] { return piece.scanned; });
        }
        // After a failed write the pieces on their way are only waited for: they point
        // into the input.
        if (ok && !Report(name, piece, dest)) {
            ok = false;
            more = false;
        }
        ++reported;
    }
    m_repairer.EndText();
    if (ok && source.Error() != 0) {
        Error(name, "cannot read: " + Cause(source.Error()));
        ok = false;
    }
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

// A regular file is read at positions, from where its descriptor stands (standard input
// may have been read from already); anything else is read as a stream.
bool CRun::Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest) {
    m_nLine = 1;
    m_text.clear();
    m_fileTotals = {};
    m_fileRepairCount = {};
    const off_t at = S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
    if (at >= 0 && at <= st.st_size) {
        CFileSource source(fd, static_cast<std::uint64_t>(at),
                           static_cast<std::uint64_t>(st.st_size));
        return Pump(name, source, dest);
    }
    // Whatever writes into a pipe runs beside this process and keeps a core busy. With two
    // cores or fewer it takes the other one, and this thread, which reads and scans faster
    // than a writer fills the pipe, does best alone; -j still asks for workers.
    CStreamSource source(fd, m_options.jobs != 0 || std::thread::hardware_concurrency() > 2);
    return Pump(name, source, dest);
}

void CRun::InPlace(const std::string& path, const std::string& name, int fd,
                   const struct stat& st) {
    CFileReplacement replacement;
    if (const int error = replacement.Begin(path); error != 0) {
        Error(name, "cannot replace it: " + Cause(error));
        return;
    }
    m_bChanged = false;
    const bool ok = Process(name, fd, st, replacement.File());
    const int writeError = replacement.Finish();
    if (!ok) {
        return; // reported; the replacement removes its file
    }
    if (writeError != 0) {
        Error(name, "cannot write the repaired file: " + Cause(writeError));
        return;
    }
    if (!m_bChanged) {
        // Nothing to repair: the file keeps its identity and its time stamps.
        Count(true);
        return;
    }
    if (const int error = replacement.Replace(); error != 0) {
        Error(name, "cannot replace it: " + Cause(error));
        return;
    }
    Count(true);
}

void CRun::Source(const std::string& path) {
    const bool isStdin = path == "-";
    // The name as shown: a file's name is anybody's bytes.
    const std::string name = isStdin ? "<stdin>" : tlelinetext::EscapeName(path);
    // A file to replace must be a regular file, so opening it must not wait for a writer
    // as a FIFO's opening does.
    const int flags = O_RDONLY | O_CLOEXEC | (m_options.inPlace ? O_NONBLOCK : 0);
    const int fd = isStdin ? STDIN_FILENO : open(path.c_str(), flags);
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
    if (m_options.inPlace) {
        if (!S_ISREG(st.st_mode)) {
            Error(name, "cannot replace it: not a regular file");
            return;
        }
        InPlace(path, name, fd, st);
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
    const bool strictFault = m_options.strict && (noted > 0 || m_totals.strays > 0 || m_bWarned);
    return invalid > 0 || m_totals.orphans > 0 || m_totals.tooLong > 0 || m_totals.noSets > 0 ||
                   strictFault
               ? kExitInvalid
               : kExitValid;
}

} // namespace

int RunCheck(const SCheckOptions& options, std::FILE* out, std::FILE* err) {
    CRun run(options, out, err);
    return run.Run();
}
