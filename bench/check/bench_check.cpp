// The scan of orvanta-check against a plain pass over the same bytes, on real sets.
//
// The text is the current public catalog (tests/data/tle/celestrak-2026, three-line sets
// with CR LF) repeated to about 100,000 sets, so it stays in the cache of a large machine
// as little as a file would; items are sets, bytes are the text's bytes.
#include "check/tlefastpath.h"
#include "check/tlescanner.h"
#include "readfile.h"
#include "rules/tlemodel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

struct SText {
    std::string text;
    std::int64_t sets = 0;
};

const SText& CatalogText() {
    static const SText t = [] {
        std::string one;
        for (const char* g : {"geo", "military", "oneweb", "resource", "science", "starlink",
                              "stations", "weather"}) {
            one += ReadFile(std::string(ORVANTA_TLE_DATA) + "/celestrak-2026/" + g + ".tle");
        }
        SText r;
        const std::int64_t perCopy = 11958;
        while (r.sets < 100000) {
            r.text += one;
            r.sets += perCopy;
        }
        return r;
    }();
    return t;
}

void Count(benchmark::State& state, const SText& t) {
    state.SetItemsProcessed(state.iterations() * t.sets);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.text.size()));
}

// The floor: add up every byte.
void BM_ByteSum(benchmark::State& state) {
    const SText& t = CatalogText();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const char c : t.text) {
            sum += static_cast<unsigned char>(c);
        }
        benchmark::DoNotOptimize(sum);
    }
    Count(state, t);
}
BENCHMARK(BM_ByteSum);

// The whole scan, as orvanta-check runs it on one core with no faults to print.
void BM_Scan(benchmark::State& state) {
    const SText& t = CatalogText();
    CTleScanner scanner;
    SScanResult result;
    for (auto _ : state) {
        scanner.Scan(t.text.data(), t.text.size(), CTleScanner::EKeep::Problems, result);
        benchmark::DoNotOptimize(result.valid);
    }
    if (result.valid != static_cast<std::uint64_t>(t.sets)) {
        state.SkipWithError("not every set read as valid");
    }
    Count(state, t);
}
BENCHMARK(BM_Scan);

// The scan with an entry kept for every set, as the JSON output and the repairs need.
void BM_ScanKeepAll(benchmark::State& state) {
    const SText& t = CatalogText();
    CTleScanner scanner;
    SScanResult result;
    for (auto _ : state) {
        scanner.Scan(t.text.data(), t.text.size(), CTleScanner::EKeep::All, result);
        benchmark::DoNotOptimize(result.entries.data());
    }
    Count(state, t);
}
BENCHMARK(BM_ScanKeepAll);

// The full diagnosis on every set, as if none could take the quick path.
void BM_DiagnoseEverySet(benchmark::State& state) {
    const SText& t = CatalogText();
    CTleScanner scanner;
    SScanResult result;
    scanner.Scan(t.text.data(), t.text.size(), CTleScanner::EKeep::All, result);
    CTleModel d;
    for (auto _ : state) {
        int valid = 0;
        for (const SScanEntry& e : result.entries) {
            d.Diagnose({t.text.data() + e.line1.offset, e.line1.length},
                       {t.text.data() + e.line2.offset, e.line2.length});
            valid += d.IsValid() ? 1 : 0;
        }
        benchmark::DoNotOptimize(valid);
    }
    Count(state, t);
}
BENCHMARK(BM_DiagnoseEverySet);

// The quick test alone, vector and scalar, on the pairs of the text.
template <bool kVector> void BM_QuickPath(benchmark::State& state) {
    const SText& t = CatalogText();
    CTleScanner scanner;
    SScanResult result;
    scanner.Scan(t.text.data(), t.text.size(), CTleScanner::EKeep::All, result);
    for (auto _ : state) {
        int valid = 0;
        for (const SScanEntry& e : result.entries) {
            const char* l1 = t.text.data() + e.line1.offset;
            const char* l2 = t.text.data() + e.line2.offset;
            valid += (kVector ? tlefastpath::IsCleanValidPair(l1, l2)
                              : tlefastpath::IsCleanValidPairScalar(l1, l2))
                         ? 1
                         : 0;
        }
        benchmark::DoNotOptimize(valid);
    }
    Count(state, t);
}
BENCHMARK(BM_QuickPath<true>)->Name("BM_QuickPathVector");
BENCHMARK(BM_QuickPath<false>)->Name("BM_QuickPathScalar");

} // namespace

BENCHMARK_MAIN();
