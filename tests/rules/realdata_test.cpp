/*
 * Runs CTleChecker over whole files of real element sets and counts the pairs it accepts. A
 * current catalog whose drag fields use '+' exponent signs must pass in full. A file whose lines
 * stop at 68 characters, with no checksum column, must pass none.
 */
#include "rules/tlechecker.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tletest;

namespace {

struct Tally {
    int sets = 0;
    int valid = 0;
};

// Pairs each line that begins with "1 " with a following line that begins with "2 ".
Tally CheckFile(const std::string& path) {
    const std::vector<std::string> lines = FileLines(path);
    EXPECT_FALSE(lines.empty()) << path;
    Tally t;
    const CTleChecker checker;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind("1 ", 0) == 0 && lines[i + 1].rfind("2 ", 0) == 0) {
            const auto b1 = Buffer(lines[i]);
            const auto b2 = Buffer(lines[i + 1]);
            ++t.sets;
            t.valid += checker.CheckTle(b1.data(), b2.data()) ? 1 : 0;
            ++i;
        }
    }
    return t;
}

} // namespace

TEST(RealData, CurrentCatalogIsValidWithPlusExponentSigns) {
    const char* groups[] = {"geo",     "military", "oneweb",   "resource",
                            "science", "starlink", "stations", "weather"};
    Tally all;
    for (const char* g : groups) {
        const Tally t = CheckFile(std::string(ORVANTA_TLE_DATA) + "/celestrak-2026/" + g + ".tle");
        all.sets += t.sets;
        all.valid += t.valid;
    }
    // The exact count also fails when the data files change or the pairing rule finds other pairs.
    EXPECT_EQ(all.sets, 11958);
    EXPECT_EQ(all.valid, all.sets);
}

TEST(RealData, SetsWithoutChecksumDigitsAreInvalid) {
    // Every line of this file is 68 characters long.
    const Tally t = CheckFile(std::string(ORVANTA_TLE_DATA) + "/vallado/tough.tle");
    // More than 100 pairs shows that pairing still found the sets, so the zero below comes from
    // the verdict and not from an empty file.
    EXPECT_GT(t.sets, 100);
    EXPECT_EQ(t.valid, 0);
}
