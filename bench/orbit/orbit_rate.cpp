// Propagations per second of the orbit model on one thread: every set of the files is set
// up and propagated at each time of the range, pass after pass, for at least the seconds
// asked; a set's setup counts in the time, as it does for the peers. The seconds are the
// process's CPU time, which other processes on a loaded machine disturb far less than
// the wall clock's; the wall clock's rate is printed beside it.
//
//   orbit_rate [--batch] START:STOP:STEP SECONDS FILE...
//
// --batch: the batch propagator on the path in force (ORVANTA_ORBITPATH), 512 sets at a time.
#include "orbit/batchpropagator.h"
#include "orbit/orbitmodel.h"
#include "rules/tleelements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const bool batch = argc > 1 && std::string(argv[1]) == "--batch";
    if (batch) {
        --argc;
        ++argv;
    }
    if (const char* why = batchpath::UseFromEnvironment()) {
        std::fprintf(stderr, "orbit_rate: ORVANTA_ORBITPATH %s\n", why);
        return 2;
    }
    if (argc < 4) {
        std::fputs("usage: orbit_rate START:STOP:STEP SECONDS FILE...\n", stderr);
        return 2;
    }
    double start = 0, stop = 0, step = 0;
    if (std::sscanf(argv[1], "%lf:%lf:%lf", &start, &stop, &step) != 3 || step <= 0) {
        std::fputs("orbit_rate: bad range\n", stderr);
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    std::vector<SElements> sets;
    for (int a = 3; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        std::string previous, line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            SElements e;
            if (previous.rfind("1 ", 0) == 0 && line.rfind("2 ", 0) == 0 &&
                tleelements::Read(previous, line, e)) {
                sets.push_back(e);
            }
            previous = line;
        }
    }
    std::vector<double> times;
    for (double t = start; t <= stop + 1e-9; t += step) {
        times.push_back(t);
    }

    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const std::clock_t cpuBegin = std::clock();
    std::uint64_t propagations = 0;
    double checksum = 0;
    double elapsed = 0;
    std::vector<SOrbitState> states;
    std::vector<SOrbitError> errors;
    constexpr std::size_t kChunk = 512;
    do {
        for (std::size_t first = 0; batch && first < sets.size(); first += kChunk) {
            const std::vector<SElements> chunk(
                sets.begin() + static_cast<std::ptrdiff_t>(first),
                sets.begin() + static_cast<std::ptrdiff_t>(std::min(sets.size(), first + kChunk)));
            CBatchPropagator propagator(chunk);
            propagator.Propagate(times, states, errors);
            for (std::size_t i = 0; i < states.size(); ++i) {
                if (errors[i].code == EOrbitError::None) {
                    checksum += states[i].r[0];
                }
            }
            propagations += states.size();
        }
        for (const SElements& e : sets) {
            if (batch) {
                break;
            }
            COrbitModel model(e);
            for (const double t : times) {
                SOrbitState s{};
                if (model.Propagate(t, s) == EOrbitError::None) {
                    checksum += s.r[0];
                }
                ++propagations;
            }
        }
        elapsed = static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
    } while (elapsed < seconds);
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("orvanta%s %zu sets, %zu times, %llu propagations in %.3f s of CPU: %.0f per "
                "second (wall %.3f s, checksum %.3f)\n",
                batch ? (std::string(" batch ") + batchpath::Name(batchpath::InForce())).c_str()
                      : "",
                sets.size(), times.size(), static_cast<unsigned long long>(propagations), elapsed,
                static_cast<double>(propagations) / elapsed, wall, checksum);
    return 0;
}
