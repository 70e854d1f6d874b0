#!/usr/bin/env bash
# Times orvanta-check on a generated file of 1,000,000 three-line sets and on the real
# files in tests/data/tle, on one core and on every core (from the file and through a pipe),
# and prints sets/s and GB/s.
#
#   bench/check/throughput.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR defaults to build (the program is BUILD_DIR/bin/orvanta-check); the generated
# file goes to WORK_DIR (default: /tmp) and is not removed, so later runs reuse it.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
work=${2:-/tmp}
exe=$build/bin/orvanta-check
data=$here/tests/data/tle
[ -d "$data" ] || data=$here/../shared/data/tle
[ -x "$exe" ] || { echo "no $exe: build it first (cmake --build $build --target orvanta-check)" >&2; exit 2; }

. "$here/bench/check/bigfile.sh"
big=$(big_file "$data" "$work")

# The shorter of an earlier best (empty for none) and one more timed run, in seconds.
best_of() {
    local earlier=$1 s e
    shift
    s=$(date +%s.%N)
    "$@" > /dev/null || [ $? -eq 1 ]
    e=$(date +%s.%N)
    echo "$e - $s" | bc -l | awk -v b="$earlier" '{ if (b == "" || $1 < b) print $1; else print b }'
}

# Best of five runs, in seconds, with the file in the page cache.
best() {
    local b=
    for _ in 1 2 3 4 5; do b=$(best_of "$b" "$@"); done
    echo "$b"
}

report() {
    local label=$1 sets=$2 bytes=$3 t=$4
    awk -v l="$label" -v s="$sets" -v b="$bytes" -v t="$t" \
        'BEGIN { printf "%-44s %8.3f s  %7.2f M sets/s  %6.2f GB/s\n", l, t, s / t / 1e6, b / t / 1e9 }'
}

cat "$big" > /dev/null
sets=$("$exe" -q "$big" | awk '{ print $1 }')
bytes=$(stat -c %s "$big")
echo "$(nproc) cores; $sets sets, $bytes bytes in $big"
report "1M sets, one core (-j 1)" "$sets" "$bytes" "$(best "$exe" -q -j 1 "$big")"
report "1M sets, every core" "$sets" "$bytes" "$(best "$exe" -q "$big")"
# The pipe against the pipe alone (cat into cat), in turns so that both see the same
# machine; the ratio is the checker's cost over what the pipe costs anyway.
pipe_best=
alone_best=
for _ in 1 2 3 4 5; do
    pipe_best=$(best_of "$pipe_best" bash -c "cat '$big' | '$exe' -q")
    alone_best=$(best_of "$alone_best" bash -c "cat '$big' | cat > /dev/null")
done
report "1M sets through a pipe (cat file | orvanta-check)" "$sets" "$bytes" "$pipe_best"
report "the pipe alone (cat file | cat > /dev/null)" "$sets" "$bytes" "$alone_best"
awk -v p="$pipe_best" -v a="$alone_best" \
    'BEGIN { printf "%-44s %8.2fx the pipe alone\n", "orvanta-check through the pipe", p / a }'

files=$(find "$data" -type f ! -name README.md | sort)
# shellcheck disable=SC2086
all_sets=$("$exe" -q $files | awk '{ print $1 }' || true)
# shellcheck disable=SC2086
all_bytes=$(cat $files | wc -c)
# shellcheck disable=SC2086
report "tests/data/tle ($all_sets sets, with faults)" "$all_sets" "$all_bytes" \
    "$(best "$exe" -q $files)"
