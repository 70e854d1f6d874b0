// orvanta-check --ephemeris: states of each set at the times asked for, the model's stops,
// and the range's usage errors.
#include "checktext.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using checktest::SRun;

class Ephemeris : public checktest::CProgramTest {};

// Two sets of the published verification run (their lines carry the run's times after
// column 69, so the column check finds them too long); the expected states are that run's.
const std::string kSet5 =
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753\n"
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667     0.00      "
    "4320.0        360.00\n";
const std::string kDecaying =
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\n"
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708      0.0        "
    "60.0          5.00\n";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(Ephemeris, TextGivesOneLinePerStateAfterTheSetsFaults) {
    const SRun r = Run("--ephemeris 0:360:360 -", kSet5);
    EXPECT_EQ(r.status, 1) << "the set's line 2 is too long";
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_NE(lines[0].find(":2:70: error: line 2 is 104 characters long"), std::string::npos);
    EXPECT_EQ(lines[1], "5 0 7022.46529266 -1400.08296755 0.03995155 1.893841015 "
                        "6.405893759 4.534807250");
    EXPECT_EQ(lines[2], "5 360 -7154.03120202 -3783.17682504 -3536.19412294 4.741887409 "
                        "-4.151817765 -2.093935425");
    EXPECT_EQ(lines[3], "1 set read, 0 valid, 1 invalid");
}

TEST_F(Ephemeris, StopsAreDiagnosedOnLine1AndInTheRecordAfterTheLastGoodState) {
    const SRun text = Run("--ephemeris 0:60:5 -", kDecaying);
    EXPECT_EQ(text.status, 1);
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_GE(lines.size(), 3u) << text.out;
    EXPECT_EQ(lines[lines.size() - 3].substr(0, 9), "28872 50 ");
    EXPECT_EQ(lines[lines.size() - 2],
              "<stdin>:1:1: error: the orbit stops at 55 minutes: radius 0.9962 earth radii, "
              "below the surface: the satellite has decayed (SGP4 error 6)");

    const SRun json = Run("--format json --ephemeris 0:60:5 -", kDecaying);
    EXPECT_EQ(json.status, 1);
    const std::vector<std::string> records = Lines(json.out);
    ASSERT_EQ(records.size(), 3u) << json.out;
    const auto e = nlohmann::json::parse(records[1]);
    EXPECT_EQ(e["type"], "ephemeris");
    EXPECT_EQ(e["line1"], 1);
    EXPECT_EQ(e["catalog"], 28872);
    ASSERT_EQ(e["states"].size(), 11u);
    EXPECT_EQ(e["states"][10]["minutes"], 50.0);
    EXPECT_NEAR(e["states"][10]["r"][0].get<double>(), 5548.43325922, 1e-7);
    EXPECT_NEAR(e["states"][10]["v"][2].get<double>(), -7.482796996, 1e-8);
    EXPECT_EQ(e["error"]["code"], 6);
    EXPECT_EQ(e["error"]["minutes"], 55.0);
    EXPECT_EQ(e["error"]["message"],
              "radius 0.9962 earth radii, below the surface: the satellite has decayed");
}

TEST_F(Ephemeris, StopComesLastWhenTheStepsMissItAndNegativeTimesRunBackwards) {
    const std::string set = tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    const SRun r = Run("--format json --ephemeris -100:0:30 -", set);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto e = nlohmann::json::parse(Lines(r.out)[1]);
    std::vector<double> minutes;
    for (const auto& s : e["states"]) {
        minutes.push_back(s["minutes"].get<double>());
    }
    EXPECT_EQ(minutes, (std::vector<double>{-100, -70, -40, -10, 0}));
    EXPECT_TRUE(e["error"].is_null());
}

// A checksum fault alone does not stop the propagation; a field that is no number does.
TEST_F(Ephemeris, PropagatesSetsWhoseFieldsReadAsNumbers) {
    std::string badChecksum = tletest::kIss1;
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    const SRun checksum = Run("--ephemeris 0:0:1 -", badChecksum + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(checksum.status, 1);
    EXPECT_NE(checksum.out.find("\n25544 0 "), std::string::npos) << checksum.out;

    std::string letter = tletest::kIss2;
    letter[55] = 'O';
    const SRun field = Run("--ephemeris 0:0:1 -", tletest::kIss1 + "\n" + letter + "\n");
    EXPECT_EQ(field.status, 1);
    EXPECT_EQ(field.out.find("25544 0 "), std::string::npos) << field.out;

    // A blank inside the catalog number: the states come, their lines naming no number.
    std::string blank = tletest::kIss1;
    blank[4] = ' ';
    const SRun catalog = Run("--ephemeris 0:60:60 -", blank + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(catalog.status, 1);
    EXPECT_NE(catalog.out.find("\n- 0 "), std::string::npos) << catalog.out;
    EXPECT_NE(catalog.out.find("\n- 60 "), std::string::npos) << catalog.out;
}

// Ephemerides of megabytes are written out while they are made: each JSON record still
// reads whole, its states in order, and a write that fails stops the run with the error.
TEST_F(Ephemeris, LongEphemeridesAreWrittenWholeAndAFailedWriteStopsThem) {
    const std::string sets = "ISS\n" + tletest::kIss1 + "\n" + tletest::kIss2 + "\nISS again\n" +
                             tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    const SRun r = Run("--format json --ephemeris 0:20000:1 -", sets);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GT(r.out.size(), std::size_t{4} << 20) << "several flushes within each record";
    std::istringstream lines(r.out);
    int ephemerides = 0;
    for (std::string line; std::getline(lines, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["type"] != "ephemeris") {
            continue;
        }
        ++ephemerides;
        ASSERT_EQ(j["states"].size(), 20001u);
        EXPECT_EQ(j["states"][12345]["minutes"], 12345.0);
        EXPECT_TRUE(j["error"].is_null());
    }
    EXPECT_EQ(ephemerides, 2);

    const std::string file = Write("iss.tle", sets);
    const SRun full =
        Shell(std::string(ORVANTA_CHECK_EXE) + " --ephemeris 0:20000:1 '" + file + "' > /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("cannot write"), std::string::npos) << full.err;
}

// The states' numbers of two runs within a unit of their last decimal (the vector paths
// agree with the model within 1e-9 km, so a printed digit may round the other way), the
// rest of the text alike.
void ExpectSameStates(const std::string& want, const std::string& got, bool json) {
    const std::vector<std::string> a = Lines(want), b = Lines(got);
    ASSERT_EQ(a.size(), b.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        ++differ;
        if (json) {
            auto x = nlohmann::json::parse(a[i]), y = nlohmann::json::parse(b[i]);
            ASSERT_EQ(x["type"], "ephemeris") << a[i];
            ASSERT_EQ(x["states"].size(), y["states"].size()) << a[i];
            for (std::size_t k = 0; k < x["states"].size(); ++k) {
                for (const char* c : {"r", "v"}) {
                    for (int n = 0; n < 3; ++n) {
                        EXPECT_NEAR(
                            x["states"][k][c][n].get<double>(), y["states"][k][c][n].get<double>(),
                            1e-9 * (1 + 1e-6 * std::fabs(x["states"][k][c][n].get<double>())))
                            << a[i];
                    }
                }
            }
            x["states"] = nullptr;
            y["states"] = nullptr;
            EXPECT_EQ(x, y);
            continue;
        }
        std::istringstream p(a[i]), q(b[i]);
        std::string u, v;
        while (p >> u && q >> v) {
            if (u != v) {
                EXPECT_NEAR(std::stod(u), std::stod(v), 1.01e-8) << a[i] << "\n" << b[i];
            }
        }
    }
    if (!json) {
        EXPECT_LT(differ, a.size() / 100 + 1) << "lines whose text differs";
    }
}

// A file of more than two pieces has its states made by the workers, on the vector paths:
// the text is the scalar path's on one thread, stops and all, in the file's order.
TEST_F(Ephemeris, StatesOnTheWorkersAndVectorPathsGiveTheOneThreadScalarText) {
    const std::string group = ReadFile(ORVANTA_TLE_DATA "/celestrak-2026/starlink.tle");
    ASSERT_GT(group.size(), std::size_t{1} << 20);
    const std::string geo = ReadFile(ORVANTA_TLE_DATA "/celestrak-2026/geo.tle");
    // Some 300 KB: at seven times a set, pieces of 256 sets (36 KB), eight of them or so.
    const std::string file = Write("sets.tle", kDecaying + group.substr(0, group.size() / 8) +
                                                   kDecaying + geo + kDecaying);
    for (const char* format : {"text", "json"}) {
        const std::string args =
            std::string(" --ephemeris -720:1440:360 --format ") + format + " '" + file + "'";
        const SRun one = Shell("ORVANTA_ORBITPATH=scalar " ORVANTA_CHECK_EXE " -j 1" + args);
        const SRun two = Shell(ORVANTA_CHECK_EXE " -j 2" + args);
        EXPECT_EQ(one.status, two.status) << format;
        EXPECT_EQ(one.err, two.err) << format;
        ExpectSameStates(one.out, two.out, format[0] == 'j');
        EXPECT_NE(one.out.find(format[0] == 'j' ? "\"code\":6" : "error: the orbit stops at "),
                  std::string::npos);
    }
}

// Minutes read back as the range's own form takes them: no exponent, however large or small.
TEST_F(Ephemeris, MinutesArePlainDecimals) {
    const std::string set = tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    const SRun r = Run("--ephemeris=0.0001:100000:50000 -", set);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].substr(0, 13), "25544 0.0001 ");
    EXPECT_EQ(lines[1].substr(0, 17), "25544 50000.0001 ");
    EXPECT_EQ(lines[2].substr(0, 13), "25544 100000 ");
}

TEST_F(Ephemeris, RangeFaultsAreUsageErrors) {
    const std::string set = tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    const struct {
        const char* range;
        const char* says;
    } cases[] = {
        {"0:10:0", "wants a STEP above 0"},
        {"0:10:-5", "wants a STEP above 0"},
        {"0:10", "wants START:STOP:STEP in minutes"},
        {"0:10:1:2", "wants START:STOP:STEP in minutes"},
        {"a:10:1", "as decimal numbers"},
        {"0:1e3:1", "as decimal numbers"},
        {"0:nan:1", "as decimal numbers"},
        {"10:0:1", "wants a STOP not before START"},
        {"0:1000000:1", "wants at most 1000000 states per set"},
        {"0:999999.5:1", "wants at most 1000000 states per set"}, // and STOP: 1000001
        {"0:200000000:1000", "within 100000000 minutes"},
    };
    for (const auto& c : cases) {
        const SRun r = Run(std::string("--ephemeris=") + c.range + " -", set);
        EXPECT_EQ(r.status, 2) << c.range;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.range << ": " << r.err;
    }
    // A million states are allowed; a set that stops early keeps the run short.
    EXPECT_EQ(Run("--ephemeris 0:999999:1 -q -", kDecaying).status, 1);
    EXPECT_EQ(Run("--ephemeris 0:1:1 --fix-checksums -", set).status, 2);
}

} // namespace
