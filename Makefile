# Quick start: `make run` builds and opens the dialog, `make test` builds and runs every test.
# Each build is a preset of CMakePresets.json (`cmake --preset dev`, `asan`, `fuzz`,
# `release`); these are the presets' build folders.
BUILD         = build
ASAN_BUILD    = build-asan
FUZZ_BUILD    = build-fuzz
RELEASE_BUILD = build-release
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

# Debian packages the project needs, one list; `make deps` installs only what is missing.
DEPS = cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format-14 \
       qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
       libcli11-dev nlohmann-json3-dev libexpat1-dev libsimdjson-dev fonts-liberation fonts-liberation2 fonts-dejavu-core python3-sgp4 \
       xvfb xauth xdotool groff-base zsh

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test asan-test fuzz release format format-check bench clean

deps:
	@missing=$$(for p in $(DEPS); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update && \
	    $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	else echo "All Debian packages present."; fi

$(BUILD)/build.ninja:
	cmake --preset dev $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: $(BUILD)/build.ninja
	cmake --build --preset dev -j $(JOBS)

run: deps build
	$(BUILD)/bin/orvanta

test: deps build
	ctest --preset dev -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; the test preset
# sets the sanitizers' options and the leak suppressions.
asan-test: deps
	cmake --preset asan $(CMAKE_FLAGS)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# libFuzzer targets under ASan+UBSan, each for a bounded time.
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@# A small quarantine of freed memory still spans thousands of these small inputs, and
	@# keeps the fuzzers' memory and page faults down.
	@for t in $(FUZZ_BUILD)/bin/fuzz_*; do \
	    echo "== $$t"; mkdir -p $(FUZZ_BUILD)/corpus/$$(basename $$t); \
	    ASAN_OPTIONS="$${ASAN_OPTIONS:-quarantine_size_mb=16}" $$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ_BUILD)/corpus/$$(basename $$t) \
	        tests/fuzz/seeds || exit 1; \
	done

# The programs alone, optimised: `cmake --install build-release` installs them.
release: deps
	cmake --preset release $(CMAKE_FLAGS)
	cmake --build --preset release -j $(JOBS)

bench: deps build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 \
	    --benchmark_report_aggregates_only=true || exit 1; done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format-14 -i

format-check:
	git ls-files '*.h' '*.cpp' | xargs clang-format-14 --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)
