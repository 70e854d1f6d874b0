// One table of cases, two lines -> the cells marked and their kinds, through every reader of
// the rules model: the dialog's debug grid (recorded), orvanta-check's terminal grid and its
// JSON. Then the invariant on real and broken sets: a pair is INVALID exactly when the debug
// grid draws at least one error mark.
#include "display/tlegraphic.h"

#include "check/checktext.h"
#include "recording.h"
#include "rules/realsets.h"
#include "rules/tlelines.h"
#include "testname.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace displaytest;

namespace {

using tletest::kIss1;
using tletest::kIss2;
using tletest::Put;
using tletest::Sum;

// A marked cell: line, column (from 1), its mark; a note passes the verdict.
struct SCell {
    int line;
    int column;
    EMark mark;
    // Table entries written as {line, column, mark} leave this false and count as error marks.
    // Only cells with note set are left out of the expected JSON errors and out of the verdict.
    bool note = false;
    // The defaulted <=> compares line, then column, then mark, then note. Sorting a Cells list
    // therefore orders it by line and column first, which is why each reader's cells are sorted
    // before they are compared.
    friend auto operator<=>(const SCell&, const SCell&) = default;
};
using Cells = std::vector<SCell>;

// Builds one cell per column from first to last inclusive, all on one line with one mark and no
// note. For example, Run(2, 27, 29, EMark::Field) gives columns 27, 28 and 29. When first > last
// the result is empty.
Cells Run(int line, int first, int last, EMark mark) {
    Cells cells;
    for (int column = first; column <= last; ++column) {
        cells.push_back({line, column, mark});
    }
    return cells;
}
// Takes the left list by value and appends the right one, so a table row can be written as
// Run(...) + Cells{...}. Duplicates are kept, not merged.
Cells operator+(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One table row: a label that also names the test, the two lines fed to every reader, and the
// cells every reader must report, in any order.
struct SMarksCase {
    const char* what;
    std::string line1;
    std::string line2;
    Cells cells;
};
// Makes a failing case print its label instead of its lines.
void PrintTo(const SMarksCase& param, std::ostream* os) {
    *os << param.what;
}

// The colour pairs of both grids and the marks they stand for; the blue on yellow of an
// exponent sign (line 1) and of a point of line 2 tell apart by their line.
EMark MarkOfPair(const Pair& pair, int line) {
    // kPointFault2 has the same colours as kMinusFault, so it is not listed here. That shared pair
    // is caught before the loop and told apart by line.
    const std::pair<Pair, EMark> pairs[] = {
        {kBlankFault, EMark::Blank},
        {kPointFault1, EMark::Point1},
        {kChecksumFault, EMark::Checksum},
        {kFieldFault, EMark::Field},
        {kNormal, EMark::None},
    };
    if (pair == kMinusFault) {
        return line == 1 ? EMark::Sign : EMark::Point2;
    }
    for (const auto& [p, mark] : pairs) {
        if (p == pair) {
            return mark;
        }
    }
    // An unknown pair fails the test but still yields None, so the scan goes on and reports the
    // rest of the grid.
    ADD_FAILURE() << "a pair of no mark";
    return EMark::None;
}

// Keys are the escape's parameter text, foreground then background, for the same marks as
// MarkOfPair. For example, 97;45 is white on magenta, the field mark.
EMark MarkOfAnsi(const std::string& code, int line) {
    const std::map<std::string, EMark> codes = {{"30;107", EMark::None},
                                                {"91;103", EMark::Blank},
                                                {"92;103", EMark::Point1},
                                                {"97;40", EMark::Checksum},
                                                {"97;45", EMark::Field}};
    if (code == "94;103") {
        return line == 1 ? EMark::Sign : EMark::Point2;
    }
    const auto it = codes.find(code);
    // An unknown code fails the test with the code printed. The end iterator is checked before any
    // dereference.
    EXPECT_NE(it, codes.end()) << code;
    return it == codes.end() ? EMark::None : it->second;
}

// A marked cell that stands for a note: the blank pair on a byte from 0x80 up, except in
// column 2, where only a space passes.
bool IsNote(const std::string& line, int index, EMark mark) {
    // index counts from 0, so index != 1 excludes column 2. The size check keeps a short line's
    // missing columns from reading past the string, so those columns are never notes. The cast to
    // unsigned char stops a signed char from putting 0xA0 below 0x80.
    return mark == EMark::Blank && index != 1 && index < static_cast<int>(line.size()) &&
           static_cast<unsigned char>(line[static_cast<size_t>(index)]) >= 0x80;
}

void PrintTo(const SCell& cell, std::ostream* os) {
    *os << cell.line << ":" << cell.column << " mark " << static_cast<int>(cell.mark)
        << (cell.note ? " note" : "");
}

// Paints the debug view on a recording surface and reads back the colour pair of each of the 69
// cells of both rows. Each pair goes through MarkOfPair, and cells in the normal pair are dropped.
Cells DebugGridCells(const std::string& line1, const std::string& line2) {
    CTleGraphic graphic;
    graphic.SetLines(line1.c_str(), line2.c_str());
    CRecordingDC dc;
    graphic.DrawDebug(&dc, CRect(0, 0, 690, 80));
    const auto texts = TextOuts(dc);
    Cells cells;
    for (int line = 1; line <= 2; ++line) {
        for (int i = 0; i < 69; ++i) {
            // Cell finds a row's i-th cell by skipping the ruler's numbers, relying on the
            // painter's order of TextOut calls.
            const CRecordedOp& cell = Cell(texts, static_cast<Row>(line), i);
            const EMark mark = MarkOfPair(PairOf(cell), line);
            if (mark != EMark::None) {
                // The column is reported from 1, while IsNote takes the 0-based index into that
                // line's string.
                cells.push_back({line, i + 1, mark, IsNote(line == 1 ? line1 : line2, i, mark)});
            }
        }
    }
    return cells;
}

// orvanta-check's coloured grid: each escape sequence sets the pair of the cells after it.
Cells TerminalGridCells(const std::string& line1, const std::string& line2) {
    const std::vector<std::string> rows = checktest::ColouredGridRows(line1, line2);
    Cells cells;
    for (size_t r = 0; r < rows.size() && r < 2; ++r) {
        const int line = static_cast<int>(r) + 1;
        std::string code;
        // code starts empty on each row. A character before any escape would therefore reach
        // MarkOfAnsi with an empty code and fail the test.
        int column = 0;
        const std::string& row = rows[r];
        // Stops after 69 counted characters, so anything drawn past column 69 is ignored.
        for (size_t i = 0; i < row.size() && column < 69; ++i) {
            if (row[i] == '\x1b') {
                // Takes the text between the two bytes ESC and '[' and the closing 'm'; for
                // example, ESC[97;45m gives 97;45. i jumps to the 'm', and the loop's ++i steps
                // past it.
                const size_t end = row.find('m', i);
                code = row.substr(i + 2, end - i - 2);
                i = end;
                continue;
            }
            // Every byte outside an escape counts as one column and takes the pair of the last
            // escape.
            ++column;
            const EMark mark = MarkOfAnsi(code, line);
            if (mark != EMark::None) {
                cells.push_back(
                    {line, column, mark, IsNote(line == 1 ? line1 : line2, column - 1, mark)});
            }
        }
    }
    return cells;
}

// The cells that orvanta-check's JSON faults cover with an error, and the verdict.
std::pair<std::vector<std::pair<int, int>>, bool> JsonErrorCells(const std::string& line1,
                                                                 const std::string& line2) {
    // Both lines go in as one text, each ended by a newline, and only the first line of the output
    // is parsed as JSON.
    const std::string out =
        checktest::Report(line1 + "\n" + line2 + "\n", CTleReport::EFormat::Json);
    const auto set = nlohmann::json::parse(out.substr(0, out.find('\n')));
    std::vector<std::pair<int, int>> cells;
    for (const auto& f : set["faults"]) {
        // Only errors must match; faults of any other severity are skipped.
        if (f["severity"] != "error") {
            continue;
        }
        // Both ends are clipped to 69, so a fault that reaches past the grid covers only cells the
        // grids show.
        const int first = std::min(f["column"].get<int>(), 69);
        const int last = std::min(f["last_column"].get<int>(), 69);
        for (int line = 1; line <= 2; ++line) {
            // A catalog-number fault is spread over both lines whatever its line field says. This
            // is why the mismatch case expects columns 3 to 7 on each line.
            if (line != f["line"].get<int>() && f["kind"] != "catalog-number") {
                continue;
            }
            for (int column = first; column <= last; ++column) {
                cells.emplace_back(line, column);
            }
        }
    }
    // Sorting then erasing duplicates leaves each (line, column) once, even when several faults
    // cover it. The result is in line-then-column order.
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return {cells, set["valid"].get<bool>()};
}

class MarksTable : public testing::TestWithParam<SMarksCase> {};

// All three readers get the same two lines. The grids are compared on marks and note flags, while
// the JSON is compared on the positions of non-note cells only.
TEST_P(MarksTable, EveryGridAndTheJsonMarkTheSameCells) {
    const SMarksCase& c = GetParam();
    Cells want = c.cells;
    std::sort(want.begin(), want.end());
    Cells debug = DebugGridCells(c.line1, c.line2);
    Cells terminal = TerminalGridCells(c.line1, c.line2);
    std::sort(debug.begin(), debug.end());
    std::sort(terminal.begin(), terminal.end());
    EXPECT_EQ(debug, want) << "debug grid";
    EXPECT_EQ(terminal, want) << "terminal grid";

    std::vector<std::pair<int, int>> errors;
    // want is already sorted, so errors come out in line-then-column order, the order
    // JsonErrorCells returns.
    for (const SCell& cell : want) {
        if (!cell.note) {
            errors.emplace_back(cell.line, cell.column);
        }
    }
    const auto [json, valid] = JsonErrorCells(c.line1, c.line2);
    EXPECT_EQ(json, errors) << "JSON";
    // A set whose only expected cells are notes must still be valid, as in the no-break-space
    // case.
    EXPECT_EQ(valid, errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarksTable,
    testing::Values(SMarksCase{"a right set", kIss1, kIss2, {}},
                    SMarksCase{"no-break spaces at blanks are notes",
                               tletest::kAo91Line1,
                               tletest::kAo91Line2,
                               {{1, 33, EMark::Blank, true},
                                {1, 44, EMark::Blank, true},
                                {1, 53, EMark::Blank, true},
                                {1, 64, EMark::Blank, true},
                                {2, 8, EMark::Blank, true},
                                {2, 34, EMark::Blank, true}}},
                    SMarksCase{"letters O for zeros in the epoch and the eccentricity",
                               Put(kIss1, 22, "O"), Put(kIss2, 26, "OOO"),
                               Cells{{1, 23, EMark::Field}} + Run(2, 27, 29, EMark::Field)},
                    SMarksCase{"each fixed position in the pair of its kind",
                               Put(Put(Put(kIss1, 8, "A"), 23, ","), 50, " "),
                               Put(kIss2, 11, "5"),
                               {{1, 9, EMark::Blank},
                                {1, 24, EMark::Point1},
                                {1, 51, EMark::Sign},
                                {2, 12, EMark::Point2},
                                {2, 69, EMark::Checksum}}},
                    SMarksCase{"a short line on its missing columns", kIss1.substr(0, 60), kIss2,
                               Run(1, 61, 61, EMark::Field) + Cells{{1, 62, EMark::Blank}} +
                                   Cells{{1, 63, EMark::Field}} + Cells{{1, 64, EMark::Blank}} +
                                   Run(1, 65, 68, EMark::Field) + Cells{{1, 69, EMark::Checksum}}},
                    SMarksCase{
                        "a long line at column 69", kIss1, kIss2 + "  ", {{2, 69, EMark::Field}}},
                    SMarksCase{"a catalog mismatch on both lines", Sum(Put(kIss1, 2, "A0001")),
                               Sum(Put(kIss2, 2, "B0001")),
                               Run(1, 3, 7, EMark::Field) + Run(2, 3, 7, EMark::Field)},
                    SMarksCase{"values out of range on their fields", Sum(Put(kIss1, 20, "367")),
                               Sum(Put(kIss2, 8, "181.0000")),
                               Run(1, 21, 23, EMark::Field) + Run(2, 9, 11, EMark::Field) +
                                   Cells{{2, 12, EMark::Field}} + Run(2, 13, 16, EMark::Field)},
                    SMarksCase{"an l for a one and a blank inside a number",
                               Sum(Put(kIss1, 56, " ")),
                               Sum(Put(kIss2, 35, "l")),
                               {{1, 57, EMark::Field}, {2, 36, EMark::Field}}}),
    [](const auto& p) { return TestName(p.param.what); });

// Drawn, not taken from the model: an error mark is any marked cell but a note.
bool DrawsAnErrorMark(const std::string& line1, const std::string& line2) {
    // Returns at the first non-note cell. A pair showing only notes, or nothing, draws no error
    // mark.
    for (const SCell& cell : DebugGridCells(line1, line2)) {
        if (!cell.note) {
            return true;
        }
    }
    return false;
}

TEST(MarksInvariant, InvalidExactlyWhenALineIsEmptyOrTheDebugGridDrawsAnErrorMark) {
    const std::vector<tletest::SRealPair> pairs = tletest::RealPairs();
    ASSERT_FALSE(pairs.empty());
    const CTleChecker checker;
    // The 21 bytes a line can be broken with, including a tab and 0xA0. The explicit length keeps
    // every byte.
    const std::string bytes = std::string(" 0123456789.-+AOlx\t\xA0", 21);
    std::uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so the same sets are broken the same way
    // on every run. Shifting by 8 drops the low bits before the modulo.
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int checked = 0;
    const auto check = [&](const std::string& l1, const std::string& l2) {
        const auto b1 = tletest::Buffer(l1);
        const auto b2 = tletest::Buffer(l2);
        const bool valid = checker.CheckTle(b1.data(), b2.data());
        // An empty line is nothing typed yet: invalid, though its row shows no mark.
        const bool bNotTypedYet = b1[0] == '\0' || b2[0] == '\0';
        // Both directions are checked: a drawn error mark or an empty line must mean invalid, and
        // invalid must come with one of them. A failed ASSERT here leaves only the lambda, and
        // that call is not counted.
        ASSERT_EQ(DrawsAnErrorMark(std::string(b1.data()), std::string(b2.data())) || bNotTypedYet,
                  !valid)
            << l1 << "\n"
            << l2;
        ++checked;
    };
    for (size_t k = 0; k < pairs.size(); ++k) {
        const auto& p = pairs[k];
        // Every set the rules reject, one in 40 of the others, and each of those broken once.
        const auto b1 = tletest::Buffer(p.line1);
        const auto b2 = tletest::Buffer(p.line2);
        // A set the checker accepts is kept only when its index is a multiple of 40. Every
        // rejected set is kept.
        if (checker.CheckTle(b1.data(), b2.data()) && k % 40 != 0) {
            continue;
        }
        check(p.line1, p.line2);
        std::string l1 = p.line1;
        std::string l2 = p.line2;
        // Each next call advances the seed, so the order of these calls decides which line and
        // which break each kept set gets.
        std::string& target = next(2) == 0 ? l1 : l2;
        if (next(3) == 0) {
            // One time in three, the line is cut to between 0 and 71 bytes. This can empty it or
            // leave it shorter than 69. Otherwise one byte at a random position is replaced, and
            // an empty line is left alone.
            target.resize(next(72));
        } else if (!target.empty()) {
            target[next(static_cast<std::uint32_t>(target.size()))] = bytes[next(21)];
        }
        check(l1, l2);
    }
    // Each kept set is checked twice, so this needs more than 1000 kept sets to pass.
    EXPECT_GT(checked, 2000);
}

} // namespace
