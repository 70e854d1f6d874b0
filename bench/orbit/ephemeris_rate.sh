#!/usr/bin/env bash
# orvanta-check --ephemeris against the propagation alone: the states per second of CPU time
# of the whole run (start, reading, propagating and writing) in text and in JSON, to
# /dev/null and to a file, beside the batch propagator making the same propagations
# (orbit_rate --batch), in turns. The ratio is the share of the propagator's rate that the
# written ephemeris keeps: 1 would be writing for free. Other load disturbs the CPU time
# far less than the wall clock.
#
#   bench/orbit/ephemeris_rate.sh [-n ROUNDS] [-r START:STOP:STEP] [-j JOBS] [-o DIR] [FILE...]
#
# The range defaults to every 5 minutes of a day, -j to 1, the files to the Starlink,
# geostationary and OneWeb groups; the file outputs go to DIR (default $TMPDIR or /tmp) and
# are removed. ORVANTA_CHECK and ORBIT_RATE name the programs (default: the dev build's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=${ORVANTA_CHECK:-$root/build/bin/orvanta-check}
rate=${ORBIT_RATE:-$root/build/bin/orbit_rate}
rounds=3 range=0:1440:5 jobs=1 dir=${TMPDIR:-/tmp}
while getopts n:r:j:o: opt; do
    case $opt in
    n) rounds=$OPTARG ;;
    r) range=$OPTARG ;;
    j) jobs=$OPTARG ;;
    o) dir=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    data=$root/tests/data/tle/celestrak-2026
    set -- "$data/starlink.tle" "$data/geo.tle" "$data/oneweb.tle"
fi
. "$here/../timing.sh"
out=$(mktemp "$dir/ephemeris-rate.XXXXXX")
trap 'rm -f "$out"' EXIT

# The propagator alone, one pass: its propagations and CPU seconds.
kernel() {
    "$rate" --batch "$range" 0 "$@" |
        sed -n 's/.* \([0-9]*\) propagations in \([0-9.]*\) s of CPU.*/\1 \2/p'
}
to_file() {
    "$@" > "$out"
}
count=$(kernel "$@" | cut -d' ' -f1)
declare -A cpu
names=(kernel text json text-file json-file)
for ((i = 1; i <= rounds; ++i)); do
    cpu[kernel]+="$(kernel "$@" | awk '{ print $2 * 1000 }') "
    for format in text json; do
        args=(-q -j "$jobs" --format "$format" --ephemeris "$range" "$@")
        cpu[$format]+="$(timed "$check" "${args[@]}" | cut -d' ' -f2) "
        cpu[$format-file]+="$(timed to_file "$check" "${args[@]}" | cut -d' ' -f2) "
    done
done
echo "$count propagations ($range), -j $jobs, $rounds rounds, CPU time (ms) and its median"
k=$(printf '%s\n' ${cpu[kernel]} | median)
for name in "${names[@]}"; do
    m=$(printf '%s\n' ${cpu[$name]} | median)
    awk -v n="$name" -v t="${cpu[$name]}" -v m="$m" -v k="$k" -v c="$count" 'BEGIN {
        printf "  %-10s %s(median %.0f): %5.2f M states/s, %.2f of the propagator'"'"'s rate\n",
               n, t, m, c / m / 1000, k / m }'
done
