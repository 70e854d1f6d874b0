// Each repair changes only what it is for, over real sets with faults put in: the clean-up
// blanks and dashes, the checksum repair column 69, the fictive number the catalog columns
// and column 69, the realign the places of blanks. A set with a fault no repair is for stays
// invalid, whatever the repair.
#include "check/tlelinetext.h"
#include "checktext.h"
#include "rules/tlechecker.h"
#include "rules/tlefields.h"
#include "rules/tlelines.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using checktest::SRun;
using tletest::Lines;

std::string Decoded(const std::string& raw) {
    std::string scratch;
    return std::string(tlelinetext::Decode(raw, scratch));
}

// Where a line 1 is followed by its line 2: the index of line 1.
std::vector<std::size_t> SetStarts(const std::vector<std::string>& lines) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with("1 ") && lines[i + 1].starts_with("2 ")) {
            starts.push_back(i++);
        }
    }
    return starts;
}

void Replace(std::string& line, std::size_t column, const std::string& with) {
    line.replace(column, 1, with);
}

// A digit of the line changed: a fault only the checksum repairs could hide.
void Mistype(std::string& line, std::size_t column) {
    line[column] = line[column] == '9' ? '0' : static_cast<char>(line[column] + 1);
}

const std::string kNbsp = "\xC2\xA0";
const std::string kEnDash = "\xE2\x80\x93";
const std::string kMinus = "\xE2\x88\x92";
const std::string kThinSpace = "\xE2\x80\x89";

struct SMutated {
    std::string text;
    std::vector<bool> mistyped; // per set, in order
};

// Real sets, each given one of a few faults by its place in the file. Multi-byte
// characters go in from the right, so the columns before them keep their places.
SMutated Mutate() {
    const std::string text =
        checktest::ReadFile(checktest::DataPath("celestrak-2026/stations.tle")) +
        checktest::ReadFile(checktest::DataPath("celestrak-2026/weather.tle"));
    std::vector<std::string> lines = Lines(text);
    SMutated m;
    std::size_t k = 0;
    for (const std::size_t at : SetStarts(lines)) {
        std::string& l1 = lines[at];
        std::string& l2 = lines[at + 1];
        bool mistyped = false;
        switch (k++ % 7) {
        case 1: // a mistyped mean motion, and a blank lost
            Mistype(l2, 55);
            l2.erase(16, 1);
            mistyped = true;
            break;
        case 2: // dashes in the sign columns, and a mistyped mean motion
            Replace(l1, 53, l1[53] == '-' ? kEnDash : kMinus);
            Replace(l1, 44, kEnDash);
            Mistype(l2, 55);
            mistyped = true;
            break;
        case 3: // no-break spaces at fixed blanks, and a mistyped inclination
            Replace(l2, 16, kNbsp);
            Replace(l2, 7, kNbsp);
            Replace(l1, 8, kNbsp);
            Mistype(l2, 10);
            mistyped = true;
            break;
        case 4: // a thin space in the designator's pad and blanks at the end
            l1 += "  \t";
            Replace(l1, 16, kThinSpace);
            break;
        case 5: // a no-break space in a sign column
            Replace(l1, 33, kNbsp);
            break;
        case 6: // a blank lost between two fields
            l2.erase(16, 1);
            break;
        default:
            break;
        }
        m.mistyped.push_back(mistyped);
    }
    for (const std::string& line : lines) {
        m.text += line + "\r\n";
    }
    return m;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSignColumn(int number, std::size_t column) {
    return column < 69 &&
           tlefields::CellAt(number, static_cast<int>(column)) == tlefields::ECell::Sign;
}

// The blanks the realign reads: space, tab and no-break space.
std::string WithoutBlanks(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\xA0') {
            out += c;
        }
    }
    return out;
}

// Whether a changed character of element line `number` (decoded) is one the repair may
// write at that column.
using FAllowed = std::function<bool(int number, std::size_t column, char before, char after)>;

class RepairScope : public checktest::CProgramTest {
protected:
    // Repairs the mutated text with the options and holds every changed column of the
    // sets to allowed; blanks at line ends may go where trimmed is set. Returns the output.
    std::vector<std::string> Check(const SMutated& m, const std::string& options,
                                   const FAllowed& allowed, bool trimmed) {
        const SRun r = Run(options + " -", m.text);
        EXPECT_LE(r.status, 1) << options << r.err;
        const std::vector<std::string> in = Lines(m.text);
        const std::vector<std::string> out = Lines(r.out);
        EXPECT_EQ(out.size(), in.size()) << options;
        if (out.size() != in.size()) {
            return out;
        }
        std::size_t set = 0;
        for (const std::size_t at : SetStarts(in)) {
            for (int n = 1; n <= 2; ++n) {
                std::string before = Decoded(in[at + n - 1]);
                const std::string after = Decoded(out[at + n - 1]);
                if (trimmed) {
                    while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) {
                        before.pop_back();
                    }
                }
                // A repair that writes column 69 completes a line of 68 with it.
                const bool appended =
                    before.size() == 68 && after.size() == 69 && allowed(n, 68, '\0', after[68]);
                EXPECT_EQ(after.size(), appended ? 69 : before.size())
                    << options << ": " << in[at + n - 1];
                for (std::size_t c = 0; c < std::min(before.size(), after.size()); ++c) {
                    if (before[c] != after[c]) {
                        EXPECT_TRUE(allowed(n, c, before[c], after[c]))
                            << options << ": column " << c + 1 << " '" << before[c] << "' -> '"
                            << after[c] << "' in\n"
                            << in[at + n - 1] << "\n"
                            << out[at + n - 1];
                    }
                }
            }
            ++set;
        }
        return out;
    }

    // Sets with a mistyped digit stay invalid.
    static void StayInvalid(const SMutated& m, const std::vector<std::string>& out,
                            const std::string& options) {
        const std::vector<std::size_t> starts = SetStarts(out);
        ASSERT_EQ(starts.size(), m.mistyped.size()) << options;
        int invalid = 0;
        for (std::size_t s = 0; s < starts.size(); ++s) {
            if (m.mistyped[s]) {
                const bool valid = CTleChecker().CheckTle(Decoded(out[starts[s]]).c_str(),
                                                          Decoded(out[starts[s] + 1]).c_str());
                EXPECT_FALSE(valid) << options << ": set " << s << "\n" << out[starts[s]];
                ++invalid;
            }
        }
        EXPECT_GT(invalid, 20);
    }
};

TEST_F(RepairScope, EachRepairChangesOnlyWhatItIsFor) {
    const SMutated m = Mutate();

    // The clean-up: a character from 0x80 up becomes a blank where a blank belongs (never in
    // a sign column), a dash twin becomes '-'; digits and column 69 stay.
    const auto blanks = [](int number, std::size_t column, char before, char after) {
        const bool high = static_cast<unsigned char>(before) >= 0x80 || before == '?';
        const bool dash = before == '\x96' || before == '?';
        return column != 68 &&
               ((after == ' ' && high && !IsSignColumn(number, column)) || (after == '-' && dash));
    };
    StayInvalid(m, Check(m, "--fix-blanks", blanks, true), "--fix-blanks");

    const auto checksum = [](int, std::size_t column, char, char after) {
        return column == 68 && IsDigit(after);
    };
    Check(m, "--fix-checksums", checksum, false);

    const auto fictive = [](int, std::size_t column, char, char after) {
        return (column >= 2 && column <= 6) || (column == 68 && IsDigit(after));
    };
    Check(m, "--fictive-id 42", fictive, false);

    // The realign moves blanks: every other character stays, in its order.
    const SRun r = Run("--realign -", m.text);
    const std::vector<std::string> in = Lines(m.text);
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), in.size());
    int moved = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (out[i] != in[i]) {
            EXPECT_EQ(WithoutBlanks(Decoded(out[i])), WithoutBlanks(Decoded(in[i]))) << in[i];
            ++moved;
        }
    }
    EXPECT_GT(moved, 0);
    StayInvalid(m, out, "--realign");
}

} // namespace
