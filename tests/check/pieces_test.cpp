// A large file goes through the program in pieces, on several threads: whatever the
// threads, wherever the pieces are cut and whichever way the file comes in, the output is
// byte for byte what one scan of the whole text in memory gives.
#include "check/checkrun.h"
#include "check/filerepair.h"
#include "check/tlescanner.h"
#include "checktext.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using checkrun::kFilePieceBytes;

std::string Replace(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
        out.append(text, copied, at - copied);
        out += to;
        copied = at + from.size();
    }
    out.append(text, copied);
    return out;
}

// Past the size that goes to the workers: the whole real collection, preceded by sets and
// a padding line placed so that a set's name line starts at offset at, and with a line of
// 300 KB (too long to be read whole) across a later cut.
std::string LargeText(std::size_t at) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string text;
    while (text.size() + stations.size() < at) {
        text += stations;
    }
    const std::size_t pad = at - text.size();
    if (pad > 0) {
        text += std::string(pad - 1, ' ') + "\n";
    }
    text += stations;
    text += "1 " + std::string(300 << 10, 'x') + "\r\n";
    for (const char* file : checktest::kDataFiles) {
        text += checktest::ReadFile(checktest::DataPath(file));
    }
    while (text.size() < checkrun::kParallelBytes + 2 * kFilePieceBytes) {
        text += stations;
    }
    return text;
}

// Equal texts, or where the first difference is (the texts run to megabytes).
testing::AssertionResult Same(const std::string& got, const std::string& want) {
    if (got == want) {
        return testing::AssertionSuccess();
    }
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const auto at = static_cast<std::size_t>(diff.first - got.begin());
    const std::size_t from = at < 200 ? 0 : at - 200;
    return testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                       << ", first difference at byte " << at << ":\n"
                                       << got.substr(from, 400) << "\n---- wanted ----\n"
                                       << want.substr(from, 400);
}

class Pieces : public checktest::CFolderTest {
protected:
    void SetUp() override {
        CFolderTest::SetUp();
        m_path = (m_dir / "t.tle").string();
    }

    // Runs orvanta-check on the file t.tle (or with input piped in) and returns its standard
    // output, with the file's path written as "t.tle".
    std::string Run(const std::string& text, const std::string& args, bool piped = false) {
        std::ofstream(m_path, std::ios::binary) << text;
        const std::string out = (m_dir / "out.txt").string();
        const std::string exe = std::string(ORVANTA_CHECK_EXE) + " --no-source " + args;
        const std::string command =
            (piped ? "cat '" + m_path + "' | " + exe + " -" : exe + " '" + m_path + "'") + " > '" +
            out + "' 2> /dev/null";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) <= 1) << command;
        return Replace(checktest::ReadFile(out), piped ? "<stdin>" : m_path, "t.tle");
    }

    std::string m_path;
};

TEST_F(Pieces, CutsAtAndNextToASetBoundaryReadAsTheWhole) {
    // A name line at the cut, one and two bytes before and after it: the cut then falls
    // inside the name, on its first byte, or on the CR or the LF before it.
    for (const std::size_t at : {kFilePieceBytes - 2, kFilePieceBytes - 1, kFilePieceBytes,
                                 kFilePieceBytes + 1, kFilePieceBytes + 2}) {
        const std::string text = LargeText(at);
        ASSERT_EQ(text.substr(at, 4), "ISS ");
        const std::string whole = checktest::Text(text);
        ASSERT_NE(whole.find(":1: error: line is longer than 4096 bytes"), std::string::npos);
        EXPECT_TRUE(Same(Run(text, "-j 1"), whole)) << at;
        EXPECT_TRUE(Same(Run(text, "-j 3"), whole)) << at;
        EXPECT_TRUE(Same(Run(text, "-j 2", true), whole)) << at;
        // As many threads as cores: on two cores or fewer a pipe is read and scanned by
        // one thread, piece after piece in one buffer.
        EXPECT_TRUE(Same(Run(text, "", true), whole)) << at;
    }
}

TEST_F(Pieces, ByteOrderMarkJsonAndRepairsKeepFileOrder) {
    const std::string text = LargeText(kFilePieceBytes);
    const std::string bom = "\xEF\xBB\xBF";
    // The cuts are counted after the byte-order mark.
    EXPECT_TRUE(Same(Run(bom + text, "-j 2"), checktest::Text(text)));

    const std::string json = checktest::Report(text, CTleReport::EFormat::Json);
    EXPECT_TRUE(Same(Run(text, "--format json -j 2"), json));
    EXPECT_TRUE(Same(Run(text, "--format json -j 2", true), json));

    CTleScanner scanner;
    SScanResult scan;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, scan);
    std::string repaired;
    SRepairCount count;
    CTleRepairer(SRepairOptions{true, 7})
        .RepairBlock(text.data(), text.size(), scan, repaired, count);
    ASSERT_GT(count.changedLines, 0u);
    EXPECT_TRUE(Same(Run(bom + text, "--fix-checksums --fictive-id 7 -j 3"), bom + repaired));
    EXPECT_TRUE(Same(Run(text, "--fix-checksums --fictive-id 7 -j 1"), repaired));
    EXPECT_TRUE(Same(Run(bom + text, "--fix-checksums --fictive-id 7", true), bom + repaired));
}

TEST_F(Pieces, TextWithFewSetsIsCutNearEveryPlaceAndReadsAsTheWhole) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    const std::size_t at1 = stations.find("\n1 ") + 1;
    const std::size_t at2 = stations.find("\n2 ") + 1;
    const std::string line1 = stations.substr(at1, stations.find('\n', at1) - at1);
    const std::string line2 = stations.substr(at2, stations.find('\n', at2) - at2);
    // Element lines without partners, stray text, blank lines, and now and then a set.
    const std::string cycle = line1 + "\n" + "stray text\r\n" + line2 + "\n" + line1 + "\n" +
                              line2 + "\n\n" + "NAME\r" + line1 + "\r" + line2 + "\r\n" + line1 +
                              "\n";
    std::string text;
    while (text.size() < checkrun::kParallelBytes + 2 * kFilePieceBytes) {
        text += cycle;
    }
    // A piece ends a few lines after its nominal end, so memory stays flat however
    // long the text runs without a set.
    for (std::size_t from = kFilePieceBytes; from < kFilePieceBytes + cycle.size(); ++from) {
        const std::size_t cut = CTleScanner::FindBoundary(text.data(), text.size(), from);
        ASSERT_LT(cut - from, 4 * (line1.size() + 2)) << from;
    }
    const std::string whole = checktest::Text(text);
    EXPECT_TRUE(Same(Run(text, "-j 2"), whole));
    EXPECT_TRUE(Same(Run(text, "-j 3", true), whole));
}

// Text that mixes lone CRs, lone LFs and CR LF around element lines with and without
// partners, as the fuzzer found it.
std::string MixedLineEnds() {
    return checktest::ReadFile(std::string(ORVANTA_SEEDS) + "/boundary-mixed-line-ends.bin");
}

TEST(Boundaries, ALaterPlaceNeverFindsAnEarlierBoundary) {
    const std::string seed = MixedLineEnds();
    ASSERT_EQ(seed.size(), 107u);
    const std::string set = "1 x\r2 y\nNAME\r\n1 z\n";
    // Element lines with a damaged column 2, with and without partners, as names and after
    // line 1s of either kind.
    const std::string damaged = "N\n125544U\n2\t25544 1.0\n225544 51.6\n1\t25544U\n1 a\n"
                                "225544 5.1\n2\xC2\xA0"
                                "25544 1.2\n1A0001C\n1 25544U\r\n2 b\n"
                                "1 c\n225544 5.1\n1 d\n2 e\n";
    for (const std::string& text : {seed, seed + seed, set + seed + set, seed.substr(0, 106),
                                    damaged + seed + damaged, set + damaged}) {
        std::size_t before = 0;
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const std::size_t at = CTleScanner::FindBoundary(text.data(), text.size(), from);
            ASSERT_GE(at, from);
            ASSERT_GE(at, before) << "from " << from << " of " << text.size();
            before = at;
            // Cut there, the two parts read as the whole.
            SScanResult whole;
            SScanResult head;
            SScanResult tail;
            CTleScanner scanner;
            scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::Problems, whole);
            scanner.Scan(text.data(), at, CTleScanner::EKeep::Problems, head);
            scanner.Scan(text.data() + at, text.size() - at, CTleScanner::EKeep::Problems, tail);
            ASSERT_EQ(head.lines + tail.lines, whole.lines) << from;
            ASSERT_EQ(head.orphans + tail.orphans, whole.orphans) << from;
            ASSERT_EQ(head.strays + tail.strays, whole.strays) << from;
            ASSERT_EQ(head.sets + tail.sets, whole.sets) << from;
        }
    }
}

TEST(Boundaries, AScanStoppedByItsEntryLimitGoesOnAsTheWhole) {
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    const std::string tough = checktest::ReadFile(checktest::DataPath("vallado/tough.tle"));
    // Names waiting for their sets when the limit is reached, faulty sets, stray text.
    for (const std::string& text :
         {stations + tough, tough + "x\ny\n" + stations, MixedLineEnds() + "\nz\r\nNAME\n"}) {
        for (const auto keep : {CTleScanner::EKeep::Problems, CTleScanner::EKeep::All}) {
            CTleScanner scanner;
            SScanResult whole;
            scanner.Scan(text.data(), text.size(), keep, whole);
            ASSERT_EQ(whole.end, text.size());
            for (const std::size_t limit : {1, 2, 5}) {
                std::uint64_t lines = 0;
                std::size_t at = 0;
                std::size_t entries = 0;
                while (at < text.size()) {
                    SScanResult part;
                    scanner.Scan(text.data() + at, text.size() - at, keep, part, limit);
                    ASSERT_GT(part.end, 0u);
                    for (const SScanEntry& e : part.entries) {
                        const SScanEntry& w = whole.entries[entries++];
                        ASSERT_EQ(e.kind, w.kind);
                        ASSERT_EQ(at + e.line1.offset, w.line1.offset);
                        ASSERT_EQ(lines + e.line1.index, w.line1.index);
                    }
                    lines += part.lines;
                    at += part.end;
                }
                EXPECT_EQ(entries, whole.entries.size()) << limit;
                EXPECT_EQ(lines, whole.lines) << limit;
            }
        }
    }
}

TEST_F(Pieces, MixedLineEndsCutAtEveryPlaceReadAsTheWhole) {
    // One file in which each piece's nominal end falls on the next byte of the text, found
    // as the program finds its cuts: each piece ends at the first boundary after the
    // nominal end, which lies one piece's size after the piece's start.
    const std::string mixed = MixedLineEnds();
    const std::string stations =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle"));
    std::string text;
    std::size_t cut = 0;
    for (std::size_t at = 0; at <= mixed.size(); ++at) {
        const std::size_t nominal = cut + kFilePieceBytes;
        while (text.size() + stations.size() + at < nominal) {
            text += stations;
        }
        text += std::string(nominal - at - text.size() - 1, ' ') + "\n";
        text += mixed;
        text += stations;
        cut = CTleScanner::FindBoundary(text.data(), text.size(), nominal);
        ASSERT_LT(cut, text.size());
    }
    const std::string whole = checktest::Text(text);
    EXPECT_TRUE(Same(Run(text, "-j 1"), whole));
    EXPECT_TRUE(Same(Run(text, "-j 2"), whole));
    EXPECT_TRUE(Same(Run(text, "-j 2", true), whole));
}

} // namespace
