#!/usr/bin/env bash
# Propagations per second on one core: the orbit model (orbit_rate, one set at a time), the
# batch propagator on the path in force (orbit_rate --batch; ORVANTA_ORBITPATH forces one),
# satellite.js (npm, its JavaScript sgp4) and python-sgp4 (Debian's python3-sgp4), on the
# same sets and times, in turns (ours, batch, satellite.js, python-sgp4, again ...) so that
# other load falls on all alike; prints each round's rates, the median of each and the
# ratios of the medians; each counts its own process's CPU time, which other load disturbs
# far less than the wall clock. Debian's python-sgp4 is its pure-Python form (no compiled array
# API to measure).
#
#   bench/orbit/run.sh [-r START:STOP:STEP] [-s SECONDS] [-n ROUNDS] [FILE...]
#
# Defaults: every hour of the first day (0:1440:60), passes for at least 3 s, 3 rounds, the
# current catalog groups in tests/data/tle/celestrak-2026. satellite.js is installed with
# npm into $ORBIT_PEERS (default /tmp/orvanta-orbit-bench), never into the tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=${ORBIT_RATE:-$root/build/bin/orbit_rate}
range=0:1440:60
seconds=3
rounds=3
while getopts r:s:n: opt; do
    case $opt in
    r) range=$OPTARG ;;
    s) seconds=$OPTARG ;;
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    set -- "$root"/tests/data/tle/celestrak-2026/*.tle
fi
[ -x "$exe" ] || { echo "no $exe: build the target orbit_rate first" >&2; exit 2; }
/usr/bin/python3 -c 'import sgp4.api' || { echo "python3-sgp4 is missing (make deps)" >&2; exit 2; }
. "$here/peers.sh"
core=$(($(nproc) - 1))
one() { taskset -c "$core" "$@" | tee /dev/stderr | sed -n 's/.*: \([0-9]*\) per second.*/\1/p'; }

ours=() batch=() js=() py=()
for ((i = 1; i <= rounds; ++i)); do
    ours+=("$(one "$exe" "$range" "$seconds" "$@")")
    batch+=("$(one "$exe" --batch "$range" "$seconds" "$@")")
    js+=("$(one node "$peers/rate.mjs" "$range" "$seconds" "$@")")
    py+=("$(one /usr/bin/python3 "$here/rate.py" "$range" "$seconds" "$@")")
done
o=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${batch[@]}" | median)
j=$(printf '%s\n' "${js[@]}" | median)
p=$(printf '%s\n' "${py[@]}" | median)
echo "rounds: $rounds, range $range, one core (cpu $core)"
echo "orvanta      propagations/s: ${ours[*]} (median $o)"
echo "orvanta batch propagations/s: ${batch[*]} (median $b)"
echo "satellite.js propagations/s: ${js[*]} (median $j)"
echo "python-sgp4  propagations/s: ${py[*]} (median $p)"
awk -v o="$o" -v b="$b" -v j="$j" -v p="$p" 'BEGIN {
    printf "ratio orvanta / satellite.js: %.2f\nratio orvanta / python-sgp4: %.1f\n", o / j, o / p
    printf "ratio batch / orvanta: %.2f\nratio batch / satellite.js: %.2f\n", b / o, b / j }'
