#!/usr/bin/env bash
# Both cores against one: orvanta-check at -j 1 and -j 2 in turns, on the week's trial of the
# public sets at hand (--orbit -q: the 2009 catalog and the current groups of tests/data/tle,
# 169 hourly propagations a set) and on the check alone of 1,000,000 real sets (-q, the file
# in the page cache, reading included), with `cat` of that file beside it. Prints the
# medians of the wall and CPU times (user + system of the whole process) and the ratios:
# -j 1 over -j 2 (the goal is 1.8x at least), the check on both cores over cat (1.3x at
# most) and the trial's wall time on both cores (under 0.2 s).
#
#   bench/check/cores.sh [-n ROUNDS] [-f] [-w WORK_DIR] [EXE]
#
# EXE defaults to the release build, build-release/bin/orvanta-check:
#     cmake --preset release && cmake --build --preset release --target orvanta-check
# ROUNDS defaults to 11. The 1M-set file is made in WORK_DIR (default /tmp) as
# throughput.sh makes it, and kept. -f runs every command under SCHED_FIFO (as root): on a
# machine that other processes share, they then cannot take a core from a run; a quiet
# machine needs no -f.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rounds=11
work=/tmp
fifo=()
while getopts n:fw: opt; do
    case $opt in
    n) rounds=$OPTARG ;;
    f) fifo=(chrt -f 10) ;;
    w) work=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
exe=${1:-$root/build-release/bin/orvanta-check}
[ -x "$exe" ] || { echo "no $exe: build it first (see the head of $0)" >&2; exit 2; }
[ "$(nproc)" -ge 2 ] || { echo "one core only: nothing to compare" >&2; exit 2; }
data=$root/tests/data/tle
. "$root/bench/timing.sh"
. "$here/bigfile.sh"
big=$(big_file "$data" "$work")
public=("$data"/catalog-2009.tce "$data"/celestrak-2026/*.tle)
cat "$big" "${public[@]}" > /dev/null

names=("--orbit -q -j 1" "--orbit -q -j 2" "-q -j 1 (1M sets)" "-q -j 2 (1M sets)" "cat (1M sets)")
declare -a samples
for ((i = 0; i < rounds; ++i)); do
    samples[0]+="$(timed "${fifo[@]}" "$exe" --orbit -q -j 1 "${public[@]}")"$'\n'
    samples[1]+="$(timed "${fifo[@]}" "$exe" --orbit -q -j 2 "${public[@]}")"$'\n'
    samples[2]+="$(timed "${fifo[@]}" "$exe" -q -j 1 "$big")"$'\n'
    samples[3]+="$(timed "${fifo[@]}" "$exe" -q -j 2 "$big")"$'\n'
    samples[4]+="$(timed "${fifo[@]}" cat "$big")"$'\n'
done
sets=$(grep -c '^2 ' "${public[@]}" | awk -F: '{ n += $2 } END { print n }')
echo "$(nproc) cores, $rounds rounds${fifo:+, under SCHED_FIFO}; the trial: $sets sets; $exe"
declare -a wall
for k in "${!names[@]}"; do
    wall[k]=$(printf '%s' "${samples[k]}" | awk '{ print $1 }' | median)
    cpu=$(printf '%s' "${samples[k]}" | awk '{ print $2 }' | median)
    printf '  %-20s wall %7.1f ms   CPU %7.1f ms\n' "${names[k]}" "${wall[k]}" "$cpu"
done
awk -v o1="${wall[0]}" -v o2="${wall[1]}" -v c1="${wall[2]}" -v c2="${wall[3]}" -v cat="${wall[4]}" 'BEGIN {
    printf "the trial: -j 1 / -j 2 %.2fx (goal 1.8x), -j 2 %.3f s (goal under 0.2 s)\n", o1 / o2, o2 / 1000
    printf "the check: -j 1 / -j 2 %.2fx (goal 1.8x), -j 2 / cat %.2fx (goal 1.3x at most)\n", c1 / c2, c2 / cat }'
