#include "rules/testnames.h"
#include "rules/tlerealign.h"
#include "testname.h"
#include "tledamage.h"
#include "tlelines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace tlerealign;
using tledamage::SSet;

namespace {

// A 2009 catalog set: a negative first derivative and drag term, a three-digit element set
// number, a two-digit mean motion running into a six-digit revolution number and checksum.
const SSet kSet = {"1 00005U 58002B   09242.90398693 -.00000004  00000-0 -29632-4 0  4991",
                   "2 00005  34.2572 128.1674 1851523 258.6174  80.1784 10.83994891777211"};
const SSet kAo91 = {tletest::Plain(tletest::kAo91Line1), tletest::Plain(tletest::kAo91Line2)};

std::string Collapsed(std::string line, char blank = ' ') {
    std::string out;
    for (const char c : line) {
        if (c != ' ') {
            out += c;
        } else if (out.empty() || out.back() != blank) {
            out += blank;
        }
    }
    return out;
}

std::string Without(const std::string& line, char gone) {
    std::string out;
    for (const char c : line) {
        if (c != gone) {
            out += c;
        }
    }
    return out;
}

std::string Erase(std::string line, size_t index) {
    return line.erase(index, 1);
}
std::string Insert(std::string line, size_t index) {
    return line.insert(index, 1, ' ');
}

struct SRestoreCase {
    const char* name;
    SSet damaged;
    SSet original;
};

// ctest lists a case by its name instead of its bytes.
void PrintTo(const SRestoreCase& param, std::ostream* os) {
    *os << param.name;
}

class RealignRestores : public ::testing::TestWithParam<SRestoreCase> {};

TEST_P(RealignRestores, TheOriginalBytes) {
    const SRestoreCase& c = GetParam();
    const SResult r = Realign(c.damaged.line1, c.damaged.line2, kTestNames);
    EXPECT_EQ(r.outcome, EOutcome::Realigned) << r.reason;
    EXPECT_EQ(r.line1, c.original.line1);
    EXPECT_EQ(r.line2, c.original.line2);
    EXPECT_TRUE(r.reason.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RealignRestores,
    ::testing::Values(
        SRestoreCase{"a web page collapsed every run of blanks",
                     {Collapsed(kSet.line1), Collapsed(kSet.line2)},
                     kSet},
        SRestoreCase{
            "the reference set collapsed", {Collapsed(kAo91.line1), Collapsed(kAo91.line2)}, kAo91},
        SRestoreCase{"every run of blanks a tab, as copied from a table",
                     {Collapsed(kSet.line1, '\t'), Collapsed(kSet.line2, '\t')},
                     kSet},
        SRestoreCase{"no-break spaces from a web page",
                     {Collapsed(kSet.line1, '\xA0'), Collapsed(kSet.line2, '\xA0')},
                     kSet},
        SRestoreCase{"one blank lost before the first derivative",
                     {Erase(kSet.line1, 32), kSet.line2},
                     kSet},
        SRestoreCase{
            "one blank added inside the epoch", {Insert(kSet.line1, 25), kSet.line2}, kSet},
        SRestoreCase{
            "one blank added inside the eccentricity", {kSet.line1, Insert(kSet.line2, 29)}, kSet},
        SRestoreCase{
            "one blank added before the line number", {kSet.line1, Insert(kSet.line2, 0)}, kSet},
        SRestoreCase{"line 2 without any blank: its fields ran together",
                     {kSet.line1, Without(kSet.line2, ' ')},
                     kSet},
        SRestoreCase{"the designator ran into the epoch",
                     {"1 00005U 58002B09242.90398693 -.00000004 00000-0 -29632-4 0 4991",
                      Collapsed(kSet.line2)},
                     kSet},
        SRestoreCase{"a letter-led catalog number",
                     {"1 A0005U 58002B 09242.90398693 -.00000004 00000-0 -29632-4 0 4991",
                      "2 A0005 34.2572 128.1674 1851523 258.6174 80.1784 10.83994891777211"},
                     {"1 A0005U 58002B   09242.90398693 -.00000004  00000-0 -29632-4 0  4991",
                      "2 A0005  34.2572 128.1674 1851523 258.6174  80.1784 10.83994891777211"}},
        SRestoreCase{"a designator piece that stood apart, collapsed",
                     {"1 00836U 64040 A 68333.71805548 .00000000 00000-0 +00000-0 0 00218",
                      "2 00836 37.9564 182.1088 0145101 215.8663 266.6045 0.23924182003816"},
                     {"1 00836U 64040A   68333.71805548  .00000000  00000-0 +00000-0 0 00218",
                      "2 00836  37.9564 182.1088 0145101 215.8663 266.6045  0.23924182003816"}}),
    [](const auto& param) { return TestName(param.param.name); });

// A wrong checksum digit as well as lost blanks: the fields' shapes alone place them, and
// the checksum fault stays for the checksum repair. Only a last number that fills its field
// cannot take the last digit as data.
TEST(Realign, ByTheShapesWhenNoLayoutKeepsTheChecksumDigits) {
    const std::string wrong = Collapsed(kSet.line2.substr(0, 68) + "0");
    const SResult r = Realign(Collapsed(kSet.line1), wrong, kTestNames);
    EXPECT_EQ(r.outcome, EOutcome::RealignedButChecksum);
    EXPECT_TRUE(r.IsRealigned());
    EXPECT_EQ(r.line1, kSet.line1);
    EXPECT_EQ(r.line2, kSet.line2.substr(0, 68) + "0");
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.reason, "line 2: column 69 wants the checksum digit 1, found '0'");

    const SResult shortNumber =
        Realign(Collapsed(kSet.line1.substr(0, 68) + "0"), wrong, kTestNames);
    EXPECT_EQ(shortNumber.outcome, EOutcome::Ambiguous);
    EXPECT_EQ(shortNumber.reason, "line 1 is ambiguous: ' 499' in columns 65-68 and the checksum "
                                  "digit 0, or '4990' and no checksum digit");
}

// A blank and the checksum digit lost from one line: its last digit is data or the checksum
// digit. The realign takes the reading with the digit missing only where no reading with the
// digit is as cheap, and the checksum repair then adds the digit; every other pair is left,
// naming both readings. Never does a data digit become the checksum digit.
TEST(Realign, ReadsALastDigitAsTheChecksumOnlyWhereItCannotBeData) {
    const SSet iss = {tletest::kIss1, tletest::kIss2};
    const SSet ao91 = kAo91;
    struct {
        const char* name;
        SSet damaged;
        SSet original;
        EOutcome outcome;
        const char* reason;
    } cases[] = {
        {"the ISS: revolution number 56901",
         {iss.line1, Erase(iss.line2, 51).substr(0, 67)},
         iss,
         EOutcome::RealignedButChecksum,
         "line 2 lacks its checksum digit 4, which the checksum repair adds"},
        {"a blank lost from the pad of element set 999",
         {Erase(ao91.line1, 64).substr(0, 67), ao91.line2},
         ao91,
         EOutcome::RealignedButChecksum,
         "line 1 lacks its checksum digit 9, which the checksum repair adds"},
        {"AO-91: revolution number 693 and a blank lost in the epoch's pad",
         {ao91.line1, Erase(ao91.line2, 7).substr(0, 67)},
         ao91,
         EOutcome::RealignedButChecksum,
         "line 2 lacks its checksum digit 3, which the checksum repair adds"},
        {"typed without its checksum digit, the digit fitting a pad blank lost",
         {iss.line1.substr(0, 64) + iss.line1.substr(65), iss.line2},
         iss,
         EOutcome::Ambiguous,
         "line 1 is ambiguous: ' 999' in columns 65-68 and the checksum digit 8, or '9998' and no "
         "checksum digit"},
    };
    for (const auto& c : cases) {
        const SResult r = Realign(c.damaged.line1, c.damaged.line2, kTestNames);
        EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.reason;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        // Then the checksum repair: the original, or a pair still invalid.
        SSet repaired = {r.line1, r.line2};
        tledamage::RepairSums(repaired);
        if (c.outcome == EOutcome::RealignedButChecksum) {
            EXPECT_EQ(repaired, c.original) << c.name;
        } else {
            EXPECT_FALSE(tledamage::Passes(repaired)) << c.name;
        }
    }
}

struct SLeftCase {
    const char* name;
    SSet damaged;
    EOutcome outcome;
    int line;
    const char* reason; // a part of the reason
};

void PrintTo(const SLeftCase& param, std::ostream* os) {
    *os << param.name;
}

class RealignLeaves : public ::testing::TestWithParam<SLeftCase> {};

TEST_P(RealignLeaves, ThePairAsItWasAndSaysWhy) {
    const SLeftCase& c = GetParam();
    const SResult r = Realign(c.damaged.line1, c.damaged.line2, kTestNames);
    EXPECT_EQ(r.outcome, c.outcome) << r.reason;
    EXPECT_EQ(r.line, c.line);
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    EXPECT_EQ(r.line1, c.damaged.line1);
    EXPECT_EQ(r.line2, c.damaged.line2);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RealignLeaves,
    ::testing::Values(
        SLeftCase{"a valid pair", kSet, EOutcome::AlreadyValid, 0, ""},
        SLeftCase{"a valid pair whose designator piece stands apart, with a warning",
                  {"1 00836U 64040  A 68333.71805548  .00000000  00000-0 +00000-0 0 00218",
                   "2 00836  37.9564 182.1088 0145101 215.8663 266.6045  0.23924182003816"},
                  EOutcome::AlreadyValid,
                  0,
                  ""},
        SLeftCase{"a letter O in the eccentricity",
                  {Collapsed(kSet.line1), "2 00005 34.2572 128.1674 185152O 258.6174 80.1784 "
                                          "10.83994891777211"},
                  EOutcome::NoFit,
                  2,
                  "\"185152O 258.\" does not fit the eccentricity, which wants seven digits"},
        SLeftCase{"a digit lost: the checksum tells",
                  {Collapsed(kSet.line1), "2 00005 34.257 128.1674 1851523 258.6174 80.1784 "
                                          "10.83994891777211"},
                  EOutcome::StillInvalid,
                  2,
                  "line 2: column 69 wants the checksum digit 9, found '1'"},
        SLeftCase{"the catalog numbers differ",
                  {Collapsed(kSet.line1), "2 00500 34.2572 128.1674 1851523 258.6174 80.1784 "
                                          "10.83994891777211"},
                  EOutcome::StillInvalid,
                  2,
                  "line 2: catalog number 500 differs from line 1's 5"},
        SLeftCase{"catalog numbers written two ways and a day out of range: the day is the fault",
                  {tletest::Sum("1     5U 58002B   09400.90398693 -.00000004  00000-0 -29632-4 0  "
                                "4990"),
                   "2 00005 34.2572 128.1674 1851523 258.6174 80.1784 10.83994891777211"},
                  EOutcome::StillInvalid,
                  1,
                  "line 1: columns 21-23: 400 in the epoch, wants a day of the year from 001 to "
                  "366"},
        SLeftCase{"columns after the checksum",
                  {kSet.line1, kSet.line2 + "     0.00      4320.0"},
                  EOutcome::NoFit,
                  2,
                  "goes on after its checksum digit: \"0.00      4320.0\""},
        SLeftCase{"a line cut short",
                  {Collapsed(kSet.line1), "2 00005 34.2572 128.1674"},
                  EOutcome::NoFit,
                  2,
                  "line 2 ends before its eccentricity"},
        SLeftCase{"digits where line 2 begins",
                  {Collapsed(kSet.line1), std::string(69, '9')},
                  EOutcome::NoFit,
                  2,
                  "line 2: \"999999999999\" does not fit the line number"},
        SLeftCase{"far more characters than columns",
                  {Collapsed(kSet.line1), std::string(200, '9')},
                  EOutcome::NoFit,
                  2,
                  "far more characters than its 69 columns"},
        SLeftCase{"a collapse and two blanks added inside fields",
                  {"1 00005U 58002B 09242.903 98693 -.000 00004 00000-0 -29632-4 0 4991",
                   Collapsed(kSet.line2)},
                  EOutcome::TooDamaged,
                  1,
                  "blanks of line 1 differ from the format's layout"},
        SLeftCase{"a collapse and the blank before the element set number lost: two readings",
                  {"1 25544U 98067A 26150.51748228 .00011776 00000+0 21767-3 09998",
                   Collapsed(tletest::kIss2)},
                  EOutcome::Ambiguous,
                  1,
                  "line 1 is ambiguous: '  0' or '0  ' in columns 63-65"},
        SLeftCase{"a line typed without its checksum digit: its last digit is no checksum",
                  {kSet.line1.substr(0, 68), kSet.line2},
                  EOutcome::StillInvalid,
                  1,
                  "line 1 may lack only its checksum digit"},
        // A real set (tough.tle) whose last digit also fits as its checksum: the checksum
        // repair leaves it, so the words do not send the user there.
        SLeftCase{"a line of 68 whose last digit may end a pad",
                  {"1 15214U 84089A   08064.66501309 -.00001290  00000-0 -10248-3 0  207",
                   "2 15214 063.7548 340.4407 7391419 278.5219 011.6470 01.9794317414098"},
                  EOutcome::Ambiguous,
                  1,
                  "line 1 is ambiguous: ' 20' in columns 66-68 and the checksum digit 7, or '207' "
                  "and no checksum digit"},
        SLeftCase{"a blank lost before the element set number: as if typed without checksum",
                  {Erase(kSet.line1, 63), kSet.line2},
                  EOutcome::Ambiguous,
                  1,
                  "line 1 is ambiguous: ' 499' in columns 65-68 and the checksum digit 1, or "
                  "'4991' and no checksum digit"},
        SLeftCase{"every blank of line 1 gone: the ephemeris type or the element set number",
                  {Without(kSet.line1, ' '), kSet.line2},
                  EOutcome::Ambiguous,
                  1,
                  "line 1 is ambiguous: '  0' or '0  ' in columns 63-65"}),
    [](const auto& param) { return TestName(param.param.name); });

// Whatever the input, a realigned pair passes the rules and holds the input's non-blank
// characters in their order; a pair left alone comes back as it was.
TEST(Realign, KeepsEveryNonBlankCharacterAndLeavesWhatItCannotMend) {
    const std::vector<SSet> sets = tledamage::ValidSets(ORVANTA_TLE_DATA);
    ASSERT_FALSE(sets.empty());
    std::mt19937 random(7);
    int realigned = 0;
    for (size_t i = 0; i < sets.size(); i += 13) {
        SSet damaged = sets[i];
        // Several edits: blanks lost, added and turned into tabs, now and then a character.
        for (int edit = 0; edit < 4; ++edit) {
            std::string& line = random() % 2 == 0 ? damaged.line1 : damaged.line2;
            const size_t at = random() % line.size();
            switch (random() % 4) {
            case 0:
                if (line[at] == ' ') {
                    line.erase(at, 1);
                }
                break;
            case 1:
                line.insert(at, 1, ' ');
                break;
            case 2:
                if (line[at] == ' ') {
                    line[at] = '\t';
                }
                break;
            default:
                if (random() % 8 == 0) {
                    line[at] = static_cast<char>('0' + random() % 10);
                }
                break;
            }
        }
        const SResult r = Realign(damaged.line1, damaged.line2, kTestNames);
        if (!r.IsRealigned()) {
            EXPECT_EQ(r.line1, damaged.line1);
            EXPECT_EQ(r.line2, damaged.line2);
            EXPECT_EQ(r.reason.empty(), r.outcome == EOutcome::AlreadyValid);
            continue;
        }
        ++realigned;
        const auto blanksOut = [](std::string s) {
            std::erase_if(s, [](char c) { return c == ' ' || c == '\t'; });
            return s;
        };
        EXPECT_EQ(blanksOut(r.line1), blanksOut(damaged.line1));
        EXPECT_EQ(blanksOut(r.line2), blanksOut(damaged.line2));
        // Realigned again, the lines stay; a pair realigned by the rules is valid.
        const SResult again = Realign(r.line1, r.line2, kTestNames);
        EXPECT_EQ(again.line1, r.line1);
        EXPECT_EQ(again.line2, r.line2);
        if (r.outcome == EOutcome::Realigned) {
            EXPECT_EQ(again.outcome, EOutcome::AlreadyValid);
        }
    }
    EXPECT_GT(realigned, 1000);
}

// The measured promise, on a fixed seed: each kind of damage on every valid set of the real
// data comes back byte for byte at least 95 times in 100 (the held-out kinds, their own
// shares), and never as another valid pair. (One careless edit in twenty takes a blank from
// the pad of a last number: those lines read the same as lines typed without their checksum
// digits, and are left.)
TEST(Realign, RestoresRealSetsFromEachKindOfDamage) {
    const std::vector<SSet> sets = tledamage::ValidSets(ORVANTA_TLE_DATA);
    ASSERT_GT(sets.size(), 40000U);
    std::vector<tledamage::SHeldOut> kinds;
    for (const tledamage::EDamage damage : tledamage::kDamages) {
        kinds.push_back({damage, 95});
    }
    kinds.insert(kinds.end(), std::begin(tledamage::kHeldOut), std::end(tledamage::kHeldOut));
    for (const tledamage::SHeldOut& kind : kinds) {
        const tledamage::STally t = tledamage::Measure(sets, kind.damage, 1);
        EXPECT_EQ(t.different, 0) << tledamage::Name(kind.damage);
        for (const SSet& s : t.differentExamples) {
            ADD_FAILURE() << s.line1 << "\n" << s.line2;
        }
        EXPECT_GE(t.restored, t.sets * kind.restored / 100) << tledamage::Name(kind.damage);
    }
}

// Where a checksum digit is missing, the repairs in each order: the realign followed by the
// checksum repair gives back its share, and no order ever gives another valid pair. (Every
// eighth set: the sanitizers' build runs this too; realign_damage measures every set.)
TEST(Realign, ChainedWithTheChecksumRepairNeverGivesAnotherSet) {
    const std::vector<SSet> sets = tledamage::ValidSets(ORVANTA_TLE_DATA);
    for (const tledamage::SHeldOut& kind : tledamage::kDigitReadings) {
        for (const tledamage::EChain chain : tledamage::kChains) {
            const tledamage::STally t = tledamage::Measure(sets, kind.damage, 1, 8, chain);
            EXPECT_EQ(t.different, 0)
                << tledamage::Name(kind.damage) << ", " << tledamage::Name(chain);
            for (const SSet& s : t.differentExamples) {
                ADD_FAILURE() << s.line1 << "\n" << s.line2;
            }
            if (chain == tledamage::EChain::RealignThenSums) {
                EXPECT_GE(t.restored, t.sets * kind.restored / 100) << tledamage::Name(kind.damage);
            }
        }
    }
}

} // namespace
