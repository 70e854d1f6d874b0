#!/usr/bin/env bash
# orvanta-check --orbit on one core beside satellite.js making the same hourly propagations
# (0 to 10080 minutes, 169 per set) of the same sets, in turns; and the check without
# --orbit, for its own speed. Prints each round's times and the ratio of the medians.
#
#   bench/orbit/check_orbit.sh [-n ROUNDS] [FILE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=${ORVANTA_CHECK:-$root/build/bin/orvanta-check}
rounds=3
while getopts n: opt; do
    case $opt in
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    set -- "$root"/tests/data/tle/celestrak-2026/*.tle
fi
. "$here/peers.sh"
core=$(($(nproc) - 1))
seconds() { # wall seconds of one run of the command
    local s=$EPOCHREALTIME
    taskset -c "$core" "$@" > /dev/null || [ $? -eq 1 ]
    awk -v s="$s" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", e - s }'
}
sets=$(cat "$@" | grep -c '^2 ')
orbit=() plain=() js=()
for ((i = 1; i <= rounds; ++i)); do
    orbit+=("$(seconds "$check" --orbit -q -j 1 "$@")")
    plain+=("$(seconds "$check" -q -j 1 "$@")")
    js+=("$(seconds node "$peers/rate.mjs" 0:10080:60 0 "$@")")
done
o=$(printf '%s\n' "${orbit[@]}" | median)
p=$(printf '%s\n' "${plain[@]}" | median)
j=$(printf '%s\n' "${js[@]}" | median)
echo "$sets sets, 169 hourly propagations each, one core (cpu $core), $rounds rounds"
echo "orvanta-check --orbit -q -j 1  s: ${orbit[*]} (median $o)"
echo "orvanta-check -q -j 1          s: ${plain[*]} (median $p)"
echo "satellite.js (node rate.mjs)   s: ${js[*]} (median $j)"
awk -v o="$o" -v j="$j" -v n="$sets" 'BEGIN {
    printf "propagations/s: orvanta-check --orbit %.0f, satellite.js %.0f; ratio %.2f\n",
           n * 169 / o, n * 169 / j, j / o }'
