#include "check/checkrun.h"

#include "check/filerepair.h"
#include "check/tlelinetext.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

using checkrun::kFilePieceBytes;
using checkrun::kParallelBytes;

// The first look for a set boundary near a piece's nominal end; it doubles until one comes.
constexpr std::size_t kCutWindowBytes = std::size_t{4} << 10;
// A pipe or a terminal is read 1 MB at a time; each read then is cut into a piece.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;
constexpr std::size_t kTailBytes = std::size_t{64} << 10;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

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

class CPieceSource;

// One piece of whole sets on its way: cut, scanned (on a worker or here), then reported.
struct SPiece {
    CTleScanner scanner;
    SScanResult result;
    std::vector<char> buffer; // kept from piece to piece: fresh pages cost more than a scan
    const char* data = nullptr;
    std::size_t size = 0;
    std::uint64_t offset = 0; // in the file, for a piece read where it is scanned
    const CPieceSource* source = nullptr;
    int error = 0; // of that read
    bool scanned = false;
};

// Cuts an input into pieces of whole sets, in file order.
class CPieceSource {
public:
    CPieceSource() = default;
    CPieceSource(const CPieceSource&) = delete;
    CPieceSource& operator=(const CPieceSource&) = delete;
    virtual ~CPieceSource() = default;

    // Cuts the next piece; false at the input's end or on a read error (Error() then
    // tells it).
    virtual bool Next(SPiece& piece) = 0;
    // Brings the piece's bytes in, on the thread that scans it; a failed read leaves its
    // error in the piece.
    virtual void Load(SPiece&) const {}
    // Whether pieces from number n of this input on are worth the workers.
    virtual bool Wide(std::uint64_t n) const = 0;

    bool Bom() const { return m_bBom; }
    int Error() const { return m_nError; }

protected:
    bool m_bBom = false;
    int m_nError = 0;
};

// Fills the buffer from have on, until it is full or the input ends; returns the error
// number of a failed read, or 0.
int Fill(int fd, std::vector<char>& buffer, std::size_t& have, bool& eof) {
    while (!eof && have < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + have, buffer.size() - have);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        eof = n == 0;
        have += static_cast<std::size_t>(n);
    }
    return 0;
}

// Reads the whole range [offset, offset + size) of a file into data; returns the bytes read
// (fewer when the file has shrunk meanwhile) and sets error on a failed read.
std::size_t ReadAt(int fd, char* data, std::size_t size, std::uint64_t offset, int& error) {
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n = pread(fd, data + have, size - have, static_cast<off_t>(offset + have));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        if (n == 0) {
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    return have;
}

// A regular file, read from where its descriptor stands to the size it had when opened.
// The cuts are found here, on the calling thread, from small reads around each piece's
// nominal end; the piece itself is read by the thread that scans it, so on a large file
// the reading, which costs as much as the scan, is spread over the cores too.
class CFileSource : public CPieceSource {
public:
    CFileSource(int fd, std::uint64_t start, std::uint64_t end)
        : m_fd(fd), m_nAt(start), m_nEnd(end), m_nSize(end - start) {
        char head[3] = {};
        const std::size_t n = ReadAt(fd, head, sizeof head, start, m_nError);
        if (std::string_view(head, n) == tlelinetext::kBom) {
            m_bBom = true;
            m_nAt += tlelinetext::kBom.size();
        }
    }

    bool Next(SPiece& piece) override {
        if (m_nError != 0 || m_nAt >= m_nEnd) {
            return false;
        }
        const std::uint64_t cut = Cut(m_nAt + kFilePieceBytes);
        if (m_nError != 0) {
            return false;
        }
        piece.offset = m_nAt;
        piece.size = static_cast<std::size_t>(cut - m_nAt);
        m_nAt = cut;
        return true;
    }

    void Load(SPiece& piece) const override {
        if (piece.buffer.size() < piece.size) {
            piece.buffer.resize(piece.size);
        }
        piece.error = 0;
        piece.size = ReadAt(m_fd, piece.buffer.data(), piece.size, piece.offset, piece.error);
        piece.data = piece.buffer.data();
    }

    bool Wide(std::uint64_t) const override { return m_nSize >= kParallelBytes; }

private:
    // The file offset of the first set boundary at or after from, as
    // CTleScanner::FindBoundary finds it in the whole text, or the end. The boundary
    // depends only on the bytes from there on, so a window that starts one byte early
    // finds it; one that ends too soon finds none, and is doubled.
    std::uint64_t Cut(std::uint64_t from) {
        if (from >= m_nEnd) {
            return m_nEnd;
        }
        const std::uint64_t start = from - 1;
        for (std::size_t window = kCutWindowBytes;; window *= 2) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(window, m_nEnd - start));
            if (m_window.size() < want) {
                m_window.resize(want);
            }
            const std::size_t have = ReadAt(m_fd, m_window.data(), want, start, m_nError);
            if (m_nError != 0) {
                return m_nEnd;
            }
            const std::size_t cut = CTleScanner::FindBoundary(m_window.data(), have, 1);
            if (cut < have) {
                return start + cut;
            }
            if (have < window) {
                // The window reached the end of the file (or of what is left of it).
                return m_nEnd;
            }
        }
    }

    int m_fd;
    std::uint64_t m_nAt;
    std::uint64_t m_nEnd;
    std::uint64_t m_nSize;
    std::vector<char> m_window;
};

// A pipe, a terminal or a device, read in turn: each piece is read here into its own
// buffer, which starts with what followed the last set boundary of the piece before. A
// stretch with no boundary in it (a very long line) makes a buffer grow until one comes.
class CStreamSource : public CPieceSource {
public:
    explicit CStreamSource(int fd) : m_fd(fd) {
        // A pipe of 1 MB lets the writer run ahead by a whole read, with fewer turns
        // between the two; where it is refused, the pipe stays as it is.
        fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kReadBytes));
    }

    bool Next(SPiece& piece) override {
        if (m_bEof) {
            return false;
        }
        std::vector<char>& buffer = piece.buffer;
        if (buffer.size() < std::max(kReadBytes, m_nCarry * 2)) {
            buffer.resize(std::max(kReadBytes, m_nCarry * 2));
        }
        if (m_nCarry > 0) {
            std::memcpy(buffer.data(), m_pCarry, m_nCarry);
        }
        std::size_t have = m_nCarry;
        m_nError = Fill(m_fd, buffer, have, m_bEof);
        std::size_t start = 0;
        for (;;) {
            if (m_nError != 0) {
                m_bEof = true;
                return false;
            }
            if (m_bFirst && std::string_view(buffer.data(), have).starts_with(tlelinetext::kBom)) {
                m_bBom = true;
                start = tlelinetext::kBom.size();
            }
            const char* data = buffer.data() + start;
            const std::size_t size = have - start;
            std::size_t cut = size;
            if (!m_bEof) {
                // The last boundary near the end first, so little is carried over.
                cut = CTleScanner::FindBoundary(data, size, size - std::min(size / 2, kTailBytes));
                if (cut == size) {
                    cut = CTleScanner::FindBoundary(data, size, size / 2);
                }
                if (cut == size) {
                    buffer.resize(buffer.size() * 2);
                    m_nError = Fill(m_fd, buffer, have, m_bEof);
                    continue;
                }
            }
            m_bFirst = false;
            piece.data = data;
            piece.size = cut;
            m_pCarry = data + cut;
            m_nCarry = size - cut;
            return true;
        }
    }

    // A second piece shows the input is large; a small one stays on the calling thread.
    bool Wide(std::uint64_t n) const override { return n > 0; }

private:
    int m_fd;
    bool m_bEof = false;
    bool m_bFirst = true;
    const char* m_pCarry = nullptr; // in the buffer of the piece before
    std::size_t m_nCarry = 0;
};

class CRun {
public:
    CRun(const SCheckOptions& options, std::FILE* out, std::FILE* err)
        : m_options(options), m_out(out), m_err(err),
          m_bRepair(options.fixChecksums || options.fictiveId >= 0),
          m_report(options.format == SCheckOptions::EFormat::Json ? CTleReport::EFormat::Json
                                                                  : CTleReport::EFormat::Text,
                   options.grid, UseColour(options, out), options.quiet),
          m_repairer(SRepairOptions{options.fixChecksums, options.fictiveId}) {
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

    void Source(const std::string& path);
    bool Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest);
    bool Pump(const std::string& name, CPieceSource& source, std::FILE* dest);
    bool Report(const std::string& name, SPiece& piece, std::FILE* dest);
    void Scan(SPiece& piece) const {
        piece.source->Load(piece);
        if (piece.error == 0) {
            piece.scanner.Scan(piece.data, piece.size, m_keep, piece.result);
        }
    }
    bool StartWorkers();
    void Work();
    void InPlace(const std::string& path, int fd, const struct stat& st);

    const SCheckOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_bRepair;
    CTleReport m_report;
    CTleRepairer m_repairer;
    unsigned m_nJobs = 1;
    CTleScanner::EKeep m_keep;
    std::vector<SPiece> m_pieces; // a ring: piece n of the run is m_pieces[n % size]
    std::uint64_t m_nPieces = 0;  // pieces cut so far in the run
    STotals m_totals;
    SRepairCount m_repairCount;
    std::uint64_t m_nLine = 1; // the file's line number of the next piece's first line
    std::string m_text;
    bool m_bError = false;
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
        Scan(piece);
        lock.lock();
        piece.scanned = true;
        m_scanned.notify_one();
    }
}

bool CRun::StartWorkers() {
    if (!m_workers.empty() || m_nJobs < 2) {
        return !m_workers.empty();
    }
    try {
        for (unsigned i = 0; i < m_nJobs; ++i) {
            m_workers.emplace_back(&CRun::Work, this);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for still scan; none leaves the work to this one.
    }
    return !m_workers.empty();
}

// Takes the totals of a scanned piece and appends its report, or its repaired text.
bool CRun::Report(const std::string& name, SPiece& piece, std::FILE* dest) {
    if (piece.error != 0) {
        Error(name, "cannot read: " + Cause(piece.error));
        return false;
    }
    const SScanResult& result = piece.result;
    m_totals.Add(result);
    if (m_bRepair) {
        const std::uint64_t before = m_repairCount.changedLines;
        m_repairer.RepairBlock(piece.data, piece.size, result, m_text, m_repairCount);
        m_bChanged |= m_repairCount.changedLines != before;
    } else {
        m_report.AddBlock(m_text, name, piece.data, m_nLine, result, piece.scanner);
    }
    m_nLine += result.lines;
    return m_text.size() <= kFlushBytes || Write(dest, name);
}

// Cuts the input into pieces and reports them in order. A small input stays on this
// thread; on a large one the workers scan up to a ring's worth of pieces ahead of the
// one being reported, so output keeps file order and memory keeps to the ring.
bool CRun::Pump(const std::string& name, CPieceSource& source, std::FILE* dest) {
    const std::uint64_t first = m_nPieces;
    std::uint64_t reported = first;
    bool more = true;
    bool ok = true;
    for (;;) {
        while (more) {
            const bool wide = source.Wide(m_nPieces - first) && StartWorkers();
            if (m_nPieces - reported >= (wide ? m_pieces.size() : 1)) {
                break;
            }
            SPiece& piece = m_pieces[m_nPieces % m_pieces.size()];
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
        SPiece& piece = m_pieces[reported % m_pieces.size()];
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
    if (!ok) {
        return false;
    }
    if (source.Error() != 0) {
        Error(name, "cannot read: " + Cause(source.Error()));
        return false;
    }
    return Write(dest, name);
}

// A regular file is read at positions, from where its descriptor stands (standard input
// may have been read from already); anything else is read as a stream.
bool CRun::Process(const std::string& name, int fd, const struct stat& st, std::FILE* dest) {
    m_nLine = 1;
    const off_t at = S_ISREG(st.st_mode) ? lseek(fd, 0, SEEK_CUR) : -1;
    if (at >= 0 && at <= st.st_size) {
        CFileSource source(fd, static_cast<std::uint64_t>(at),
                           static_cast<std::uint64_t>(st.st_size));
        return Pump(name, source, dest);
    }
    CStreamSource source(fd);
    return Pump(name, source, dest);
}

void CRun::InPlace(const std::string& path, int fd, const struct stat& st) {
    std::string temp = path + ".XXXXXX";
    const int tfd = mkstemp(temp.data());
    if (tfd < 0) {
        Error(path, "cannot create a temporary file beside it: " + Cause(errno));
        return;
    }
    std::FILE* dest = fdopen(tfd, "wb");
    if (dest == nullptr) {
        Error(path, "cannot write a temporary file: " + Cause(errno));
        close(tfd);
        unlink(temp.c_str());
        return;
    }
    m_bChanged = false;
    const bool ok = Process(path, fd, st, dest);
    bool written = ok && std::fflush(dest) == 0 && fsync(tfd) == 0;
    const int writeError = errno;
    written = written && fchmod(tfd, st.st_mode & 07777) == 0;
    std::fclose(dest);
    if (!ok) {
        unlink(temp.c_str());
        return;
    }
    if (!written) {
        Error(path, "cannot write the repaired file: " + Cause(writeError));
        unlink(temp.c_str());
        return;
    }
    if (!m_bChanged) {
        // Nothing to repair: the file keeps its identity and its time stamps.
        unlink(temp.c_str());
        return;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        Error(path, "cannot replace it: " + Cause(errno));
        unlink(temp.c_str());
    }
}

void CRun::Source(const std::string& path) {
    const bool isStdin = path == "-";
    const std::string name = isStdin ? "<stdin>" : path;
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
    if (m_options.inPlace) {
        InPlace(path, fd, st);
        return;
    }
    Process(name, fd, st, m_out);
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
                     "orvanta-check: %llu sets read, %llu valid, %llu invalid after repair, "
                     "%llu lines repaired\n",
                     static_cast<unsigned long long>(m_repairCount.sets),
                     static_cast<unsigned long long>(m_repairCount.valid),
                     static_cast<unsigned long long>(m_repairCount.sets - m_repairCount.valid),
                     static_cast<unsigned long long>(m_repairCount.changedLines));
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
    return invalid > 0 || m_totals.orphans > 0 ? kExitInvalid : kExitValid;
}

} // namespace

int RunCheck(const SCheckOptions& options, std::FILE* out, std::FILE* err) {
    CRun run(options, out, err);
    return run.Run();
}
