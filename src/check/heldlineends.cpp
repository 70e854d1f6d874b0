/*
 * Holds back line ends as runs of (kind, count) in a vector. Once the vector holds kMaxRuns runs
 * and another run is needed, every run is written out byte by byte into one temporary file, opened
 * at the first such need. Add extends the last run or starts a new one. MoveTo replays the file's
 * bytes and then the runs still in memory into the caller's string, calling flush between pieces,
 * so the order of the line ends is kept. Drop clears the runs, closes the file and zeroes the byte
 * count.
 */
#include "check/heldlineends.h"

#include <cerrno>
#include <limits>

namespace {

// Indexed by SRun::kind, so the order here must match KindOf: 0 is LF, 1 is CR, 2 is CR LF.
constexpr std::string_view kEnds[] = {"\n", "\r", "\r\n"};

std::uint32_t KindOf(std::string_view lineEnd) {
    return lineEnd == "\r\n" ? 2 : lineEnd == "\r" ? 1 : 0;
}

} // namespace

CHeldLineEnds::~CHeldLineEnds() {
    if (m_spill != nullptr) {
        std::fclose(m_spill);
    }
}

bool CHeldLineEnds::Add(std::string_view lineEnd) {
    const std::uint32_t kind = KindOf(lineEnd);
    // A run stops growing at the uint32 maximum, so the next line end of the same kind starts a
    // new run instead of wrapping the count to zero.
    if (!m_runs.empty() && m_runs.back().kind == kind &&
        m_runs.back().count < std::numeric_limits<std::uint32_t>::max()) {
        ++m_runs.back().count;
        return true;
    }
    if (m_runs.size() == kMaxRuns && !Spill()) {
        return false;
    }
    m_runs.push_back({kind, 1});
    return true;
}

// Writes the runs out to the temporary file, made at the first need.
bool CHeldLineEnds::Spill() {
    if (m_spill == nullptr) {
        m_spill = std::tmpfile();
        if (m_spill == nullptr) {
            return false;
        }
    }
    for (const SRun& run : m_runs) {
        const std::string_view end = kEnds[run.kind];
        for (std::uint32_t i = 0; i < run.count; ++i) {
            if (std::fwrite(end.data(), 1, end.size(), m_spill) != end.size()) {
                return false;
            }
            m_spilled += end.size();
        }
    }
    m_runs.clear();
    return true;
}

int CHeldLineEnds::MoveTo(std::string& out, const std::function<bool(std::string&)>& flush) {
    int error = 0;
    const auto room = [&out, &flush, &error] {
        if (out.size() >= kChunkBytes && flush && !flush(out)) {
            error = kFlushFailed;
        }
        return error == 0;
    };
    bool ok = true;
    if (m_spilled > 0) {
        if (std::fflush(m_spill) != 0 || std::fseek(m_spill, 0, SEEK_SET) != 0) {
            error = errno;
        }
        char buffer[1 << 16];
        for (std::uint64_t left = m_spilled; error == 0 && left > 0;) {
            const std::size_t want = left < sizeof buffer ? left : sizeof buffer;
            const std::size_t got = std::fread(buffer, 1, want, m_spill);
            if (got != want) {
                error = std::ferror(m_spill) != 0 && errno != 0 ? errno : EIO;
                break;
            }
            out.append(buffer, got);
            left -= got;
            room();
        }
    }
    ok = error == 0;
    for (const SRun& run : m_runs) {
        const std::string_view end = kEnds[run.kind];
        for (std::uint32_t i = 0; ok && i < run.count;) {
            // Each piece adds at most kChunkBytes bytes; for the 2-byte CR LF that is 524288 line
            // ends at a time.
            const std::uint32_t n = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(run.count - i, kChunkBytes / end.size()));
            for (std::uint32_t k = 0; k < n; ++k) {
                out.append(end);
            }
            i += n;
            ok = room();
        }
    }
    Drop();
    return error;
}

void CHeldLineEnds::Drop() {
    m_runs.clear();
    if (m_spill != nullptr) {
        std::fclose(m_spill);
        m_spill = nullptr;
    }
    m_spilled = 0;
}
