// On every set of the real files, orvanta-check's verdict, checksum digits and date are the
// rules library's, and neither the quick path nor the cutting into blocks changes anything.
#include "check/tlefastpath.h"
#include "checktext.h"
#include "rules/realsets.h"
#include "rules/tlechecker.h"
#include "rules/tlefields.h"
#include "rules/tlelines.h"
#include "testname.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using SReferenceSet = tletest::SRealPair;

using tlefastpath::EKernel;
using tletest::Buffer;

// The quick test's kernels this processor runs.
std::vector<EKernel> Kernels() {
    std::vector<EKernel> kernels = {EKernel::Scalar};
    if (tlefastpath::HasAvx2()) {
        kernels.push_back(EKernel::Avx2);
    }
    return kernels;
}

// The quick verdict, the same from every kernel (a disagreement fails the test).
bool Quick(const char* line1, const char* line2) {
    const bool scalar = tlefastpath::IsCleanValidPairScalar(line1, line2);
    for (const EKernel kernel : Kernels()) {
        EXPECT_EQ(tlefastpath::IsCleanValidPairWith(kernel, line1, line2), scalar)
            << "kernel " << static_cast<int>(kernel);
    }
    return scalar;
}

class EveryRealSet : public testing::TestWithParam<const char*> {};

TEST_P(EveryRealSet, HasTheRulesVerdictDigitsAndDate) {
    const std::string text = checktest::ReadFile(checktest::DataPath(GetParam()));
    ASSERT_FALSE(text.empty());
    const std::vector<SReferenceSet> reference = tletest::PairsOf(text);

    std::vector<nlohmann::json> sets;
    std::istringstream json(checktest::Report(text, CTleReport::EFormat::Json));
    for (std::string line; std::getline(json, line);) {
        auto object = nlohmann::json::parse(line);
        if (object["type"] == "set") {
            sets.push_back(std::move(object));
        }
    }
    ASSERT_EQ(sets.size(), reference.size());

    const CTleChecker checker;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        const auto b1 = Buffer(reference[k].line1);
        const auto b2 = Buffer(reference[k].line2);
        int code1 = -1;
        int code2 = -1;
        checker.CheckSum(b1.data(), &code1);
        checker.CheckSum(b2.data(), &code2);
        CString date;
        checker.GetTleDate(b1.data(), date);

        const auto& set = sets[k];
        SCOPED_TRACE("line " + std::to_string(reference[k].number));
        EXPECT_EQ(set["line1"], reference[k].number);
        EXPECT_EQ(set["valid"], checker.CheckTle(b1.data(), b2.data()));
        EXPECT_EQ(set["checksums"][0].is_null() ? -1 : set["checksums"][0].get<int>(), code1);
        EXPECT_EQ(set["checksums"][1].is_null() ? -1 : set["checksums"][1].get<int>(), code2);
        EXPECT_EQ(set["date"], date.str());

        // For lines of 69, the quick path may only say "valid" where the rules do, vector and
        // scalar alike.
        if (reference[k].line1.size() == 69 && reference[k].line2.size() == 69) {
            if (Quick(b1.data(), b2.data())) {
                EXPECT_TRUE(checker.CheckTle(b1.data(), b2.data()));
            }
        }
    }
}

// Broken in every column, the quick path's vector and scalar forms agree, and neither calls
// valid what the rules reject.
TEST_P(EveryRealSet, QuickPathHoldsToTheRulesOnBrokenSets) {
    const std::string text = checktest::ReadFile(checktest::DataPath(GetParam()));
    const std::vector<SReferenceSet> reference = tletest::PairsOf(text);
    const CTleChecker checker;
    const char bytes[] = {' ', '0', '9', '.', '-', '+', 'A', 'I', 'O', 'a', '\xA0', '\t'};
    for (std::size_t k = 0; k < reference.size(); k += 97) {
        const auto& set = reference[k];
        if (set.line1.size() != 69 || set.line2.size() != 69) {
            continue;
        }
        for (int line = 0; line < 2; ++line) {
            for (std::size_t i = 0; i < 69; ++i) {
                for (const char c : bytes) {
                    auto b1 = Buffer(set.line1);
                    auto b2 = Buffer(set.line2);
                    (line == 0 ? b1 : b2)[i] = c;
                    SCOPED_TRACE("line " + std::to_string(line + 1) + " index " +
                                 std::to_string(i) + " byte " + std::to_string(int(c)));
                    if (Quick(b1.data(), b2.data())) {
                        ASSERT_TRUE(checker.CheckTle(b1.data(), b2.data()))
                            << "line " << line + 1 << " index " << i << " byte " << int(c);
                    }
                }
            }
        }
    }
}

// A value as a field's columns hold it: digits right-aligned, the point in its column, and
// the lead either zeros or blanks.
std::string Laid(const tlefields::SValueRule& r, long long value, bool blankLead) {
    std::string text(static_cast<size_t>(r.last - r.first + 1), '0');
    for (int c = r.last; c >= r.first; --c) {
        char& b = text[static_cast<size_t>(c - r.first)];
        if (tlefields::CellAt(r.line, c - 1) == tlefields::ECell::Point) {
            b = '.';
        } else {
            b = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    }
    for (size_t k = 0; blankLead && k + 1 < text.size() && text[k] == '0'; ++k) {
        if (tlefields::CellAt(r.line, r.first - 1 + static_cast<int>(k)) !=
            tlefields::ECell::Lead) {
            break;
        }
        text[k] = ' ';
    }
    return text;
}

struct SCase {
    int line;
    std::size_t index;
    std::string text;
    bool rulesOnly = false; // valid, but a form the quick test leaves to the rules
};

// Each limit of every value rule, one below and one above, with zeros and with blanks
// leading; and a few forms no limit gives.
std::vector<SCase> ValueCases() {
    std::vector<SCase> cases;
    for (const tlefields::SValueRule& r : tlefields::kValueRules) {
        std::vector<long long> values = {r.least - 1, r.least, r.least + 1};
        if (r.most != tlefields::kNoMost) {
            values.insert(values.end(), {r.most - 1, r.most, r.most + 1});
        }
        for (const long long v : values) {
            for (const bool blankLead : {false, true}) {
                const std::string text = Laid(r, v, blankLead);
                if (v >= 0 && text.size() == static_cast<size_t>(r.last - r.first + 1)) {
                    cases.push_back({r.line, static_cast<std::size_t>(r.first - 1), text});
                }
            }
        }
    }
    const SCase forms[] = {
        {1, 20, "099"},
        {1, 20, "400"},
        {2, 8, "190.0000"},
        {2, 8, "   .1234"},
        {2, 34, "400.0000"},
        {2, 43, " 99.9999"},
        {2, 52, "10.00000000"},
        // Day 366 of a leap year: the quick test takes every year as a common one.
        {1, 18, "24366", true},
    };
    cases.insert(cases.end(), std::begin(forms), std::end(forms));
    return cases;
}

// At the limits of the field values and with a blank after a digit in a run of leading
// blanks, the quick path says what the rules say, every kernel alike: each set differs
// from a valid one in that field alone, its checksums put right.
TEST(QuickPath, TakesFieldLimitsAndLeadingBlanksAsTheRules) {
    std::vector<SCase> cases = ValueCases();
    const SCase runs[] = {
        // Runs of leading blanks: a blank after a digit, at each load of a line.
        {1, 64, "9 99"},     {1, 64, "  99"},     {1, 64, "999 "},        {2, 8, "5 1.6337"},
        {2, 17, "2 7.5746"}, {2, 34, "1 4.7080"}, {2, 52, "1 .49496548"}, {2, 63, "5 901"},
        {2, 63, "  901"},    {2, 63, "5690 "},
    };
    cases.insert(cases.end(), std::begin(runs), std::end(runs));
    const CTleChecker checker;
    int valid = 0;
    for (const SCase& c : cases) {
        const std::string text1 = tletest::Sum(
            c.line == 1 ? tletest::Put(tletest::kIss1, c.index, c.text) : tletest::kIss1);
        const std::string text2 = tletest::Sum(
            c.line == 2 ? tletest::Put(tletest::kIss2, c.index, c.text) : tletest::kIss2);
        const auto b1 = Buffer(text1);
        const auto b2 = Buffer(text2);
        const bool rules = checker.CheckTle(b1.data(), b2.data());
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + (c.line == 1 ? text1 : text2));
        EXPECT_EQ(Quick(b1.data(), b2.data()), rules && !c.rulesOnly);
        EXPECT_TRUE(rules || !c.rulesOnly);
        valid += rules ? 1 : 0;
    }
    // Both verdicts are among the cases.
    EXPECT_GT(valid, 10);
    EXPECT_LT(valid, static_cast<int>(cases.size()) - 10);
}

// Cut into small blocks at set boundaries, as the threads get them, a file reads the same.
TEST_P(EveryRealSet, ReadsTheSameInBlocks) {
    const std::string text = checktest::ReadFile(checktest::DataPath(GetParam()));
    CTleScanner scanner;
    SScanResult whole;
    scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::All, whole);

    std::vector<std::uint64_t> wholeLines;
    for (const SScanEntry& e : whole.entries) {
        wholeLines.push_back(e.line1.index);
    }
    STotals totals;
    std::vector<std::uint64_t> blockLines;
    std::uint64_t base = 0;
    std::size_t at = 0;
    int blocks = 0;
    while (at < text.size()) {
        const std::size_t end = CTleScanner::FindBoundary(text.data(), text.size(), at + 1000);
        SScanResult part;
        scanner.Scan(text.data() + at, end - at, CTleScanner::EKeep::All, part);
        totals.Add(part);
        for (const SScanEntry& e : part.entries) {
            blockLines.push_back(base + e.line1.index);
        }
        base += part.lines;
        at = end;
        ++blocks;
    }
    EXPECT_GT(blocks, 2);
    EXPECT_EQ(totals.sets, whole.sets);
    EXPECT_EQ(totals.valid, whole.valid);
    EXPECT_EQ(totals.orphans, whole.orphans);
    EXPECT_EQ(totals.strays, whole.strays);
    EXPECT_EQ(base, whole.lines);
    EXPECT_EQ(blockLines, wholeLines);
}

INSTANTIATE_TEST_SUITE_P(Check, EveryRealSet, testing::ValuesIn(checktest::kDataFiles),
                         [](const auto& param) { return TestName(param.param); });

TEST(RealData, CountsOfTheWholeCollection) {
    STotals totals;
    CTleScanner scanner;
    for (const char* file : checktest::kDataFiles) {
        const std::string text = checktest::ReadFile(checktest::DataPath(file));
        SScanResult result;
        scanner.Scan(text.data(), text.size(), CTleScanner::EKeep::Problems, result);
        totals.Add(result);
    }
    EXPECT_EQ(totals.sets, 40783u);
    // Three sets whose launch piece is missing or stands apart from column 15 are valid,
    // with a warning.
    EXPECT_EQ(totals.valid, 40589u);
    EXPECT_EQ(totals.orphans, 0u);
    EXPECT_EQ(totals.strays, 21u);
}

} // namespace
