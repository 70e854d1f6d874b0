// Conversion: every valid real set written as a TLE (and through each OMM encoding) comes back
// as the same bytes, up to the forms an OMM cannot carry; the program's --to as a user runs it.
#include "checktext.h"
#include "elements/ommwriter.h"
#include "elements/tleconversion.h"
#include "elements/tlewriter.h"
#include "omm/ommread.h"
#include "rules/tleelements.h"
#include "rules/tlefields.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"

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
// ephemeris type, the launch piece's letters first (blanks after them), the name without its
// trailing blanks, the checksums recomputed.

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
    std::string piece;
    for (std::size_t i = 14; i < 17; ++i) {
        piece += line1[i] == ' ' ? "" : std::string(1, line1[i]);
    }
    piece.resize(3, ' ');
    line1.replace(14, 3, piece);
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
    // Through each encoding, all sets in one document, read back by the OMM readers.
    for (EOmmEncoding encoding :
         {EOmmEncoding::Kvn, EOmmEncoding::Xml, EOmmEncoding::Json, EOmmEncoding::Csv}) {
        if (elements.empty()) {
            break;
        }
        SCOPED_TRACE(ommwriter::Name(encoding));
        COmmWriter writer(encoding, SOmmHeader{"2026-12-17T18:00:00", "ORVANTA"});
        std::string document;
        for (const SElements& e : elements) {
            writer.Add(e, document);
        }
        writer.End(document);
        const SOmmFile file = ommread::Read(document, "t");
        EXPECT_TRUE(file.diagnostics.empty()) << file.diagnostics.front().message;
        std::vector<SElements> read;
        for (const SOmmSet& set : file.sets) {
            // What we write draws not even a note, but the provider's CSV's own (it has no
            // header columns) and a designator without its launch piece, which no OBJECT_ID
            // form holds.
            for (const SOmmDiagnostic& d : set.diagnostics) {
                const bool noPiece = d.keyword == "OBJECT_ID" &&
                                     set.elements.strDesignator.size() == 8 &&
                                     d.severity == EOmmSeverity::Warning;
                EXPECT_TRUE(noPiece ||
                            (encoding == EOmmEncoding::Csv && d.severity == EOmmSeverity::Note))
                    << d.keyword << " " << d.message;
            }
            read.push_back(set.elements);
        }
        const std::vector<std::string> back = WrittenTle(read);
        ASSERT_EQ(back.size(), canonical.size());
        for (std::size_t i = 0; i < canonical.size(); ++i) {
            ASSERT_EQ(back[i], canonical[i]) << GetParam() << ", line " << i;
        }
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

// ---- OMM to TLE: what the columns cannot hold ----

// The standard's own example (CCSDS 502.0-B-3, annex G), GOES 9.
SElements Goes9() {
    SElements e;
    e.strName = "GOES 9";
    e.strDesignator = "1995-025A";
    e.nCatalogNumber = 23581;
    e.nElementSetNumber = 925;
    e.nRevolutionNumber = 4316;
    e.epoch = {2020, 64, true, 38081, 4264, 4};
    e.dMeanMotion = 1.00273272;
    e.dEccentricity = 0.0005013;
    e.dInclination = 3.0539;
    e.dRaan = 81.7939;
    e.dArgPerigee = 249.2363;
    e.dMeanAnomaly = 150.1602;
    e.dBstar = 0.0001;
    e.dMeanMotionDot = -0.00000113;
    return e;
}

tlewriter::STle Written(const SElements& e, int fictive = -1) {
    tlewriter::STle tle;
    tlewriter::SOptions options;
    options.nFictiveId = fictive;
    tlewriter::Write(e, options, tle);
    if (tle.refusal == tlewriter::ERefusal::None) {
        CTleModel model;
        model.Diagnose(tle.strLine1, tle.strLine2);
        EXPECT_TRUE(model.IsValid()) << tle.strLine1 << "\n" << tle.strLine2;
    }
    return tle;
}

TEST(TleWriter, TheStandardsExampleIsExactInTheColumns) {
    const tlewriter::STle tle = Written(Goes9());
    EXPECT_EQ(tle.strName, "GOES 9");
    EXPECT_EQ(tle.strLine1,
              "1 23581U 95025A   20064.44075725 -.00000113  00000+0  10000-3 0  9254");
    EXPECT_EQ(tle.strLine2,
              "2 23581   3.0539  81.7939 0005013 249.2363 150.1602  1.00273272 43169");
    EXPECT_TRUE(tle.roundings.empty());
    EXPECT_TRUE(tle.notes.empty());
}

TEST(TleWriter, RoundsWhatTheColumnsCannotHoldAndSaysHowFarTheSetMoves) {
    SElements e = Goes9();
    e.epoch = {2020, 64, true, 38081, 4264123, 7}; // 123 us past the TLE's 864 us steps
    e.dMeanMotion = 1.002732724;
    e.dEccentricity = 0.00050134;
    e.dRaan = -278.20614; // the same node as 81.79386
    e.dBstar = 0.000123456;
    const tlewriter::STle tle = Written(e);
    EXPECT_EQ(tle.strLine1.substr(18, 14), "20064.44075725");
    EXPECT_EQ(tle.strLine1.substr(53, 8), " 12346-3");
    EXPECT_EQ(tle.strLine2.substr(17, 8), " 81.7939");
    std::string keywords;
    for (const tlewriter::SRounding& r : tle.roundings) {
        keywords += std::string(r.keyword) + " ";
    }
    EXPECT_EQ(keywords, "EPOCH BSTAR RA_OF_ASC_NODE MEAN_MOTION ECCENTRICITY ");
    const std::string words = tleconversion::RoundingWords(tle, e);
    EXPECT_EQ(words.rfind("rounded to the TLE's columns: EPOCH 2020-03-04T10:34:41.4264123 to "
                          "2020-03-04T10:34:41.426400, ",
                          0),
              0u)
        << words;
    // A geostationary orbit: the node's 0.00004 degrees are 30 m there.
    double km = 0;
    ASSERT_TRUE(tleconversion::PositionShiftKm(e, tle.written, km));
    EXPECT_GT(km, 0.02);
    EXPECT_LT(km, 0.05);
    EXPECT_NE(words.find("; the position at the epoch moves "), std::string::npos) << words;
    ASSERT_EQ(tle.notes.size(), 1u);
    EXPECT_EQ(tle.notes[0], "RA_OF_ASC_NODE -278.20614 written as 81.7939");
}

TEST(TleWriter, CatalogNumbersPastFiveDigits) {
    SElements e = Goes9();
    struct SCase {
        std::int64_t number;
        int fictive;
        const char* field; // nullptr: refused
    };
    for (const SCase& c :
         {SCase{99999, -1, "99999"}, SCase{100000, -1, "A0000"}, SCase{339999, -1, "Z9999"},
          SCase{182345, -1, "J2345"}, SCase{340000, -1, nullptr}, SCase{123456789, 7, "98007"},
          SCase{340000, 999, "98999"}}) {
        e.nCatalogNumber = c.number;
        const tlewriter::STle tle = Written(e, c.fictive);
        SCOPED_TRACE(c.number);
        if (c.field == nullptr) {
            EXPECT_EQ(tle.refusal, tlewriter::ERefusal::CatalogTooLarge);
            EXPECT_EQ(tle.strError, "NORAD_CAT_ID 340000 is past 339999, the largest number a "
                                    "TLE's five columns hold (as Alpha-5)");
            EXPECT_TRUE(tle.strLine1.empty());
            continue;
        }
        EXPECT_EQ(tle.strLine1.substr(2, 5), c.field);
        EXPECT_EQ(tle.strLine2.substr(2, 5), c.field);
        EXPECT_EQ(tle.bAlpha5, c.field[0] > '9');
        EXPECT_EQ(tle.bFictive, c.fictive >= 0);
    }
    // The fictive number is for numbers a TLE cannot hold: Alpha-5 ones keep theirs.
    e.nCatalogNumber = 123456;
    EXPECT_EQ(Written(e, 5).strLine1.substr(2, 5), "C3456");
}

// An SGP4-XP set's TLE carries BTERM in the drag term's field and AGOM in the second
// derivative's: read as such, written as such in every encoding (CSV in columns of their
// own), and back to the same TLE.
TEST(TleWriter, SgpXpTermsKeepTheirNamesThroughEveryEncoding) {
    SElements xp = Goes9();
    xp.nEphemerisType = SElements::kSgp4Xp;
    xp.dBstar = 0;
    xp.dBterm = 0.01234;
    xp.dAgom = 0.0456;
    const tlewriter::STle tle = Written(xp);
    EXPECT_EQ(tle.strLine1.substr(44, 8), " 45600-1");
    EXPECT_EQ(tle.strLine1.substr(53, 8), " 12340-1");
    SElements read;
    ASSERT_TRUE(tleelements::Read(tle.strLine1, tle.strLine2, read));
    EXPECT_EQ(read.dBterm, 0.01234);
    EXPECT_EQ(read.dAgom, 0.0456);
    EXPECT_EQ(read.dBstar, 0);
    EXPECT_EQ(read.dMeanMotionDDot, 0);
    read.strName = "GOES 9";
    for (EOmmEncoding encoding :
         {EOmmEncoding::Kvn, EOmmEncoding::Xml, EOmmEncoding::Json, EOmmEncoding::Csv}) {
        SCOPED_TRACE(ommwriter::Name(encoding));
        const std::string document =
            ommwriter::Document(read, encoding, SOmmHeader{"2026-12-17T18:00:00", "ORVANTA"});
        EXPECT_NE(document.find("BTERM"), std::string::npos);
        EXPECT_NE(document.find("AGOM"), std::string::npos);
        const SOmmFile file = ommread::Read(document, "xp");
        ASSERT_EQ(file.sets.size(), 1u);
        for (const SOmmDiagnostic& d : file.sets[0].diagnostics) {
            EXPECT_NE(d.severity, EOmmSeverity::Error) << d.keyword << " " << d.message;
        }
        EXPECT_FALSE(file.sets[0].Has("BSTAR"));
        EXPECT_EQ(file.sets[0].elements.dBterm, 0.01234);
        EXPECT_EQ(file.sets[0].elements.dAgom, 0.0456);
        EXPECT_EQ(Written(file.sets[0].elements).strLine1, tle.strLine1);
    }
    const std::vector<std::string> rows =
        Lines(ommwriter::Document(read, EOmmEncoding::Csv, SOmmHeader{}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(rows[0].rfind(",BSTAR")),
              ",BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT,BTERM,AGOM");
    EXPECT_EQ(rows[1].substr(rows[1].rfind(",4,U,23581")),
              ",4,U,23581,925,4316,,-0.00000113,,0.01234,0.0456");
}

TEST(TleWriter, RefusesWhatNoFieldHolds) {
    struct SCase {
        const char* what;
        void (*change)(SElements&);
        const char* error;
    };
    const SCase cases[] = {
        {"year", [](SElements& e) { e.epoch.nYear = 2057; },
         "EPOCH 2057-03-05T10:34:41.426400 cannot be written in a TLE: its two-digit year holds "
         "1957 to 2056"},
        {"mean motion", [](SElements& e) { e.dMeanMotion = 100; },
         "MEAN_MOTION 100.0 does not fit its TLE field (11 columns, 8 decimals)"},
        {"drag", [](SElements& e) { e.dBstar = 1.5e9; },
         "BSTAR 1500000000.0 does not fit its TLE field (at most 0.99999e9)"},
        {"eccentricity", [](SElements& e) { e.dEccentricity = 0.99999996; },
         "ECCENTRICITY 0.99999996 cannot be written in a TLE (below 1)"},
        {"no number", [](SElements& e) { e.nCatalogNumber = SElements::kNotGiven; },
         "NORAD_CAT_ID is not given: a TLE needs a catalog number"},
    };
    for (const SCase& c : cases) {
        SElements e = Goes9();
        c.change(e);
        EXPECT_EQ(Written(e).strError, c.error) << c.what;
    }
}

// A name from an OMM is text of any kind: a TLE's name line gets it on one line, and not
// where a reader would take it for an element line.
TEST(TleWriter, NamesStayOnTheirLine) {
    struct SCase {
        const char* name;
        const char* line; // the name line written
        bool noted;
    };
    for (const SCase& c :
         {SCase{"A\nB\r\tC  ", "A B  C", false}, SCase{"UNKNOWN", "", false},
          SCase{"1 25544U 98067A", "", true}, SCase{"2 X", "", true}, SCase{"1X", "1X", false}}) {
        SElements e = Goes9();
        e.strName = c.name;
        const tlewriter::STle tle = Written(e);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tle.strName, c.line);
        EXPECT_EQ(tle.notes.size(), c.noted ? 1u : 0u);
    }
    // Written out as OMM, a name is UTF-8 text without control characters: a name line in
    // Windows-1252 is taken as such, blanks at either end dropped.
    SElements e = Goes9();
    e.strName = " \x1b[2J caf\xE9\x07 ";
    const std::string xml =
        ommwriter::Document(e, EOmmEncoding::Xml, SOmmHeader{"2026-12-17T18:00:00", "ORVANTA"});
    EXPECT_NE(xml.find("<OBJECT_NAME>[2J caf\xC3\xA9</OBJECT_NAME>"), std::string::npos) << xml;
    EXPECT_EQ(ommread::Read(xml, "x").sets.at(0).elements.strName, "[2J caf\xC3\xA9");
}

TEST(TleWriter, EpochsCarryIntoTheNextDayAndYear) {
    SElements e = Goes9();
    e.epoch = {2020, 366, true, 86399, 9999, 4}; // 2020-12-31T23:59:59.9999
    EXPECT_EQ(Written(e).strLine1.substr(18, 14), "21001.00000000");
    e.epoch = {2026, 150, false, 0, 123456789, 9};
    EXPECT_EQ(Written(e).strLine1.substr(18, 14), "26150.12345679");
}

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
              "ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT,BTERM,AGOM");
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

// No-break spaces that lead a catalog number pass as its blanks in the verdict, and the
// number goes with the converted set (it was once left out, or written as 0).
TEST_F(Convert, NoBreakSpacesBeforeTheCatalogNumberKeepIt) {
    const auto noBreak = [](std::string line) {
        line.replace(2, 2, "\xA0\xA0");
        line[68] = static_cast<char>('0' + CTleModel::ChecksumDigit(line));
        return line;
    };
    const std::string set =
        "ISS\n" + noBreak(tletest::kIss1) + "\n" + noBreak(tletest::kIss2) + "\n";
    const SRun kvn = Run("--to kvn -", set);
    EXPECT_EQ(kvn.status, 0) << kvn.err;
    EXPECT_NE(kvn.out.find("\nNORAD_CAT_ID = 544\n"), std::string::npos) << kvn.out;
    const SRun tle = Run("--to tle -", set);
    EXPECT_EQ(tle.status, 0) << tle.err;
    EXPECT_EQ(tle.out.substr(tle.out.find('\n') + 1, 7), "1 00544") << tle.out;
}

TEST_F(Convert, ANameLongerThanAKvnLineIsNotConverted) {
    const std::string name(241, 'N'); // "OBJECT_NAME = " and 241 characters: 255
    const SRun r = Run("--to kvn -", name + "\n" + tletest::kIss1 + "\n" + tletest::kIss2 + "\n" +
                                         name.substr(1) + "\n" + tletest::kIss1 + "\n" +
                                         tletest::kIss2 + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("<stdin>:1: error: OBJECT_NAME of 241 characters"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find(name), std::string::npos);
    EXPECT_NE(r.out.find("OBJECT_NAME = " + name.substr(1) + "\n"), std::string::npos);
    // The other encodings have no line limit.
    EXPECT_EQ(
        Run("--to json -", name + "\n" + tletest::kIss1 + "\n" + tletest::kIss2 + "\n").status, 0);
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
