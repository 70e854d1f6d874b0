#pragma once

#include "rules/testnames.h"
#include "rules/tlelines.h"
#include "rules/tlemodel.h"
#include "rules/tlerealign.h"
#include "rules/tlerepair.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The damage that text suffers on its way to the user, made on real sets, and what the
// realign repair, alone and chained with the checksum repair, makes of it. Shared by the
// realign test and the measurement tool.
namespace tledamage {

struct SSet {
    std::string line1;
    std::string line2;
    bool operator==(const SSet&) const = default;
};

// Every pair of lines ("1 ..." followed by "2 ...") of the files under folder that the rules
// pass without a warning, in the order of the sorted file names. The realign writes a
// designator's launch piece from its first column, as strict readers want it: a set that
// holds it elsewhere (a warning) cannot come back byte for byte.

inline std::vector<SSet> ValidSets(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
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
            CTleModel model;
            model.Diagnose(a, b, CTleModel::EDepth::Verdict);
            const bool warned = std::any_of(model.begin(), model.end(), [](const STleFault& f) {
                return f.severity == ESeverity::Warning;
            });
            if (model.IsValid() && !warned) {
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
    // A line's last digit is data or the checksum: the two readings of a digit.
    LostBlankAndChecksum, // one blank and the checksum digit of one line lost: 67 characters
    NoChecksums,          // both lines typed without their checksum digits: 68 characters
    WebPageNoChecksums,   // both lines typed without their checksum digits, then collapsed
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
// The kinds where a line's last digit may be data or its checksum digit, and the share the
// realign followed by the checksum repair must give back.
inline constexpr SHeldOut kDigitReadings[] = {
    {EDamage::LostBlankAndChecksum, 85},
    {EDamage::NoChecksums, 75},
};
// Measured, not held to zero wrong sets: once a web page has made every pad one blank wide,
// only the checksum digit tells a last digit that is data from one that is the checksum,
// and a line typed without its digit passes one time in ten.
inline constexpr EDamage kChecksumAlone[] = {EDamage::WebPageNoChecksums};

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
    case EDamage::LostBlankAndChecksum:
        return "one blank and the checksum digit lost";
    case EDamage::NoChecksums:
        return "typed without checksum digits";
    case EDamage::WebPageNoChecksums:
        return "typed without checksum digits, web page";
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
        case EDamage::LostBlankAndChecksum: {
            std::string& line = Draw(2) == 0 ? set.line1 : set.line2;
            line.pop_back();
            LoseBlank(line);
            return set;
        }
        case EDamage::NoChecksums:
        case EDamage::WebPageNoChecksums:
            set.line1.pop_back();
            set.line2.pop_back();
            if (damage == EDamage::WebPageNoChecksums) {
                Collapse(set.line1);
                Collapse(set.line2);
            }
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

// The repairs run on a damaged set, in the orders a user can run them.
enum class EChain {
    Realign,         // the realign alone
    RealignThenSums, // the realign, then the checksum repair on its result (one run)
    SumsThenRealign, // the checksum repair, then the realign on its result (two runs)
};
inline constexpr EChain kChains[] = {EChain::Realign, EChain::RealignThenSums,
                                     EChain::SumsThenRealign};

inline const char* Name(EChain chain) {
    switch (chain) {
    case EChain::Realign:
        return "realign";
    case EChain::RealignThenSums:
        return "realign, checksums";
    case EChain::SumsThenRealign:
        return "checksums, realign";
    }
    return "";
}

inline void RepairSums(SSet& set) {
    tlerepair::RepairChecksum(set.line1, 1);
    tlerepair::RepairChecksum(set.line2, 2);
}

inline SSet RealignSet(const SSet& set, tlerealign::EOutcome* outcome) {
    const tlerealign::SResult result = tlerealign::Realign(set.line1, set.line2, kTestNames);
    *outcome = result.outcome;
    return {result.line1, result.line2};
}

inline bool Passes(const SSet& set) {
    return set.line1.size() == 69 && set.line2.size() == 69 &&
           tlemodel::IsValidPair(tletest::Buffer(set.line1).data(),
                                 tletest::Buffer(set.line2).data());
}

// What the repairs made of the damaged sets of one kind.
struct STally {
    int sets = 0;
    int restored = 0;  // the original bytes came back (a missing checksum digit aside)
    int left = 0;      // left as they were, with a reason
    int passing = 0;   // the damage left a pair that the rules pass: nothing to realign
    int different = 0; // a pair that passes the rules but differs from the original
    std::vector<SSet> differentExamples;
    std::vector<std::string> leftExamples; // the damaged lines and the reason
};

inline STally Measure(const std::vector<SSet>& sets, EDamage damage, std::uint32_t seed,
                      size_t stride = 1, EChain chain = EChain::Realign) {
    CDamager damager(seed);
    STally tally;
    for (size_t i = 0; i < sets.size(); i += stride) {
        const SSet& original = sets[i];
        const SSet damaged = damager.Apply(damage, original);
        ++tally.sets;
        if (Passes(damaged)) {
            ++tally.passing;
            continue;
        }
        tlerealign::EOutcome outcome = tlerealign::EOutcome::AlreadyValid;
        SSet repaired = damaged;
        if (chain == EChain::SumsThenRealign) {
            RepairSums(repaired);
        }
        repaired = RealignSet(repaired, &outcome);
        if (chain == EChain::RealignThenSums) {
            RepairSums(repaired);
        }
        // A chain that ends with the realign leaves a missing checksum digit missing.
        const auto restored = [&](const std::string& line, const std::string& was) {
            return line == was ||
                   (chain != EChain::RealignThenSums && line == was.substr(0, was.size() - 1));
        };
        if (restored(repaired.line1, original.line1) && restored(repaired.line2, original.line2)) {
            ++tally.restored;
        } else if (Passes(repaired)) {
            ++tally.different;
            if (tally.differentExamples.size() < 5) {
                tally.differentExamples.push_back(damaged);
            }
        } else {
            ++tally.left;
            if (tally.leftExamples.size() < 5) {
                const tlerealign::SResult r =
                    tlerealign::Realign(damaged.line1, damaged.line2, kTestNames);
                tally.leftExamples.push_back(damaged.line1 + "\n    " + damaged.line2 + "\n    " +
                                             r.reason);
            }
        }
    }
    return tally;
}

} // namespace tledamage
