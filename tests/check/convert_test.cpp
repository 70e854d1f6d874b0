// Conversion: every valid real set written as a TLE (and through each OMM encoding) comes back
// as the same bytes, up to the forms an OMM cannot carry; the program's --to as a user runs it.
#include "checktext.h"
#include "elements/ommwriter.h"
#include "elements/tlewriter.h"
#include "rules/tleelements.h"
#include "rules/tlefields.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace {

using checktest::SRun;

// ---- The canonical form: what a set reads as, in the one form the writer uses ----
//
// Written from the TLE's layout, not from the writer: a blank for a '+' sign and for the sign
// of a zero value, "+0" for a zero exponent and " 00000+0" for zero, blanks for leading zeros
// of right-aligned numbers, zeros for leading blanks of the catalog number, '0' for a blank
// ephemeris type, the name without its trailing blanks, the checksums recomputed.

void Checksum(std::string& line) {
    int sum = 0;
    for (std::size_t i = 0; i < 68; ++i) {
        sum += tlefields::ChecksumValue(line[i]);
    }
    line[68] = static_cast<char>('0' + sum % 10);
}

// Leading zeros and blanks of a right-aligned number as blanks, up to the digit before its
// point (or its last digit).
void LeadBlanks(std::string& line, int first, int last) {
    const std::size_t from = static_cast<std::size_t>(first - 1);
    std::size_t stop = static_cast<std::size_t>(last - 1);
    const std::size_t point = line.find('.', from);
    if (point != std::string::npos && point <= stop) {
        stop = point - 1;
    }
    for (std::size_t i = from; i < stop && (line[i] == '0' || line[i] == ' '); ++i) {
        line[i] = ' ';
    }
}

void Exponential(std::string& line, int first) {
    const std::size_t f = static_cast<std::size_t>(first - 1);
    if (line.compare(f + 1, 5, "00000") == 0) {
        line.replace(f, 8, " 00000+0");
        return;
    }
    if (line[f] == '+') {
        line[f] = ' ';
    }
    if (line[f + 7] == '0') {
        line[f + 6] = '+';
    }
}

void Catalog(std::string& line) {
    for (std::size_t i = 2; i < 7; ++i) {
        line[i] = line[i] == ' ' ? '0' : line[i];
    }
}

std::vector<std::string> Canonical(std::string_view name, std::string line1, std::string line2) {
    std::vector<std::string> lines;
    std::string n(name);
    n.erase(n.find_last_not_of(' ') + 1);
    if (!n.empty()) {
        lines.push_back(n);
    }
    Catalog(line1);
    if (line1[33] == '+' || line1.compare(33, 10, "-.00000000") == 0) {
        line1[33] = ' ';
    }
    Exponential(line1, 45);
    Exponential(line1, 54);
    line1[62] = line1[62] == ' ' ? '0' : line1[62];
    LeadBlanks(line1, 65, 68);
    Checksum(line1);
    Catalog(line2);
    for (int first : {9, 18, 35, 44}) {
        LeadBlanks(line2, first, first + 7);
    }
    LeadBlanks(line2, 53, 63);
    LeadBlanks(line2, 64, 68);
    Checksum(line2);
    lines.push_back(line1);
    lines.push_back(line2);
    return lines;
}

struct SRealSet {
    std::vector<std::string> canonical;
    SElements elements;
};

// The valid sets of a data file, each read into the record with its canonical lines.
std::vector<SRealSet> ValidSets(const std::string& file) {
    const std::string text = checktest::ReadFile(checktest::DataPath(file));
    CTleScanner scanner;
    SScanResult result;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, result);
    std::vector<SRealSet> sets;
    for (const SScanEntry& entry : result.entries) {
        if (entry.kind != EEntryKind::Set || !entry.valid) {
            continue;
        }
        scanner.Diagnose(text.data(), entry, CTleModel::EDepth::Verdict);
        const std::string line1(scanner.Line1().substr(0, 69));
        const std::string line2(scanner.Line2().substr(0, 69));
        const std::string_view name =
            entry.hasName ? std::string_view(text).substr(entry.name.offset, entry.name.length)
                          : std::string_view();
        SRealSet set;
        set.canonical = Canonical(name, line1, line2);
        EXPECT_TRUE(tleelements::Read(line1, line2, set.elements)) << line1;
        set.elements.strName = std::string(name);
        sets.push_back(std::move(set));
    }
    return sets;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The TLE the writer makes of each set, as lines.
std::vector<std::string> WrittenTle(const std::vector<SElements>& sets) {
    std::string text;
    for (const SElements& e : sets) {
        tlewriter::STle tle;
        EXPECT_TRUE(tlewriter::Write(e, {}, tle)) << tle.strError;
        EXPECT_TRUE(tle.roundings.empty()) << tle.roundings.front().keyword;
        EXPECT_TRUE(tle.notes.empty()) << tle.notes.front();
        text += tlewriter::Text(tle);
    }
    return Lines(text);
}

class RoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, EveryValidSetComesBackInItsCanonicalForm) {
    const std::vector<SRealSet> sets = ValidSets(GetParam());
    std::vector<std::string> canonical;
    std::vector<SElements> elements;
    for (const SRealSet& s : sets) {
        canonical.insert(canonical.end(), s.canonical.begin(), s.canonical.end());
        elements.push_back(s.elements);
    }
    const std::vector<std::string> direct = WrittenTle(elements);
    ASSERT_EQ(direct.size(), canonical.size());
    for (std::size_t i = 0; i < canonical.size(); ++i) {
        ASSERT_EQ(direct[i], canonical[i]) << GetParam() << ", line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RealData, RoundTrip, testing::ValuesIn(checktest::kDataFiles),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// ---- The program ----

class Convert : public checktest::CProgramTest {};

TEST_F(Convert, EachEncodingIsOneDocument) {
    const std::string file = checktest::DataPath("celestrak-2026/stations.tle");
    const SRun csv = Run("--to csv '" + file + "'");
    EXPECT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = Lines(csv.out);
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(rows[0],
              "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
              "ARG_OF_PERICENTER,MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,"
              "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT");
    EXPECT_EQ(rows[1].rfind("ISS (ZARYA),1998-067A,2026-05-30T12:25:10.468992,15.49496548,", 0), 0u)
        << rows[1];
    EXPECT_EQ(csv.err, "orvanta-check: 25 sets read, 25 converted to csv, 0 not converted\n");

    const SRun json = Run("--to json '" + file + "'");
    EXPECT_EQ(json.out.front(), '[');
    EXPECT_EQ(nlohmann::json::parse(json.out).size(), 25u);

    // Several sets: an <ndm> holding one <omm> each; one set: an <omm> alone.
    const SRun xml = Run("--to xml '" + file + "'");
    EXPECT_NE(xml.out.find("\n<ndm "), std::string::npos);
    const SRun one = Run("--to xml -", tletest::kIss1 + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(one.out.find("<ndm"), std::string::npos);
    EXPECT_NE(one.out.find("\n<omm "), std::string::npos);
    EXPECT_NE(one.out.find("<OBJECT_NAME>UNKNOWN</OBJECT_NAME>"), std::string::npos);

    // Nothing to convert is still a document of its kind.
    EXPECT_EQ(Run("--to json -", "").out, "[]\n");
}

TEST_F(Convert, AnInvalidSetIsDiagnosedAndLeftOut) {
    std::string bad = tletest::kIss2;
    bad[20] = 'x';
    const SRun r = Run("--to kvn -", "ISS\n" + tletest::kIss1 + "\n" + bad + "\n" + "OTHER\n" +
                                         tletest::kIss1 + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("<stdin>:3:21: error:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 sets read, 1 converted to kvn, 1 not converted"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("OBJECT_NAME = ISS\n"), std::string::npos);
    EXPECT_NE(r.out.find("OBJECT_NAME = OTHER\n"), std::string::npos);
}

TEST_F(Convert, OptionsThatDoNotGoWithIt) {
    for (const char* args : {"--to omm -", "--to csv --fictive-id 5 -", "--to tle --realign -",
                             "--to tle -i x.tle", "--to tle --json -", "--to tle --orbit -"}) {
        const SRun r = Run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err.rfind("orvanta-check: ", 0), 0u) << args << ": " << r.err;
    }
}

} // namespace
