#!/usr/bin/env bash
# orvanta-check --orbit on one core beside satellite.js making the same hourly propagations
# (0 to 10080 minutes, 169 per set) of the same sets, in turns; and the check without
# --orbit, for its own speed. Prints each round's wall and CPU times (user + system of the
# whole process: start, reading and checking included; node's counts its compiler and
# collector threads too), their medians and the rates and ratios by each. Other load
# disturbs the CPU time far less than the wall clock.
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
sets=$(cat "$@" | grep -c '^2 ')
orbit=() plain=() js=()
for ((i = 1; i <= rounds; ++i)); do
    orbit+=("$(timed taskset -c "$core" "$check" --orbit -q -j 1 "$@")")
    plain+=("$(timed taskset -c "$core" "$check" -q -j 1 "$@")")
    js+=("$(timed taskset -c "$core" node "$peers/rate.mjs" 0:10080:60 0 "$@")")
done
# The rounds' wall (column 1) or CPU (column 2) times in seconds, then their median.
seconds() { printf '%s\n' "$@" | awk -v c="$column" '{ printf "%.3f ", $c / 1000 }'; }
med() { printf '%s\n' "$@" | awk -v c="$column" '{ print $c / 1000 }' | median; }
echo "$sets sets, 169 hourly propagations each, one core (cpu $core), $rounds rounds"
for column in 1 2; do
    what=wall
    [ "$column" = 2 ] && what=CPU
    o=$(med "${orbit[@]}") p=$(med "${plain[@]}") j=$(med "${js[@]}")
    echo "by $what time:"
    echo "  orvanta-check --orbit -q -j 1  s: $(seconds "${orbit[@]}")(median $o)"
    echo "  orvanta-check -q -j 1          s: $(seconds "${plain[@]}")(median $p)"
    echo "  satellite.js (node rate.mjs)   s: $(seconds "${js[@]}")(median $j)"
    awk -v o="$o" -v j="$j" -v n="$sets" 'BEGIN {
        printf "  propagations/s: orvanta-check --orbit %.0f, satellite.js %.0f; ratio %.2f\n",
               n * 169 / o, n * 169 / j, j / o }'
done
