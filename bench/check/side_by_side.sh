#!/usr/bin/env bash
# Times two or more builds of orvanta-check on one core, in turn (A B A B ...), so that the
# load of other processes falls on all of them alike, and prints per build the best and the
# median of the wall time and of the CPU time (user + system) of a run.
#
#   bench/check/side_by_side.sh [-n RUNS] [-f FILE] EXE...
#
# RUNS defaults to 15; FILE to the 1M-set file of throughput.sh (/tmp/orvanta-1m-sets.tle),
# which must exist (throughput.sh writes it). Each run is `EXE -q -j 1 FILE`.
set -euo pipefail

runs=15
file=/tmp/orvanta-1m-sets.tle
while getopts n:f: opt; do
    case $opt in
    n) runs=$OPTARG ;;
    f) file=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-n RUNS] [-f FILE] EXE..." >&2; exit 2; }
[ -s "$file" ] || { echo "no $file: run bench/check/throughput.sh first" >&2; exit 2; }
cat "$file" > /dev/null
. "$(dirname "$0")/../timing.sh"

declare -A samples
for ((i = 0; i < runs; ++i)); do
    for exe in "$@"; do
        samples[$exe]+="$(timed "$exe" -q -j 1 "$file")"$'\n'
    done
done
for exe in "$@"; do
    printf '%s' "${samples[$exe]}" | awk -v name="$exe" '
        function median(a, n,    i, j, t) {
            for (i = 2; i <= n; ++i)
                for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        { wall[NR] = $1; cpu[NR] = $2 }
        END {
            w = median(wall, NR); c = median(cpu, NR) # sorted now: [1] is the best
            printf "%-40s wall best %5.1f ms, median %5.1f ms; CPU best %5.1f ms, median %5.1f ms\n",
                name, wall[1], w, cpu[1], c
        }'
done
