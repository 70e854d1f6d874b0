// orvanta-check on OMM files: told from TLE text by their content, diagnosed in the TLE's
// forms, and their orbits the TLE's.
#include "checktext.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using checktest::SRun;

class Omm : public checktest::CProgramTest {
protected:
    // The JSON records of a run, one per line.
    static std::vector<nlohmann::json> Records(const std::string& out) {
        std::vector<nlohmann::json> records;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            records.push_back(nlohmann::json::parse(line));
        }
        return records;
    }
};

const std::string kIssTle =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927\n"
    "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n";

// The same set as an OMM: the epoch's day fraction .51782528 is 12:25:40.104192 exactly.
std::string IssKvn(const std::string& catalog = "25544", const std::string& extra = "") {
    return "CCSDS_OMM_VERS = 3.0\nCREATION_DATE = 2008-09-21T00:00:00\nORIGINATOR = TEST\n"
           "OBJECT_NAME = ISS (ZARYA)\nOBJECT_ID = 1998-067A\nCENTER_NAME = EARTH\n"
           "REF_FRAME = TEME\nTIME_SYSTEM = UTC\nMEAN_ELEMENT_THEORY = SGP4\n"
           "EPOCH = 2008-09-20T12:25:40.104192\nMEAN_MOTION = 15.72125391\n"
           "ECCENTRICITY = 0.0006703\nINCLINATION = 51.6416\nRA_OF_ASC_NODE = 247.4627\n"
           "ARG_OF_PERICENTER = 130.5360\nMEAN_ANOMALY = 325.0288\nEPHEMERIS_TYPE = 0\n"
           "CLASSIFICATION_TYPE = U\nNORAD_CAT_ID = " +
           catalog + "\nELEMENT_SET_NO = 292\nREV_AT_EPOCH = 56353\n" + extra +
           "BSTAR = -0.11606E-4\nMEAN_MOTION_DOT = -0.00002182\nMEAN_MOTION_DDOT = 0\n";
}

// One set gives one orbit, from its TLE and from its OMM; a nine-digit catalog number is
// carried through to every state.
TEST_F(Omm, ASetGivesTheSameOrbitFromItsTleAndItsOmm) {
    const std::string tle = Write("iss.tle", kIssTle);
    const std::string kvn = Write("iss.kvn", IssKvn());
    const SRun fromTle = Run("--ephemeris -1440:1440:360 '" + tle + "'");
    const SRun fromOmm = Run("--ephemeris -1440:1440:360 '" + kvn + "'");
    EXPECT_EQ(fromTle.status, 0) << fromTle.out;
    EXPECT_EQ(fromOmm.status, 0) << fromOmm.out;
    const auto states = [](const std::string& out) {
        std::string kept;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            kept += line.rfind("25544 ", 0) == 0 ? line + "\n" : "";
        }
        return kept;
    };
    EXPECT_EQ(std::count(fromOmm.out.begin(), fromOmm.out.end(), '\n'), 10);
    EXPECT_EQ(states(fromOmm.out), states(fromTle.out));

    const SRun big = Run("--ephemeris 0:0:1 '" + Write("big.kvn", IssKvn("999999999")) + "'");
    EXPECT_EQ(big.status, 0) << big.out;
    EXPECT_EQ(big.out.rfind("999999999 0 ", 0), 0u) << big.out;
}

// Diagnostics as the TLE's: FILE:LINE:COLUMN, the keyword first; the source line and a
// caret unless --no-source; exit 1 on an error, on a note only with --strict.
TEST_F(Omm, DiagnosticsTakeTheTleForm) {
    std::string text = IssKvn();
    text.replace(text.find("INCLINATION = 51.6416"), 21, "INCLINATION = 251.6416");
    const std::string bad = Write("bad.kvn", text);
    SRun r = Shell(std::string(ORVANTA_CHECK_EXE) + " '" + bad + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, bad + ":13:15: error: INCLINATION is 251.6416, beyond 0 to 180\n"
                           "INCLINATION = 251.6416\n"
                           "              ^\n"
                           "1 set read, 0 valid, 1 invalid\n");

    const std::string csv = checktest::ReadFile(std::string(ORVANTA_OMM_DATA) + "/sample_omm.csv");
    r = Run("-", csv);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("<stdin>:2:61: note: ECCENTRICITY is written '.1845686'"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Run("--strict -", csv).status, 1);
    EXPECT_EQ(Run("-q -", csv, true).out, "1 set read, 1 valid, 0 invalid\n");
}

// Every set record says its format and its catalog number: a TLE's too, null where its
// lines disagree; an OMM fault names its keyword; a JSON value's place is the value's.
TEST_F(Omm, JsonRecordsSayFormatAndCatalogNumber) {
    std::string disagree = kIssTle;
    disagree.replace(disagree.rfind("2 25544"), 7, "2 25545");
    SRun r = Run("--json -", kIssTle + disagree);
    std::vector<nlohmann::json> records = Records(r.out);
    ASSERT_EQ(records.size(), 3u) << r.out;
    EXPECT_EQ(records[0]["format"], "tle");
    EXPECT_EQ(records[0]["norad_cat_id"], 25544);
    EXPECT_TRUE(records[1]["norad_cat_id"].is_null());

    const std::string json =
        "[{\"OBJECT_NAME\":\"A\",\"OBJECT_ID\":\"2026-100A\",\"EPOCH\":\"2026-07-12T01:02:03\","
        "\"MEAN_MOTION\":15.1,\"ECCENTRICITY\":0.0001,\"INCLINATION\":53,\"RA_OF_ASC_NODE\":10,"
        "\"ARG_OF_PERICENTER\":20,\"MEAN_ANOMALY\":30,\"NORAD_CAT_ID\":100123,\"BSTAR\":0,"
        "\"MEAN_MOTION_DOT\":0,\n\"MEAN_MOTION_DDOT\":\"x\"}]";
    r = Run("--json " + Write("set.json", json));
    EXPECT_EQ(r.status, 1);
    records = Records(r.out);
    ASSERT_EQ(records.size(), 2u) << r.out;
    EXPECT_EQ(records[0]["format"], "json");
    EXPECT_EQ(records[0]["norad_cat_id"], 100123);
    EXPECT_EQ(records[0]["valid"], false);
    const nlohmann::json& fault = records[0]["faults"].back();
    EXPECT_EQ(fault["keyword"], "MEAN_MOTION_DDOT");
    EXPECT_EQ(fault["line"], 2);
    EXPECT_EQ(fault["column"], 20);
}

// An SGP4-XP set is read and checked; the orbit is refused in words, never given.
TEST_F(Omm, Sgp4XpGetsNoOrbitButWords) {
    std::string xp = IssKvn("25544");
    xp.replace(xp.find("SGP4\n"), 5, "SGP4-XP\n");
    xp.replace(xp.find("EPHEMERIS_TYPE = 0"), 18, "EPHEMERIS_TYPE = 4");
    xp.replace(xp.find("BSTAR = -0.11606E-4"), 19, "BTERM = 0.0123");
    xp.replace(xp.find("MEAN_MOTION_DDOT = 0"), 20, "AGOM = 0.0045");
    const std::string file = Write("xp.kvn", xp);
    SRun r = Run("--json --orbit --now 2008-09-21T00:00:00 '" + file + "'");
    std::vector<nlohmann::json> records = Records(r.out);
    ASSERT_EQ(records.size(), 2u) << r.out;
    EXPECT_EQ(records[0]["valid"], true) << r.out;
    const nlohmann::json& sgp4 = records[0]["orbit"]["sgp4"];
    EXPECT_NE(sgp4["message"].get<std::string>().find("SGP4-XP"), std::string::npos) << r.out;
    EXPECT_TRUE(sgp4["minutes"].is_null()) << r.out;
    EXPECT_TRUE(records[0]["orbit"]["perigee"].is_null()) << r.out;
    r = Run("--ephemeris 0:60:30 '" + file + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, file + ":1:1: error: the orbit stops at 0 minutes: an SGP4-XP set (ephemeris "
                            "type 4): its mean elements, BTERM and AGOM belong to a theory this "
                            "model does not run\n1 set read, 1 valid, 0 invalid\n");
}

// Bad input: what cannot be held is refused before it is read; a broken document is an
// error at its place, and the sets before it are kept.
TEST_F(Omm, LargeAndBrokenFilesAreRefusedInWords) {
    const std::string big = (m_dir / "big.json").string();
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "[", 1), 1);
        ASSERT_EQ(::ftruncate(fd, off_t{600} << 20), 0); // sparse: no disk, no memory
        ::close(fd);
    }
    SRun r = Run("'" + big + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "orvanta-check: " + big + ": an OMM file of more than 512 MB: not read\n");

    const std::string ndm =
        checktest::ReadFile(std::string(ORVANTA_OMM_DATA) + "/ccsds/ndm_g21.xml");
    const std::string cut = Write("cut.xml", ndm.substr(0, ndm.find("STARLINK-1097")));
    r = Run("--json '" + cut + "'");
    EXPECT_EQ(r.status, 1);
    const std::vector<nlohmann::json> records = Records(r.out);
    ASSERT_EQ(records.size(), 4u) << r.out;
    EXPECT_EQ(records[0]["valid"], true);
    EXPECT_EQ(records[1]["valid"], true);
    EXPECT_EQ(records[2]["valid"], false);
    // The set the document broke off in: that error alone, not the keywords it never reached.
    ASSERT_EQ(records[2]["faults"].size(), 1u) << r.out;
    EXPECT_NE(records[2]["faults"][0]["message"].get<std::string>().find("does not parse"),
              std::string::npos)
        << r.out;
}

// A catalog cut off midway, in each encoding: the whole sets before the cut are checked and
// converted as usual, the cut is an error at its line and column, and a file whose first set
// is cut is not also said to hold no set.
TEST_F(Omm, ACutCatalogKeepsItsWholeSets) {
    const std::string stations = checktest::DataPath("celestrak-2026/stations.tle");
    struct SCase {
        const char* format;
        const char* marker; // begins each set
        const char* words;  // of the error at the cut
        char at; // that error stands on the last line at this character: 0 the text's end
    };
    const SCase cases[] = {
        {"json", "{\"CCSDS_OMM_VERS\"", "does not parse", 0},
        {"csv", "\n", "breaks off in this row", 0},
        {"xml", "<omm ", "does not parse", '<'}, // the tag it breaks off in
        {"kvn", "CCSDS_OMM_VERS", "neither KEYWORD = value", '\n'},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string whole = Run(std::string("--to ") + c.format + " '" + stations + "'").out;
        // Cut 60 bytes into the fourth set, and into the first.
        std::size_t fourth = std::string::npos;
        for (int k = 0; k < 4; ++k) {
            fourth = whole.find(c.marker, fourth + 1);
            ASSERT_NE(fourth, std::string::npos);
        }
        const std::string cut = whole.substr(0, fourth + 60);
        const std::string file = Write(std::string("cut.") + c.format, cut);
        const std::size_t lastBreak = cut.rfind('\n');
        const std::uint64_t endLine =
            static_cast<std::uint64_t>(std::count(cut.begin(), cut.end(), '\n') + 1);
        const std::size_t at = c.at == 0      ? cut.size()
                               : c.at == '\n' ? lastBreak + 1
                                              : cut.rfind(c.at);
        const std::uint64_t column = at - lastBreak;

        SRun r = Run("--json '" + file + "'");
        EXPECT_EQ(r.status, 1);
        std::size_t valid = 0;
        std::size_t sets = 0;
        bool atCut = false;
        for (const nlohmann::json& j : Records(r.out)) {
            EXPECT_NE(j["type"], "no-sets") << r.out;
            sets += j["type"] == "set" ? 1 : 0;
            valid += j["type"] == "set" && j["valid"] == true ? 1 : 0;
            for (const nlohmann::json& f : j["type"] == "set" ? j["faults"] : nlohmann::json{j}) {
                if (f.value("message", "").find(c.words) != std::string::npos) {
                    atCut = true;
                    EXPECT_EQ(f["line"], endLine) << f;
                    EXPECT_EQ(f["column"], column) << f;
                }
            }
        }
        EXPECT_EQ(valid, 3u) << r.out;
        EXPECT_LE(sets, 4u) << r.out;
        EXPECT_TRUE(atCut) << r.out;

        r = Run("--to tle '" + file + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9) << r.out; // three sets
        EXPECT_NE(r.err.find(c.words), std::string::npos) << r.err;

        const std::string first =
            Write(std::string("first.") + c.format, whole.substr(0, whole.find(c.marker) + 60));
        r = Run("'" + first + "'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.find("no TLE set found"), std::string::npos) << r.out;
        r = Run("--to tle '" + first + "'");
        EXPECT_EQ(r.err.find("no set found"), std::string::npos) << r.err;
    }
}

} // namespace
