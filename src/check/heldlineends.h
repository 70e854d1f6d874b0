#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The line ends of empty lines that the clean-up holds back until text follows (they are
// then written) or the text ends (they are dropped). They are counted in runs of one kind
// (LF, CR or CR LF), so memory stays small however many there are; a text that switches
// between kinds at nearly every line goes on, past kMaxRuns runs, in an unnamed temporary
// file. Written back in pieces of at most kChunkBytes, each handed to a flush, so that
// neither holds more than a few megabytes whatever the input.
class CHeldLineEnds {
public:
    static constexpr std::size_t kMaxRuns = std::size_t{1} << 16;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

    CHeldLineEnds() = default;
    CHeldLineEnds(const CHeldLineEnds&) = delete;
    CHeldLineEnds& operator=(const CHeldLineEnds&) = delete;
    ~CHeldLineEnds();

    bool Empty() const { return m_runs.empty() && m_spilled == 0; }
    // Holds one line end ("\n", "\r" or "\r\n"). False, with errno set, when the temporary
    // file could not take it.
    bool Add(std::string_view lineEnd);
    // Appends them all to out, in order, and forgets them; flush (when given) is called
    // whenever out holds kChunkBytes or more and returns whether it could write them.
    // 0; kFlushFailed; or the error number of a failed read of the temporary file.
    static constexpr int kFlushFailed = -1;
    int MoveTo(std::string& out, const std::function<bool(std::string&)>& flush);
    // Forgets them.
    void Drop();

private:
    bool Spill();

    struct SRun {
        std::uint32_t kind; // 0: LF, 1: CR, 2: CR LF
        std::uint32_t count;
    };
    std::vector<SRun> m_runs;
    std::FILE* m_spill = nullptr;
    std::uint64_t m_spilled = 0; // bytes in it
};
