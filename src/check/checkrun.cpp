#include "check/checkrun.h"

#include "check/tlelinetext.h"
#include "check/tlerepair.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// A piece of 1 MB per thread stays in the cache between its read and its scan, and still
// keeps a thread busy far longer than its start takes.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kParallelBytes = std::size_t{1} << 20;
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
        m_scanners.resize(m_nJobs);
        m_results.resize(m_nJobs);
        m_keep = m_bRepair || options.format == SCheckOptions::EFormat::Json
                     ? CTleScanner::EKeep::All
                     : CTleScanner::EKeep::Problems;
    }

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
    bool ProcessPiece(const std::string& name, const char* data, std::size_t size, std::FILE* dest);
    bool ProcessStream(const std::string& name, int fd, std::FILE* dest);
    bool ProcessBlock(const std::string& name, const char* data, std::size_t size, std::FILE* dest);
    void InPlace(const std::string& path, int fd, const struct stat& st);

    const SCheckOptions& m_options;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_bRepair;
    CTleReport m_report;
    CTleRepairer m_repairer;
    unsigned m_nJobs = 1;
    CTleScanner::EKeep m_keep;
    std::vector<CTleScanner> m_scanners;
    std::vector<SScanResult> m_results;
    STotals m_totals;
    SRepairCount m_repairCount;
    std::uint64_t m_nLine = 1; // the file's line number of the next block's first line
    std::string m_text;
    std::vector<char> m_buffers[2];
    bool m_bError = false;
    bool m_bChanged = false;
};

// One block on the calling thread: scanned, then reported or repaired.
bool CRun::ProcessBlock(const std::string& name, const char* data, std::size_t size,
                        std::FILE* dest) {
    SScanResult& result = m_results[0];
    m_scanners[0].Scan(data, size, m_keep, result);
    m_totals.Add(result);
    bool ok = true;
    if (m_bRepair) {
        const std::uint64_t before = m_repairCount.changedLines;
        m_repairer.RepairBlock(data, size, result, m_text, m_repairCount);
        m_bChanged |= m_repairCount.changedLines != before;
        ok = Write(dest, name);
    } else {
        m_report.AddBlock(m_text, name, data, m_nLine, result, m_scanners[0]);
        if (m_text.size() > kFlushBytes) {
            ok = Write(dest, name);
        }
    }
    m_nLine += result.lines;
    return ok;
}

// Scans a piece of whole sets, cut into one block per thread, and reports the blocks in
// order. Repairs stay on one thread, since they write in file order anyway.
bool CRun::ProcessPiece(const std::string& name, const char* data, std::size_t size,
                        std::FILE* dest) {
    // One core reads the next piece meanwhile.
    const std::size_t parts = m_bRepair || size < kParallelBytes ? 1 : std::max(1u, m_nJobs - 1);
    if (parts == 1) {
        return ProcessBlock(name, data, size, dest);
    }
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < parts; ++i) {
        bounds.push_back(
            std::max(bounds.back(), CTleScanner::FindBoundary(data, size, size / parts * i)));
    }
    bounds.push_back(size);
    const auto scan = [&](std::size_t i) {
        m_scanners[i].Scan(data + bounds[i], bounds[i + 1] - bounds[i], m_keep, m_results[i]);
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < parts; ++i) {
        threads.emplace_back(scan, i);
    }
    scan(0);
    for (std::thread& t : threads) {
        t.join();
    }
    for (std::size_t i = 0; i < parts; ++i) {
        m_totals.Add(m_results[i]);
        m_report.AddBlock(m_text, name, data + bounds[i], m_nLine, m_results[i], m_scanners[0]);
        m_nLine += m_results[i].lines;
    }
    return m_text.size() <= kFlushBytes || Write(dest, name);
}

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

// Reads in pieces into two buffers by turns: while one piece is scanned up to its last set
// boundary, the rest is moved into the other buffer and the next read fills it, so reading
// and scanning overlap on two cores. Memory stays at the two buffers whatever the file's
// size; a stretch with no boundary in it (a very long line) makes a buffer grow until one
// comes.
bool CRun::ProcessStream(const std::string& name, int fd, std::FILE* dest) {
    const bool overlap = m_nJobs > 1;
    // Kept from file to file: on a virtual machine, first touches of fresh pages cost more
    // than the scan of what they hold.
    std::vector<char>* buffers = m_buffers;
    const std::size_t piece = kPieceBytes * std::max(1u, m_nJobs - 1);
    for (int i = 0; i < (overlap ? 2 : 1); ++i) {
        if (buffers[i].size() < piece) {
            buffers[i].resize(piece);
        }
    }
    int current = 0;
    std::size_t have = 0;
    bool eof = false;
    bool first = true;
    int error = Fill(fd, buffers[current], have, eof);
    while (error == 0) {
        std::vector<char>& buffer = buffers[current];
        std::size_t start = 0;
        if (first && std::string_view(buffer.data(), have).starts_with(tlelinetext::kBom)) {
            start = tlelinetext::kBom.size();
        }
        const char* data = buffer.data() + start;
        const std::size_t size = have - start;
        std::size_t cut = size;
        if (!eof) {
            // Look for the last boundary near the end first, so little is carried over.
            cut = CTleScanner::FindBoundary(data, size, size - std::min(size / 2, kTailBytes));
            if (cut == size) {
                cut = CTleScanner::FindBoundary(data, size, size / 2);
            }
            if (cut == size) {
                buffer.resize(buffer.size() * 2);
                error = Fill(fd, buffer, have, eof);
                continue;
            }
        }
        if (first && start > 0 && m_bRepair) {
            m_text.assign(tlelinetext::kBom);
        }
        first = false;

        // The rest goes to the front of the next buffer, which the next read then fills.
        const int next = overlap ? 1 - current : current;
        std::vector<char>& following = buffers[next];
        const std::size_t rest = size - cut;
        if (following.size() < rest) {
            following.resize(rest * 2);
        }
        std::thread reader;
        std::size_t nextHave = rest;
        bool nextEof = eof;
        int nextError = 0;
        if (overlap) {
            std::memcpy(following.data(), data + cut, rest);
            if (!eof) {
                reader = std::thread([&] { nextError = Fill(fd, following, nextHave, nextEof); });
            }
        }
        const bool ok = ProcessPiece(name, data, cut, dest);
        if (reader.joinable()) {
            reader.join();
        }
        if (!ok) {
            return false;
        }
        if (eof) {
            return Write(dest, name);
        }
        if (!overlap) {
            std::memmove(following.data(), data + cut, rest);
            nextError = Fill(fd, following, nextHave, nextEof);
        }
        current = next;
        have = nextHave;
        eof = nextEof;
        error = nextError;
    }
    Error(name, "cannot read: " + Cause(error));
    return false;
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
    const bool ok = ProcessStream(path, fd, dest);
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
    m_nLine = 1;
    if (m_options.inPlace) {
        InPlace(path, fd, st);
        return;
    }
    ProcessStream(name, fd, m_out);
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
