// The repairs: the right bytes change, every other byte stays, and the result checks.
#include "check/filerepair.h"
#include "checktext.h"
#include "rules/tlelines.h"
#include "rules/tlerepair.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tletest::kIss1;
using tletest::kIss2;

struct SRepaired {
    std::string text;
    SRepairCount count;
};

SRepaired Repair(const std::string& text, SRepairOptions options) {
    CTleScanner scanner;
    SScanResult scan;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, scan);
    CTleRepairer repairer(options);
    SRepaired r;
    repairer.RepairBlock(text.data(), text.size(), scan, r.text, r.count);
    return r;
}

// Offsets at which two texts of the same length differ.
std::vector<std::size_t> Differences(const std::string& a, const std::string& b) {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i]) {
            at.push_back(i);
        }
    }
    return at;
}

TEST(Repair, StaleChecksumsOfTheVerificationFileOnlyChangeColumn69) {
    const std::string text = checktest::ReadFile(checktest::DataPath("vallado/SGP4-VER.TLE"));
    const SRepaired r = Repair(text, {true, -1});
    ASSERT_EQ(r.text.size(), text.size());
    const auto changed = Differences(text, r.text);
    ASSERT_EQ(changed.size(), 4u);
    for (const std::size_t at : changed) {
        // Column 69 of a CR LF line of 69: the line end follows at once.
        EXPECT_EQ(r.text.substr(at + 1, 2), "\r\n");
        EXPECT_TRUE(text.rfind("\n", at) == at - 69);
    }
    EXPECT_EQ(r.count.changedLines, 4u);
    // Every line 2 there runs past column 69, so no set becomes valid, but no checksum fault
    // is left.
    EXPECT_EQ(checktest::Text(r.text).find("checksum"), std::string::npos);
}

TEST(Repair, ChecksumRepairMakesValidWhatOnlyChecksumsSpoiled) {
    const std::string text = "ISS (ZARYA)\r\n" + tletest::With(kIss1, 68, '0') + "\r\n" +
                             tletest::With(kIss2, 68, '7') + "\r\n" + kIss1 + "\n" + kIss2;
    const SRepaired r = Repair(text, {true, -1});
    EXPECT_EQ(r.text, "ISS (ZARYA)\r\n" + kIss1 + "\r\n" + kIss2 + "\r\n" + kIss1 + "\n" + kIss2);
    EXPECT_EQ(r.count.sets, 2u);
    EXPECT_EQ(r.count.valid, 2u);
    EXPECT_EQ(r.count.changedLines, 2u);
}

// A real file typed without checksum digits: each line of 68 gains its digit and nothing
// else, unless its last digit already fits as one (a lost blank looks the same), which is
// left with the reason; a line of another length is left too.
TEST(Repair, LinesTypedWithoutTheirDigitGainItAndOthersAreLeftWithTheReason) {
    const std::string text = checktest::ReadFile(checktest::DataPath("vallado/tough.tle")) +
                             tletest::kIss1 + " \n" + tletest::kIss2 + "\n";
    CTleScanner scanner;
    SScanResult scan;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, scan);
    CTleRepairer repairer({true, -1});
    SRepaired r;
    repairer.RepairBlock(text.data(), text.size(), scan, r.text, r.count);

    EXPECT_EQ(r.count.changedLines, 221u);
    EXPECT_EQ(r.count.valid, 100u);
    ASSERT_EQ(r.text.size(), text.size() + 221);
    for (std::size_t at = 0, from = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t repairedEnd = r.text.find('\n', from);
        const std::string_view given(text.data() + at, end - at);
        const std::string_view repaired(r.text.data() + from, repairedEnd - from);
        EXPECT_EQ(repaired.substr(0, given.size()), given);
        EXPECT_LE(repaired.size(), given.size() + 1);
        at = end + 1;
        from = repairedEnd + 1;
    }
    ASSERT_EQ(repairer.Notes().size(), 21u + 1u);
    EXPECT_EQ(repairer.Notes()[0].reason.find("checksum not written: line 1 is 68 characters long "
                                              "and its last digit already fits"),
              0u);
    EXPECT_EQ(repairer.Notes().back().lineIndex, 242u);
    EXPECT_EQ(repairer.Notes().back().reason,
              "checksum not written: line 1 is 70 characters long, wants 69 (or 68 without its "
              "checksum digit)");
}

TEST(Repair, FictiveIdReachesTwoAndThreeLineSetsAndRepairsTheirChecksums) {
    const std::string text = "header\n\n" + kIss1 + "\n" + kIss2 + "\nISS\n" + kIss1 + "\n" + kIss2;
    const SRepaired r = Repair(text, {false, 5});
    ASSERT_EQ(r.text.size(), text.size());
    EXPECT_EQ(r.count.valid, 2u);
    EXPECT_EQ(r.count.changedLines, 4u);
    for (const std::size_t at : Differences(text, r.text)) {
        const std::size_t column = at - (text.rfind('\n', at) + 1) + 1;
        EXPECT_TRUE((column >= 3 && column <= 7) || column == 69) << "column " << column;
    }
    const std::string line1 = r.text.substr(text.find(kIss1), 69);
    EXPECT_EQ(line1.substr(2, 5), "98005");
    EXPECT_EQ(checktest::Text(r.text), "t.tle:1:1: warning: line belongs to no set\n"
                                       "2 sets read, 2 valid, 0 invalid, 1 line outside sets\n");
}

TEST(Repair, FictiveIdKeepsTheLastThreeDigits) {
    char szNorad[6];
    for (const auto& [n, want] :
         {std::pair{0, "98000"}, std::pair{5, "98005"}, std::pair{999, "98999"},
          std::pair{1234, "98234"}, std::pair{5000, "98000"}}) {
        tlerepair::FormatFictiveId(n, szNorad);
        EXPECT_STREQ(szNorad, want) << n;
    }
}

TEST(Repair, Utf8LinesChangeOnlyTheBytesOfTheRepairedCharacter) {
    // AO-91 in UTF-8 (no-break spaces as C2 A0), with a no-break space for its checksum.
    auto utf8 = [](const std::string& line) {
        std::string out;
        for (const char c : line) {
            out +=
                static_cast<unsigned char>(c) == 0xA0 ? std::string("\xC2\xA0") : std::string(1, c);
        }
        return out;
    };
    const std::string line1 = utf8(tletest::kAo91Line1.substr(0, 68) + "\xA0");
    const std::string line2 = utf8(tletest::kAo91Line2);
    const SRepaired r = Repair(line1 + "\n" + line2 + "\n", {true, -1});
    EXPECT_EQ(r.text, line1.substr(0, line1.size() - 2) + "9\n" + line2 + "\n");
    EXPECT_EQ(r.count.valid, 1u);
}

// Every element line of a text with its runs of blanks collapsed, as a web page shows it;
// names and line ends stay.
std::string Collapsed(const std::string& text) {
    std::string out;
    bool element = false;
    bool lineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (lineStart) {
            element = text.compare(i, 2, "1 ") == 0 || text.compare(i, 2, "2 ") == 0;
        }
        lineStart = c == '\n' || c == '\r';
        if (!element || c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

SRepaired Realign(const std::string& text, bool fixChecksums, std::vector<SRepairNote>* notes) {
    CTleScanner scanner;
    SScanResult scan;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, scan);
    SRepairOptions options;
    options.realign = true;
    options.fixChecksums = fixChecksums;
    CTleRepairer repairer(options);
    SRepaired r;
    repairer.RepairBlock(text.data(), text.size(), scan, r.text, r.count);
    *notes = repairer.Notes();
    return r;
}

// Every set of a collapsed real file that the rules pass comes back byte for byte; the two
// sets of the 2013 file whose launch piece is missing stay as the collapse left them, each
// with a note.
TEST(Repair, RealignGivesBackCollapsedRealFilesByteForByte) {
    const struct {
        const char* file;
        std::size_t left;
    } files[] = {{"celestrak-2026/stations.tle", 0},
                 {"celestrak-2026/geo.tle", 0},
                 {"vallado/spaceTrackTLEs_23_10_2013.txt", 2}};
    for (const auto& [file, left] : files) {
        const std::string original = checktest::ReadFile(checktest::DataPath(file));
        const std::string collapsed = Collapsed(original);
        ASSERT_NE(collapsed, original) << file;
        std::vector<SRepairNote> notes;
        const SRepaired r = Realign(collapsed, false, &notes);
        EXPECT_EQ(r.count.valid, r.count.sets - left) << file;
        EXPECT_EQ(notes.size(), left) << file;
        if (left == 0) {
            EXPECT_TRUE(r.text == original) << file;
        }
        for (const SRepairNote& note : notes) {
            EXPECT_NE(note.reason.find("does not fit the epoch"), std::string::npos) << note.reason;
        }
    }
}

TEST(Repair, RealignLeavesWhatItCannotMendAndSaysWhy) {
    const std::string& collapsed1 = tletest::kIssCollapsed1;
    const std::string& collapsed2 = tletest::kIssCollapsed2;
    // The second set's line 1 lost a digit of its epoch; the third carries a wrong checksum.
    const std::string& lost = tletest::kIssCollapsedLostDigit1;
    const std::string wrong = kIss1.substr(0, 68) + "0";
    const std::string text = collapsed1 + "\n" + collapsed2 + "\nISS\n" + lost + "\n" + collapsed2 +
                             "\n" + wrong + "\n" + kIss2 + "\n";
    std::vector<SRepairNote> notes;
    const SRepaired r = Realign(text, false, &notes);
    EXPECT_EQ(r.text, kIss1 + "\n" + kIss2 + text.substr(text.find("\nISS")));
    EXPECT_EQ(r.count.changedLines, 2u);
    EXPECT_EQ(r.count.valid, 1u);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].lineIndex, 3u);
    EXPECT_NE(notes[0].reason.find("does not fit the epoch"), std::string::npos) << notes[0].reason;
    EXPECT_EQ(notes[1].lineIndex, 5u);
    EXPECT_NE(notes[1].reason.find("line 1: column 69 wants the checksum digit"), std::string::npos)
        << notes[1].reason;

    // With the checksum repair as well, the lines the realign left get their digits.
    const SRepaired both = Realign(text, true, &notes);
    EXPECT_EQ(both.text.substr(both.text.rfind(kIss1)), kIss1 + "\n" + kIss2 + "\n");
    EXPECT_EQ(both.count.changedLines, 3u);
    EXPECT_EQ(both.count.valid, 2u);
}

// A set whose column 2 lost its blank or took a tab is read, so the realign reaches it.
TEST(Repair, RealignMendsADamagedColumn2) {
    const std::string text = "ISS\n1" + kIss1.substr(2) + "\n2\t" + kIss2.substr(2) + "\n";
    std::vector<SRepairNote> notes;
    const SRepaired r = Realign(text, false, &notes);
    EXPECT_EQ(r.text, "ISS\n" + kIss1 + "\n" + kIss2 + "\n");
    EXPECT_EQ(r.count.valid, 1u);
    EXPECT_TRUE(notes.empty());
}

// A web page's AO-91 in both encodings, with blanks at line ends and empty lines after it:
// plain ASCII and valid after the clean-up, names and line ends as they were.
TEST(Repair, FixBlanksCleansAWebPasteInEitherEncoding) {
    const std::string plain = "AO-91\r\n" + tletest::Plain(tletest::kAo91Line1) + "\r\n" +
                              tletest::Plain(tletest::kAo91Line2) + "\r\n";
    const std::string single =
        "AO-91 \r\n" + tletest::kAo91Line1 + "\r\n" + tletest::kAo91Line2 + "\xA0 \r\n\r\n  \r\n";
    std::string utf8;
    for (const char c : single) {
        utf8 += static_cast<unsigned char>(c) == 0xA0 ? std::string("\xC2\xA0") : std::string(1, c);
    }
    SRepairOptions options;
    options.fixBlanks = true;
    for (const std::string& text : {single, utf8}) {
        const SRepaired r = Repair(text, options);
        EXPECT_EQ(r.text, plain);
        EXPECT_EQ(r.count.valid, 1u);
        EXPECT_EQ(r.count.changedLines, 2u);
    }
    // Empty lines between sets stay; a high byte that is no blank stays.
    std::string accented = tletest::kAo91Line1;
    accented[20] = '\xE9';
    std::string cleaned = tletest::Plain(tletest::kAo91Line1);
    cleaned[20] = '\xE9';
    const std::string two = plain + "\r\n" + accented + "\r\n" + tletest::kAo91Line2 + "\r\n";
    const SRepaired r = Repair(two, options);
    EXPECT_EQ(r.text,
              plain + "\r\n" + cleaned + "\r\n" + tletest::Plain(tletest::kAo91Line2) + "\r\n");
}

} // namespace
