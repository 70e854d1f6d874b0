// The realign repair on every valid set of the real data, damaged in each way it was made
// for and in each held-out way (with the share each must give back), alone and chained with
// the checksum repair in both orders.
//
//   realign_damage [--seed N] [--show] [FOLDER]
//
// For each kind of damage and each chain: how many sets came back byte for byte, how many
// the repairs left (saying why), how many the damage left passing the rules (nothing to
// repair), and how many they turned into a pair that passes the rules but differs from the
// original (there must be none, except where the checksum digit alone decides). --show
// prints examples of the last two.
#include "rules/tledamage.h"

#include <algorithm>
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
    std::printf("%-42s %-19s %7s %18s %6s %8s %7s\n", "damage", "chain", "sets", "restored", "left",
                "passing", "wrong");
    int failures = 0;
    std::vector<std::pair<tledamage::EDamage, double>> kinds;
    for (const tledamage::EDamage damage : tledamage::kDamages) {
        kinds.emplace_back(damage, 95.0);
    }
    for (const tledamage::SHeldOut& h : tledamage::kHeldOut) {
        kinds.emplace_back(h.damage, h.restored);
    }
    for (const tledamage::SHeldOut& h : tledamage::kDigitReadings) {
        kinds.emplace_back(h.damage, h.restored);
    }
    for (const tledamage::EDamage damage : tledamage::kChecksumAlone) {
        kinds.emplace_back(damage, -1.0);
    }
    for (const auto& [damage, target] : kinds) {
        for (const tledamage::EChain chain : tledamage::kChains) {
            const tledamage::STally t = tledamage::Measure(sets, damage, seed, 1, chain);
            const double share = t.sets > 0 ? 100.0 * t.restored / t.sets : 0.0;
            // A share is held for the realign, or for the realign and the checksum repair
            // where a checksum digit is missing; every chain is held to no wrong set.
            const bool digits = std::find_if(std::begin(tledamage::kDigitReadings),
                                             std::end(tledamage::kDigitReadings),
                                             [damage](const tledamage::SHeldOut& h) {
                                                 return h.damage == damage;
                                             }) != std::end(tledamage::kDigitReadings);
            const bool counted =
                target >= 0 &&
                chain == (digits ? tledamage::EChain::RealignThenSums : tledamage::EChain::Realign);
            std::printf("%-42s %-19s %7d %9d (%6.2f%%) %6d %8d %7d", tledamage::Name(damage),
                        tledamage::Name(chain), t.sets, t.restored, share, t.left, t.passing,
                        t.different);
            std::printf(counted      ? "   at least %.0f%%\n"
                        : target < 0 ? "   the checksum digit alone decides\n"
                                     : "\n",
                        target);
            failures += (target >= 0 ? t.different : 0) + (counted && share < target ? 1 : 0);
            if (show) {
                for (const tledamage::SSet& s : t.differentExamples) {
                    std::printf("  wrong:\n    %s\n    %s\n", s.line1.c_str(), s.line2.c_str());
                }
                for (const std::string& s : t.leftExamples) {
                    std::printf("  left:\n    %s\n", s.c_str());
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
