#pragma once

#include "rules/tlechecker.h"
#include "rules/tlelines.h"
#include "rules/tlerealign.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The damage that text suffers on its way to the user, made on real sets, and what the
// realign repair makes of it. Shared by the realign test and the measurement tool.
namespace tledamage {

struct SSet {
    std::string line1;
    std::string line2;
    bool operator==(const SSet&) const = default;
};

// Every pair of lines ("1 ..." followed by "2 ...") of the files under folder that the rules
// pass, in the order of the sorted file names.
inline std::vector<SSet> ValidSets(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    const CTleChecker checker;
    std::vector<SSet> sets;
    for (const auto& file : files) {
        const std::vector<std::string> lines = tletest::FileLines(file.string());
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const std::string& a = lines[i];
            const std::string& b = lines[i + 1];
            if (a.size() != 69 || b.size() != 69 || a.rfind("1 ", 0) != 0 ||
                b.rfind("2 ", 0) != 0) {
                continue;
            }
            if (checker.CheckTle(tletest::Buffer(a).data(), tletest::Buffer(b).data())) {
                sets.push_back({a, b});
                ++i;
            }
        }
    }
    return sets;
}

enum class EDamage {
    WebPage,      // every run of blanks of both lines becomes one blank
    CarelessEdit, // one blank removed from, or one blank added to, one line at a random place
    PastedTab,    // one run of blanks of one line becomes a tab
    // Held out: kinds the realign was not tuned on.
    WebPageAndLostBlank, // a web page's collapse, then one blank of one line lost
    TwoAddedBlanks,      // two blanks added to the pair at random places
    EveryRunATab,        // every run of blanks of both lines becomes one tab
    ColumnTwo,           // column 2 of one line: its blank lost, or a tab or a no-break space
};
inline constexpr EDamage kDamages[] = {EDamage::WebPage, EDamage::CarelessEdit, EDamage::PastedTab};

// A held-out kind and the share of sets it must give back byte for byte, in percent.
struct SHeldOut {
    EDamage damage;
    double restored;
};
inline constexpr SHeldOut kHeldOut[] = {
    {EDamage::WebPageAndLostBlank, 90},
    {EDamage::TwoAddedBlanks, 95},
    {EDamage::EveryRunATab, 90},
    {EDamage::ColumnTwo, 99},
};

inline const char* Name(EDamage damage) {
    switch (damage) {
    case EDamage::WebPage:
        return "web page (blanks collapsed)";
    case EDamage::CarelessEdit:
        return "careless edit (one blank lost or added)";
    case EDamage::PastedTab:
        return "pasted tab (a run of blanks as a tab)";
    case EDamage::WebPageAndLostBlank:
        return "web page, then one blank lost";
    case EDamage::TwoAddedBlanks:
        return "two blanks added";
    case EDamage::EveryRunATab:
        return "every run of blanks a tab";
    case EDamage::ColumnTwo:
        return "column 2 lost, a tab or a no-break space";
    }
    return "";
}

// Makes damage from a seed, the same on every machine: the engine's numbers are fixed by the
// standard, and the draws below use nothing else.
class CDamager {
public:
    explicit CDamager(std::uint32_t seed) : m_random(seed) {}

    SSet Apply(EDamage damage, SSet set) {
        switch (damage) {
        case EDamage::WebPage:
            Collapse(set.line1);
            Collapse(set.line2);
            return set;
        case EDamage::WebPageAndLostBlank:
            Collapse(set.line1);
            Collapse(set.line2);
            LoseBlank(Draw(2) == 0 ? set.line1 : set.line2);
            return set;
        case EDamage::TwoAddedBlanks:
            for (int k = 0; k < 2; ++k) {
                std::string& line = Draw(2) == 0 ? set.line1 : set.line2;
                line.insert(Draw(line.size() + 1), 1, ' ');
            }
            return set;
        case EDamage::EveryRunATab:
            Collapse(set.line1, '\t');
            Collapse(set.line2, '\t');
            return set;
        case EDamage::ColumnTwo: {
            std::string& line = Draw(2) == 0 ? set.line1 : set.line2;
            const size_t how = Draw(3);
            if (how == 0) {
                line.erase(1, 1);
            } else {
                line[1] = how == 1 ? '\t' : '\xA0';
            }
            return set;
        }
        default:
            break;
        }
        std::string& line = Draw(2) == 0 ? set.line1 : set.line2;
        if (damage == EDamage::PastedTab) {
            const std::vector<size_t> runs = RunStarts(line);
            const size_t at = runs[Draw(runs.size())];
            const size_t end = line.find_first_not_of(' ', at);
            line.replace(at, end - at, 1, '\t');
        } else if (Draw(2) == 0) {
            LoseBlank(line);
        } else {
            line.insert(Draw(line.size() + 1), 1, ' ');
        }
        return set;
    }

private:
    size_t Draw(size_t n) { return m_random() % n; }

    void LoseBlank(std::string& line) {
        std::vector<size_t> blanks;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == ' ') {
                blanks.push_back(i);
            }
        }
        if (!blanks.empty()) {
            line.erase(blanks[Draw(blanks.size())], 1);
        }
    }

    // Every run of blanks as one blank (or one tab).
    static void Collapse(std::string& line, char blank = ' ') {
        line.erase(std::unique(line.begin(), line.end(),
                               [](char a, char b) { return a == ' ' && b == ' '; }),
                   line.end());
        std::replace(line.begin(), line.end(), ' ', blank);
    }
    static std::vector<size_t> RunStarts(const std::string& line) {
        std::vector<size_t> starts;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == ' ' && (i == 0 || line[i - 1] != ' ')) {
                starts.push_back(i);
            }
        }
        return starts;
    }

    std::mt19937 m_random;
};

// What the realign made of the damaged sets of one kind.
struct STally {
    int sets = 0;
    int restored = 0;  // the original bytes came back
    int left = 0;      // left as they were, with a reason
    int passing = 0;   // the damage left a pair that the rules pass: nothing to realign
    int different = 0; // a pair that passes the rules but differs from the original
    std::vector<SSet> differentExamples;
    std::vector<std::string> leftExamples; // the damaged lines and the reason
};

inline STally Measure(const std::vector<SSet>& sets, EDamage damage, std::uint32_t seed,
                      size_t stride = 1) {
    CDamager damager(seed);
    STally tally;
    for (size_t i = 0; i < sets.size(); i += stride) {
        const SSet& original = sets[i];
        const SSet damaged = damager.Apply(damage, original);
        const tlerealign::SResult result = tlerealign::Realign(damaged.line1, damaged.line2);
        ++tally.sets;
        const SSet repaired{result.line1, result.line2};
        if (repaired == original) {
            ++tally.restored;
        } else if (result.outcome == tlerealign::EOutcome::Realigned) {
            ++tally.different;
            if (tally.differentExamples.size() < 5) {
                tally.differentExamples.push_back(damaged);
            }
        } else if (result.outcome == tlerealign::EOutcome::AlreadyValid) {
            ++tally.passing;
        } else {
            ++tally.left;
            if (tally.leftExamples.size() < 5) {
                tally.leftExamples.push_back(damaged.line1 + "\n    " + damaged.line2 + "\n    " +
                                             result.reason);
            }
        }
    }
    return tally;
}

} // namespace tledamage
