#include "check/checkrun.h"

#include "check/tlelinetext.h"
#include "check/tlerepair.h"
#include "check/tlereport.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Blocks this large keep a thread busy for a few milliseconds, long against its start.
constexpr std::size_t kBlockBytes = std::size_t{8} << 20;
constexpr std::size_t kStreamPiece = std::size_t{1} << 20;
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

std::string Cause(int error) {
    return std::strerror(error);
}

// A file's bytes in memory for as long as it is checked.
class CMappedFile {
public:
    CMappedFile() = default;
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    ~CMappedFile() {
        if (m_pData != nullptr) {
            munmap(m_pData, m_nSize);
        }
    }

    // Maps an open regular file; returns 0 or the error number.
    int Map(int fd, std::size_t size) {
        m_nSize = size;
        if (size == 0) {
            return 0;
        }
        void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            return errno;
        }
        m_pData = p;
        madvise(p, size, MADV_SEQUENTIAL | MADV_WILLNEED);
        return 0;
    }

    const char* Data() const { return static_cast<const char*>(m_pData); }
    std::size_t Size() const { return m_nSize; }

private:
    void* m_pData = nullptr;
    std::size_t m_nSize = 0;
};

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
    bool ProcessMapped(const std::string& name, const char* data, std::size_t size,
                       std::FILE* dest);
    bool ProcessStream(const std::string& name, int fd, std::FILE* dest);
    bool ProcessBlock(const std::string& name, const char* data, std::size_t size, std::FILE* dest);
    void InPlace(const std::string& path, int fd, const struct stat& st, const CMappedFile& file);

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

bool CRun::ProcessMapped(const std::string& name, const char* data, std::size_t size,
                         std::FILE* dest) {
    std::size_t start = 0;
    if (std::string_view(data, size).starts_with(tlelinetext::kBom)) {
        start = tlelinetext::kBom.size();
        if (m_bRepair) {
            m_text.assign(tlelinetext::kBom);
        }
    }
    data += start;
    size -= start;

    if (m_bRepair || m_nJobs == 1 || size < 2 * kBlockBytes) {
        // Repairs write in file order; blocks keep their buffer small all the same.
        std::size_t at = 0;
        while (at < size) {
            const std::size_t end = CTleScanner::FindBoundary(data, size, at + kBlockBytes);
            if (!ProcessBlock(name, data + at, end - at, dest)) {
                return false;
            }
            at = end;
        }
        return Write(dest, name);
    }

    std::vector<std::size_t> bounds{0};
    while (bounds.back() < size) {
        bounds.push_back(CTleScanner::FindBoundary(data, size, bounds.back() + kBlockBytes));
    }
    const std::size_t blocks = bounds.size() - 1;
    for (std::size_t round = 0; round < blocks; round += m_nJobs) {
        const std::size_t n = std::min<std::size_t>(m_nJobs, blocks - round);
        const auto scan = [&](std::size_t i) {
            const std::size_t b = round + i;
            m_scanners[i].Scan(data + bounds[b], bounds[b + 1] - bounds[b], m_keep, m_results[i]);
        };
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < n; ++i) {
            threads.emplace_back(scan, i);
        }
        scan(0);
        for (std::thread& t : threads) {
            t.join();
        }
        for (std::size_t i = 0; i < n; ++i) {
            m_totals.Add(m_results[i]);
            m_report.AddBlock(m_text, name, data + bounds[round + i], m_nLine, m_results[i],
                              m_scanners[0]);
            m_nLine += m_results[i].lines;
        }
        if (m_text.size() > kFlushBytes && !Write(dest, name)) {
            return false;
        }
    }
    return Write(dest, name);
}

// A pipe or another file that cannot be mapped: read in pieces, each scanned up to its
// last set boundary, the rest kept for the next piece.
bool CRun::ProcessStream(const std::string& name, int fd, std::FILE* dest) {
    std::vector<char> buffer(kStreamPiece);
    std::size_t have = 0;
    bool eof = false;
    bool first = true;
    while (true) {
        while (!eof && have < buffer.size()) {
            const ssize_t n = read(fd, buffer.data() + have, buffer.size() - have);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Error(name, "cannot read: " + Cause(errno));
                return false;
            }
            eof = n == 0;
            have += static_cast<std::size_t>(n);
        }
        std::size_t start = 0;
        if (first) {
            first = false;
            if (std::string_view(buffer.data(), have).starts_with(tlelinetext::kBom)) {
                start = tlelinetext::kBom.size();
                if (m_bRepair) {
                    m_text.assign(tlelinetext::kBom);
                }
            }
        }
        const char* data = buffer.data() + start;
        const std::size_t size = have - start;
        const std::size_t cut = eof ? size : CTleScanner::FindBoundary(data, size, size / 2);
        if (!eof && cut == size) {
            // No whole set in view yet (a very long line): read further.
            buffer.resize(buffer.size() * 2);
            if (start > 0) {
                first = true;
            }
            continue;
        }
        if (!ProcessBlock(name, data, cut, dest)) {
            return false;
        }
        if (eof) {
            return Write(dest, name);
        }
        std::memmove(buffer.data(), data + cut, size - cut);
        have = size - cut;
    }
}

void CRun::InPlace(const std::string& path, int fd, const struct stat& st,
                   const CMappedFile& file) {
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
    const bool ok = file.Size() > 0 ? ProcessMapped(path, file.Data(), file.Size(), dest)
                                    : ProcessStream(path, fd, dest);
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
    CMappedFile file;
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        const int error = file.Map(fd, static_cast<std::size_t>(st.st_size));
        if (error != 0) {
            Error(name, "cannot map: " + Cause(error));
            return;
        }
    }
    if (m_options.inPlace) {
        InPlace(path, fd, st, file);
        return;
    }
    std::FILE* dest = m_out;
    if (file.Size() > 0) {
        ProcessMapped(name, file.Data(), file.Size(), dest);
    } else {
        ProcessStream(name, fd, dest);
    }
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
