#include "check/piecesource.h"

#include "check/checkrun.h"
#include "check/tlelinetext.h"
#include "check/tlescanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

using checkrun::kFilePieceBytes;

using tlescan::kMaxLineBytes;

// The first look for a set boundary near a piece's nominal end; it doubles until one comes,
// which takes a few lines at most: at most 32 KB, as no line is read longer than 4 KB.
constexpr std::size_t kCutWindowBytes = std::size_t{8} << 10;
static_assert(kCutWindowBytes > kMaxLineBytes + 2);
// A pipe or a terminal is read 1 MB at a time; each read then is cut into a piece.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;
constexpr std::size_t kTailBytes = std::size_t{64} << 10;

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

// Reads the whole range [offset, offset + size) of a file into data; returns the bytes read.
// A failed read sets error, and so does one that ends early (kCutShort): the file was cut
// after its size was taken.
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
            error = CPieceSource::kCutShort;
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    return have;
}

} // namespace

CFileSource::CFileSource(int fd, std::uint64_t start, std::uint64_t end,
                         std::uint64_t parallelBytes, std::size_t pieceBytes)
    : m_fd(fd), m_nAt(start), m_nEnd(end), m_nSize(end - start), m_nParallelBytes(parallelBytes),
      m_nPieceBytes(std::min(pieceBytes, kFilePieceBytes)) {
    char head[3] = {};
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, m_nSize));
    const std::size_t n = ReadAt(fd, head, want, start, m_nError);
    if (std::string_view(head, n) == tlelinetext::kBom) {
        m_bBom = true;
        m_nAt += tlelinetext::kBom.size();
    }
}

bool CFileSource::Next(SPiece& piece) {
    piece.skip = false;
    if (m_nError != 0 || m_nAt >= m_nEnd) {
        return false;
    }
    if (m_bSkipping) {
        return NextSkip(piece);
    }
    // The last pieces of a file shared among the threads shrink, so that the threads end
    // it together instead of one scanning a whole piece alone.
    const std::uint64_t left = m_nEnd - m_nAt;
    const std::uint64_t nominal =
        Wide(0) ? std::clamp<std::uint64_t>(left / 4, std::max<std::size_t>(m_nPieceBytes / 8, 1),
                                            m_nPieceBytes)
                : m_nPieceBytes;
    bool head = false;
    const std::uint64_t cut = Cut(m_nAt + nominal, head);
    if (m_nError != 0) {
        return false;
    }
    piece.offset = m_nAt;
    piece.size = static_cast<std::size_t>(cut - m_nAt);
    m_nAt = cut;
    m_bSkipping = head;
    return true;
}

// Reads the next stretch of a too long line here: the search for its end reads it anyway.
bool CFileSource::NextSkip(SPiece& piece) {
    // One byte more than is looked at, for an LF after a CR at the end.
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kFilePieceBytes + 1, m_nEnd - m_nAt));
    if (piece.buffer.size() < want) {
        piece.buffer.resize(want);
    }
    const std::size_t have = ReadAt(m_fd, piece.buffer.data(), want, m_nAt, m_nError);
    if (m_nError != 0) {
        return false;
    }
    const char* data = piece.buffer.data();
    const std::size_t look = std::min(have, kFilePieceBytes);
    const std::size_t eol = tlescan::FindLineEnd(data, look, 0);
    std::size_t size = look;
    if (eol < look) {
        size = tlescan::SkipLineEnd(data, have, eol);
        m_bSkipping = false;
    }
    piece.skip = true;
    piece.data = data;
    piece.size = size;
    piece.offset = m_nAt;
    m_nAt += size;
    return true;
}

void CFileSource::Load(SPiece& piece) const {
    if (piece.skip) {
        return;
    }
    if (piece.buffer.size() < piece.size) {
        piece.buffer.resize(piece.size);
    }
    piece.error = 0;
    piece.size = ReadAt(m_fd, piece.buffer.data(), piece.size, piece.offset, piece.error);
    piece.data = piece.buffer.data();
}

bool CFileSource::Wide(std::uint64_t) const {
    return m_nSize >= m_nParallelBytes;
}

// The file offset of the first set boundary at or after from, as
// CTleScanner::FindBoundary finds it in the whole text, or the end. The boundary
// depends only on the bytes from there on, so a window that starts one byte early
// finds it; one that ends too soon finds none, and is doubled. When the line at from runs
// on past the first window, it is too long: the piece then ends with its head (head set),
// and the rest of it is skipped.
std::uint64_t CFileSource::Cut(std::uint64_t from, bool& head) {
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
        if (tlescan::FindLineEnd(m_window.data(), have, 1) == have) {
            head = true;
            return from + kMaxLineBytes + 1;
        }
    }
}

CStreamSource::CStreamSource(int fd, bool wide) : m_fd(fd), m_bWide(wide) {
    // A pipe of 1 MB lets the writer run ahead by a whole read, with fewer turns
    // between the two; where it is refused, the pipe stays as it is.
    fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kReadBytes));
}

void CStreamSource::Prefix(std::vector<char> bytes, bool eof) {
    m_prefix = std::move(bytes);
    m_pCarryFrom = &m_prefix;
    m_nCarryAt = 0;
    m_nCarry = m_prefix.size();
    m_bEof = eof;
}

bool CStreamSource::Next(SPiece& piece) {
    piece.skip = false;
    std::vector<char>& buffer = piece.buffer;
    // Room for what is carried over and at least half a read more. What is carried over
    // may lie in this very buffer (pieces read one at a time into one buffer), which a
    // resize keeps and from where it moves down over itself.
    const std::size_t room = std::max(kReadBytes, m_nCarry + kReadBytes / 2);
    if (buffer.size() < room) {
        buffer.resize(room);
    }
    if (m_nCarry > 0) {
        std::memmove(buffer.data(), m_pCarryFrom->data() + m_nCarryAt, m_nCarry);
    }
    std::size_t have = m_nCarry;
    m_nCarry = 0;
    m_nError = Fill(m_fd, buffer, have, m_bEof);
    if (m_nError != 0) {
        m_bEof = true;
        return false;
    }
    if (have == 0) {
        return false;
    }
    if (m_bSkipping) {
        return Skip(piece, have);
    }
    std::size_t start = 0;
    if (m_bFirst && std::string_view(buffer.data(), have).starts_with(tlelinetext::kBom)) {
        m_bBom = true;
        start = tlelinetext::kBom.size();
    }
    m_bFirst = false;
    const char* data = buffer.data() + start;
    const std::size_t size = have - start;
    std::size_t cut = size;
    if (!m_bEof) {
        // The last boundary near the end first, so little is carried over.
        cut = CTleScanner::FindBoundary(data, size, size - std::min(size / 2, kTailBytes));
        if (cut == size) {
            cut = CTleScanner::FindBoundary(data, size, 1);
        }
        if (cut == size) {
            // None at all in a full buffer: its first line is too long. It runs past the
            // buffer, which then is its head, or ends with too little after it to tell;
            // a line after a too long one always starts a piece.
            const std::size_t eol = tlescan::FindLineEnd(data, size, 0);
            if (eol == size) {
                m_bSkipping = true;
            } else if (data[eol] == '\r' && eol + 1 == size) {
                m_bSkipping = m_bAfterCr = true;
            } else {
                cut = tlescan::SkipLineEnd(data, size, eol);
            }
        }
    }
    piece.data = data;
    piece.size = cut;
    m_pCarryFrom = &buffer;
    m_nCarryAt = start + cut;
    m_nCarry = size - cut;
    return true;
}

// A stretch of a too long line past its head, up to and with its line end.
bool CStreamSource::Skip(SPiece& piece, std::size_t have) {
    const char* data = piece.buffer.data();
    std::size_t end = have;
    if (m_bAfterCr) {
        m_bAfterCr = m_bSkipping = false;
        end = data[0] == '\n' ? 1 : 0;
    } else if (const std::size_t eol = tlescan::FindLineEnd(data, have, 0); eol < have) {
        if (data[eol] == '\r' && eol + 1 == have) {
            m_bAfterCr = true;
        } else {
            end = tlescan::SkipLineEnd(data, have, eol);
            m_bSkipping = false;
        }
    }
    piece.skip = true;
    piece.data = data;
    piece.size = end;
    m_pCarryFrom = &piece.buffer;
    m_nCarryAt = end;
    m_nCarry = have - end;
    return true;
}
