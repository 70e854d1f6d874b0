// orvanta-check --orbit: the decoded elements and the week's trial run in JSON, held to
// python-sgp4 on the real sets, and the text warnings and notes.
#include "checktext.h"
#include "orbit/orbiterror.h"
#include "peers.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using checktest::SRun;

class Orbit : public checktest::CProgramTest {};

constexpr double kEarthRadiusKm = 6378.135;

// A set of the published verification run that decays within the hour.
const std::string kDecaying =
    "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\n"
    "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708\n";

TEST_F(Orbit, JsonDecodesTheElementsAndCountsTheAgeToNow) {
    const SRun r = Run("--orbit --now 2026-06-01T00:00:00Z --format json -",
                       tletest::kIss1 + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string first;
    std::getline(in, first);
    const auto o = nlohmann::json::parse(first)["orbit"];
    // 26150.51748228: 30 May, 0.51748228 day = 12:25:10.468992, exact to the microsecond.
    EXPECT_EQ(o["epoch"], "2026-05-30T12:25:10.468992Z");
    EXPECT_EQ(o["mean_motion"], 15.49496548);
    EXPECT_EQ(o["eccentricity"], 0.0007245);
    EXPECT_EQ(o["inclination"], 51.6337);
    EXPECT_EQ(o["raan"], 27.5746);
    EXPECT_EQ(o["arg_perigee"], 114.708);
    EXPECT_EQ(o["mean_anomaly"], 245.4664);
    EXPECT_DOUBLE_EQ(o["bstar"].get<double>(), 0.21767e-3);
    EXPECT_NEAR(o["period"].get<double>(), 1440.0 / 15.49496548, 1e-12);
    EXPECT_NEAR(o["semi_major_axis"].get<double>(), 6796.84, 0.01);
    EXPECT_NEAR(o["perigee"].get<double>(), 413.78, 0.01);
    EXPECT_NEAR(o["apogee"].get<double>(), 423.63, 0.01);
    EXPECT_NEAR(o["age_days"].get<double>(), 1.0 + (86400 - 44710.468992) / 86400, 1e-9);
    EXPECT_EQ(o["sgp4"], nlohmann::json({{"ok", true}}));
}

// One line per set says what its orbit is and whether it flies the week; a warning where
// the trial stops and a note for a low perigee name the set, and only --strict fails on them.
TEST_F(Orbit, TextGivesALinePerSetAndWarnsWhereTheWeekStopsWithoutFailing) {
    const SRun r = Run("--orbit --now 2005-11-29T00:30:00Z -", kDecaying);
    EXPECT_EQ(r.status, 0) << "warnings leave the exit status alone";
    EXPECT_EQ(Run("--orbit --strict -", kDecaying).status, 1);
    EXPECT_EQ(Run("--orbit --strict --format json -", kDecaying).status, 1);
    EXPECT_EQ(r.out,
              "<stdin>:1:1: orbit: catalog 28872: 87.5 min, -52 x 345 km, 96.47 deg, 0.0 days "
              "old, stops 1 h after the epoch: decays\n"
              "<stdin>:1:1: warning: catalog 28872: the orbit stops 1 hour after the epoch: "
              "radius 0.9938 earth radii, below the surface: the satellite has decayed (SGP4 "
              "error 6)\n"
              "<stdin>:1:1: note: catalog 28872: the perigee is 52 km below the surface at the "
              "epoch\n"
              "1 set read, 1 valid, 0 invalid\n");
    // Long after: the object came down, and the line says so.
    const SRun late = Run("--orbit --now 2006-06-18T00:28:58Z -", kDecaying);
    EXPECT_NE(late.out.find(", 201 days old, came down before now (stops 1 h after its epoch, "
                            "201 days ago)\n"),
              std::string::npos)
        << late.out;

    const SRun iss =
        Run("--orbit --now 2026-06-01T00:00:00Z -",
            "ISS (ZARYA)             \n" + tletest::kIss1 + "\n" + tletest::kIss2 + "\n");
    EXPECT_EQ(iss.status, 0);
    EXPECT_EQ(iss.out, "<stdin>:2:1: orbit: ISS (ZARYA) 25544: 92.9 min, 414 x 424 km, 51.63 "
                       "deg, 1.5 days old, flies the week\n"
                       "1 set read, 1 valid, 0 invalid\n");
    EXPECT_EQ(Run("--orbit -q -", tletest::kIss1 + "\n" + tletest::kIss2 + "\n").out,
              "1 set read, 1 valid, 0 invalid\n");
    // A perigee of 9x km: above the surface, below 100 km (mean motion 16.68 rev/day).
    std::string low1 = tletest::kIss1;
    std::string low2 = tletest::kIss2;
    low2.replace(26, 7, "0000000");
    low2.replace(52, 11, "16.68000000");
    low1.back() = static_cast<char>('0' + CTleModel::ChecksumDigit(low1));
    low2.back() = static_cast<char>('0' + CTleModel::ChecksumDigit(low2));
    const SRun low = Run("--orbit -", low1 + "\n" + low2 + "\n");
    EXPECT_NE(low.out.find("note: catalog 25544: the perigee is 9"), std::string::npos) << low.out;
    EXPECT_NE(low.out.find(" km above the surface, below 100 km at the epoch\n"), std::string::npos)
        << low.out;
}

// Elements the model refuses give no orbit: why, in the model's words, and no figure worked
// out from them, in text and JSON alike.
TEST_F(Orbit, ElementsTheModelRefusesGiveWhyAndNoFigure) {
    std::string line2 = tletest::kIss2;
    line2.replace(52, 11, "00.00000000");
    line2.back() = static_cast<char>('0' + CTleModel::ChecksumDigit(line2));
    const std::string set = "ZERO\n" + tletest::kIss1 + "\n" + line2 + "\n";
    const SRun text = Run("--orbit --no-source --now 2026-06-01T00:00:00Z -", set);
    EXPECT_EQ(text.out,
              "<stdin>:3:53: error: columns 53-63: 0.00000000 in the mean motion, wants more than "
              "zero\n"
              "<stdin>:2:1: orbit: ZERO 25544: 1.5 days old, no orbit: mean motion 0 rad/min, not "
              "above zero\n"
              "<stdin>:2:1: warning: ZERO 25544: the orbit model takes no orbit from the set: mean "
              "motion 0 rad/min, not above zero (SGP4 error 2)\n"
              "1 set read, 0 valid, 1 invalid\n");
    const SRun json = Run("--orbit --format json --now 2026-06-01T00:00:00Z -", set);
    const auto o = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')))["orbit"];
    EXPECT_EQ(o["mean_motion"], 0.0);
    for (const char* derived : {"semi_major_axis", "period", "perigee", "apogee"}) {
        EXPECT_TRUE(o[derived].is_null()) << derived;
    }
    EXPECT_EQ(o["sgp4"], nlohmann::json({{"code", 2},
                                         {"minutes", nullptr},
                                         {"message", "mean motion 0 rad/min, not above zero"}}));
}

// A day field of twelve digits is no day: the set is invalid and has no epoch, no orbit.
TEST_F(Orbit, AnEpochDayOfTwelveDigitsGivesNoEpoch) {
    std::string line1 = tletest::kIss1;
    line1.replace(18, 14, "26999999999999");
    line1.back() = static_cast<char>('0' + CTleModel::ChecksumDigit(line1));
    const std::string set = line1 + "\n" + tletest::kIss2 + "\n";
    const SRun json = Run("--orbit --format json -", set);
    const auto j = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(j["valid"], false);
    EXPECT_EQ(j["date"], "unknown");
    EXPECT_TRUE(j["orbit"].is_null());
    const SRun text = Run("--orbit --no-source -", set);
    EXPECT_EQ(text.out.find("orbit:"), std::string::npos) << text.out;
    EXPECT_EQ(text.status, 1);
}

// A file of more than two pieces has its trials run by the workers, on the vector paths:
// the report is the scalar path's on one thread, stops and all, in the file's order. A set
// whose bytes are not plain ASCII (a no-break space in UTF-8 for a blank) runs its trial
// alone, on the worker too.
TEST_F(Orbit, TrialsOnTheWorkersAndVectorPathsGiveTheOneThreadScalarReport) {
    const std::string group = ReadFile(ORVANTA_TLE_DATA "/celestrak-2026/starlink.tle");
    ASSERT_GT(group.size(), std::size_t{1} << 20);
    std::string unplain = kDecaying;
    unplain.replace(16, 1, "\xC2\xA0");
    const std::string text = kDecaying + group + kDecaying + unplain +
                             group.substr(0, group.size() / 3) +
                             "1 00001U 00001A   26001.00000000  .00000000  00000-0  00000-0 0  "
                             "0000\n2 00001  10.0000  10.0000 0000000  10.0000  10.0000 "
                             "-1.00000000    00\n" +
                             kDecaying;
    const std::string file = Write("sets.tle", text);
    for (const char* format : {"text", "json"}) {
        const std::string args = std::string(" --orbit --now 2026-06-01T00:00:00Z --format ") +
                                 format + " '" + file + "'";
        const SRun one = Shell("ORVANTA_ORBITPATH=scalar " ORVANTA_CHECK_EXE " -j 1" + args);
        const SRun two = Shell(ORVANTA_CHECK_EXE " -j 2" + args);
        EXPECT_EQ(one.status, two.status) << format;
        EXPECT_EQ(one.err, two.err) << format;
        ASSERT_EQ(one.out, two.out) << format;
        std::size_t stops = 0;
        for (std::size_t at = one.out.find("28872"); at != std::string::npos;
             at = one.out.find("28872", at + 1)) {
            ++stops;
        }
        EXPECT_GE(stops, 4u) << format;
    }
    const SRun run =
        Shell(ORVANTA_CHECK_EXE " -j 2 --orbit --now 2005-11-29T00:30:00Z '" + file + "'");
    const auto unplainLine = 2 + std::count(group.begin(), group.end(), '\n') + 2 + 1;
    EXPECT_NE(run.out.find(":" + std::to_string(unplainLine) +
                           ":1: orbit: catalog 28872: 87.5 min, -52 x 345 km, 96.47 deg, 0.0 days "
                           "old, stops 1 h after the epoch: decays\n"),
              std::string::npos);
}

TEST_F(Orbit, NowWantsAUtcTimeAndTheOrbitOption) {
    const std::string set = tletest::kIss1 + "\n" + tletest::kIss2 + "\n";
    for (const char* now :
         {"2026-06-01", "2026-13-01T00:00:00Z", "2026-04-31T00:00:00Z", "2026-06-01T24:00:00Z",
          "2026-06-01T00:00:00+02:00", "yesterday", "2026-06-01T-1:00", "2026-06-01T12:-5",
          "+026-06-01T12:00", "2026-06-01T 1:00", "2026-06-01T12:00: 5"}) {
        const SRun r = Run(std::string("--orbit --now ") + now + " -", set);
        EXPECT_EQ(r.status, 2) << now;
        EXPECT_NE(r.err.find("--now wants a UTC time"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run("--orbit --now 2026-06-01T00:00Z -", set).status, 0);
    EXPECT_EQ(Run("--orbit --now 2026-06-01T00:00:00.25 -", set).status, 0);
    EXPECT_EQ(Run("--now 2026-06-01T00:00:00Z -", set).status, 2) << "--now needs --orbit";
    EXPECT_EQ(Run("--orbit --fix-checksums -", set).status, 2);
}

// python-sgp4's words per set, by "FILE:LINE": a, altp, alta (earth radii) and the hourly
// run's first error ("-" where it made none).
std::map<std::string, std::vector<std::string>> PythonTrials(const std::string& files) {
    const std::string command =
        "/usr/bin/python3 " ORVANTA_ORBIT_TESTS "/sgp4_reference.py " + files + " --trial 8";
    std::map<std::string, std::vector<std::string>> trials;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return trials;
    }
    std::string text;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        text.append(buffer, n);
    }
    pclose(pipe);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        for (std::string w; words >> w;) {
            trials[key].push_back(w);
        }
    }
    return trials;
}

TEST_F(Orbit, JsonAgreesWithPythonSgp4OnTheRealSets) {
    ORVANTA_NEEDS_PEER(peers::HasPythonSgp4(), "python3-sgp4");
    std::string files;
    for (const char* f : checktest::kDataFiles) {
        files += " '" + checktest::DataPath(f) + "'";
    }
    const auto python = PythonTrials(files);
    ASSERT_GT(python.size(), 30000u);
    const SRun r = Run("--orbit --format json" + files);
    ASSERT_NE(r.status, 2) << r.err;

    std::size_t compared = 0, trials = 0, stops = 0, refused = 0;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["type"] != "set") {
            continue;
        }
        const std::string key =
            j["source"].get<std::string>() + ":" + std::to_string(j["line1"].get<long>());
        const auto it = python.find(key);
        if (it == python.end()) {
            continue; // a set python-sgp4 does not read
        }
        SCOPED_TRACE(key);
        const auto& o = j["orbit"];
        ASSERT_TRUE(o.is_object());
        if (o["sgp4"].value("code", 0) == static_cast<int>(EOrbitError::OtherTheory)) {
            // Ephemeris type 4 (SGP4-XP), which python-sgp4 runs as SGP4 and we refuse.
            ++refused;
            continue;
        }
        const std::vector<std::string>& w = it->second;
        ASSERT_GE(w.size(), 4u);
        EXPECT_NEAR(o["semi_major_axis"].get<double>(), std::stod(w[0]) * kEarthRadiusKm, 1e-6);
        EXPECT_NEAR(o["perigee"].get<double>(), std::stod(w[1]) * kEarthRadiusKm, 1e-6);
        EXPECT_NEAR(o["apogee"].get<double>(), std::stod(w[2]) * kEarthRadiusKm, 1e-6);
        ++compared;
        if (w[3] == "-") {
            continue;
        }
        ++trials;
        ASSERT_EQ(w.size(), 5u);
        if (w[3] == "0") {
            EXPECT_EQ(o["sgp4"], nlohmann::json({{"ok", true}}));
        } else {
            ++stops;
            EXPECT_EQ(o["sgp4"]["code"], std::stoi(w[3]));
            EXPECT_EQ(o["sgp4"]["minutes"], std::stod(w[4]));
        }
    }
    EXPECT_EQ(compared + refused, python.size());
    EXPECT_EQ(refused, 1u); // the one such set of the published verification run
    EXPECT_GT(trials, 5000u);
    std::printf("%zu sets compared, %zu hourly runs, %zu of them stopping\n", compared, trials,
                stops);
}

} // namespace
