// The realign repair on every valid set of the real data, damaged in each way it was made
// for and in each held-out way (with the share each must give back).
//
//   realign_damage [--seed N] [--show] [FOLDER]
//
// For each kind of damage: how many sets came back byte for byte, how many the repair left
// as they were (saying why), how many the damage left passing the rules (nothing to
// realign), and how many it turned into a pair that passes the rules but differs from the
// original (there must be none). --show prints examples of the last three.
#include "rules/tledamage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    std::uint32_t seed = 1;
    bool show = false;
    std::string folder = ORVANTA_TLE_DATA;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--show") == 0) {
            show = true;
        } else {
            folder = argv[i];
        }
    }
    const std::vector<tledamage::SSet> sets = tledamage::ValidSets(folder);
    std::printf("%zu valid sets under %s, seed %u\n\n", sets.size(), folder.c_str(), seed);
    std::printf("%-42s %7s %18s %6s %8s %7s\n", "damage", "sets", "restored", "left", "passing",
                "wrong");
    int failures = 0;
    std::vector<std::pair<tledamage::EDamage, double>> kinds;
    for (const tledamage::EDamage damage : tledamage::kDamages) {
        kinds.emplace_back(damage, 99.0);
    }
    for (const tledamage::SHeldOut& h : tledamage::kHeldOut) {
        kinds.emplace_back(h.damage, h.restored);
    }
    for (const auto& [damage, target] : kinds) {
        const tledamage::STally t = tledamage::Measure(sets, damage, seed);
        const double share = t.sets > 0 ? 100.0 * t.restored / t.sets : 0.0;
        std::printf("%-42s %7d %9d (%6.2f%%) %6d %8d %7d   at least %.0f%%\n",
                    tledamage::Name(damage), t.sets, t.restored, share, t.left, t.passing,
                    t.different, target);
        failures += t.different + (share < target ? 1 : 0);
        if (show) {
            for (const tledamage::SSet& s : t.differentExamples) {
                std::printf("    %s\n    %s\n", s.line1.c_str(), s.line2.c_str());
            }
            for (const std::string& s : t.leftExamples) {
                std::printf("  left:\n    %s\n", s.c_str());
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
