# Quick start: `make run` builds and opens the dialog, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)

# Debian packages the project needs, one list; `make deps` installs only what is missing.
DEPS = cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format-14 \
       qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev \
       libcli11-dev nlohmann-json3-dev fonts-liberation fonts-liberation2 \
       xvfb xauth xdotool

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test asan-test fuzz format format-check bench clean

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
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/bin/orvanta

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON \
	    -DORVANTA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer targets under ASan+UBSan, each for a bounded time.
fuzz: deps
	CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DORVANTA_GUI=OFF -DORVANTA_BENCH=OFF -DORVANTA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target orvanta_fuzz_targets
	@for t in $(FUZZ_BUILD)/bin/fuzz_*; do \
	    echo "== $$t"; mkdir -p $(FUZZ_BUILD)/corpus/$$(basename $$t); \
	    $$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $(FUZZ_BUILD)/corpus/$$(basename $$t) \
	        tests/fuzz/seeds || exit 1; \
	done

bench: deps build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b --benchmark_repetitions=5 \
	    --benchmark_report_aggregates_only=true || exit 1; done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format-14 -i

format-check:
	git ls-files '*.h' '*.cpp' | xargs clang-format-14 --dry-run --Werror

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
