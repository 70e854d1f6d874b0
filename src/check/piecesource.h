#pragma once

#include "check/checkrun.h"
#include "check/orbitephemerides.h"
#include "check/orbittrials.h"
#include "check/tlescanner.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The inputs of orvanta-check cut into pieces of whole sets, in file order: a regular file
// by positions, read by the thread that scans each piece; a pipe, a terminal or a device
// read in turn.
//
// No line is held whole: a piece ends with the head of a line longer than
// tlescan::kMaxLineBytes (the scanner reports it from there), and the rest of that line
// follows as skip pieces of bounded size. What a source holds stays under a few
// megabytes whatever the input.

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
    // The bytes of a too long line after its head (which ended the piece before), up to
    // and with its line end: read already, never scanned, copied as they are by a repair.
    bool skip = false;
    // The week's trials of its sets (--orbit), run by the thread that scans it.
    COrbitTrials trials;
    bool trialsRun = false;
    // Its sets' states (--ephemeris), likewise.
    COrbitEphemerides ephemerides;
    bool ephemeridesRun = false;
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
    // Whether any piece of this input may be: if not, one piece buffer serves them all.
    virtual bool MayBeWide() const { return true; }

    // The error of a regular file that ends before the size it had when opened: another
    // program cut it meanwhile, and what was read is no longer the file.
    static constexpr int kCutShort = -1;

    bool Bom() const { return m_bBom; }
    int Error() const { return m_nError; }

protected:
    bool m_bBom = false;
    int m_nError = 0;
};

// A regular file, read from where its descriptor stands to the size it had when opened; a
// read that ends before it is an error (kCutShort).
// The cuts are found here, on the calling thread, from small reads around each piece's
// nominal end; the piece itself is read by the thread that scans it, so on a large file
// the reading, which costs as much as the scan, is spread over the cores too.
class CFileSource : public CPieceSource {
public:
    // A file of parallelBytes or more goes to the workers piece by piece, in pieces of
    // about pieceBytes, its last pieces smaller, down to an eighth of that.
    CFileSource(int fd, std::uint64_t start, std::uint64_t end,
                std::uint64_t parallelBytes = checkrun::kParallelBytes,
                std::size_t pieceBytes = checkrun::kFilePieceBytes);

    bool Next(SPiece& piece) override;
    void Load(SPiece& piece) const override;
    bool Wide(std::uint64_t n) const override;

private:
    std::uint64_t Cut(std::uint64_t from, bool& head);
    bool NextSkip(SPiece& piece);

    int m_fd;
    std::uint64_t m_nAt;
    std::uint64_t m_nEnd;
    std::uint64_t m_nSize;
    std::uint64_t m_nParallelBytes;
    std::size_t m_nPieceBytes;
    std::vector<char> m_window;
    bool m_bSkipping = false; // inside a too long line, past its head
};

// A pipe, a terminal or a device, read in turn: each piece is read here into its own
// buffer, which starts with what followed the last set boundary of the piece before.
class CStreamSource : public CPieceSource {
public:
    // wide: whether its pieces may go to the workers at all.
    CStreamSource(int fd, bool wide);
    // Bytes read from the stream already (to tell its format), which come first; eof: the
    // stream ended in them.
    void Prefix(std::vector<char> bytes, bool eof);

    bool Next(SPiece& piece) override;
    // A second piece shows the input is large; a small one stays on the calling thread.
    bool Wide(std::uint64_t n) const override { return m_bWide && n > 0; }
    bool MayBeWide() const override { return m_bWide; }

private:
    bool Skip(SPiece& piece, std::size_t have);

    int m_fd;
    bool m_bWide;
    bool m_bEof = false;
    bool m_bFirst = true;
    bool m_bSkipping = false; // inside a too long line, past its head
    bool m_bAfterCr = false;  // and its line end so far a CR, which an LF may follow
    // What followed the last cut: bytes of the buffer of the piece before, which may be
    // the next piece's own.
    const std::vector<char>* m_pCarryFrom = nullptr;
    std::size_t m_nCarryAt = 0;
    std::size_t m_nCarry = 0;
    std::vector<char> m_prefix;
};
