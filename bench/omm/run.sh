#!/usr/bin/env bash
# OMM at a provider's scale, on one core: a catalog of 40,000 records (every valid real set of
# tests/data/tle, as CSV and as JSON) read and checked by orvanta-check, beside python-sgp4
# (parse_csv and a Satrec from each record) and satellite.js (json2satrec on each record), and
# converted either way (OMM to TLE, TLE to OMM). Runs in turns (ours, the peers, ours again ...)
# so that other load falls on all alike, and prints the median of each and the ratios.
#
#   bench/omm/run.sh [-n ROUNDS]
#
# Ours is timed as a whole run (start, reading the file, writing its output); the peers'
# times leave out their interpreter's start and imports. Each time is given twice: by the
# wall clock and by the processor time the run used. satellite.js is installed with npm
# into $ORBIT_PEERS (default /tmp/orvanta-orbit-bench), never into the tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=${ORVANTA_CHECK:-$root/build/bin/orvanta-check}
work=${OMM_BENCH:-/tmp/orvanta-omm-bench}
rounds=5
while getopts n: opt; do
    case $opt in
    n) rounds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
[ -x "$exe" ] || { echo "no $exe: build orvanta-check first" >&2; exit 2; }
/usr/bin/python3 -c 'import sgp4.omm' || { echo "python3-sgp4 is missing (make deps)" >&2; exit 2; }
(cd "$root/bench/orbit" && here=$PWD && . ./peers.sh) >/dev/null
peers=${ORBIT_PEERS:-/tmp/orvanta-orbit-bench}
cp "$here/peer_satellite.mjs" "$peers/"

# The catalog: the first 40,000 valid real sets, as CSV (with its header), JSON and TLE.
mkdir -p "$work"
"$exe" --to csv "$root"/tests/data/tle/celestrak-2026/*.tle "$root"/tests/data/tle/catalog-2009.tce \
    "$root"/tests/data/tle/vallado/spaceTrackTLEs_23_10_2013.txt 2>/dev/null |
    head -n 40001 > "$work/catalog.csv" || true # head closes the pipe early
"$exe" --to json "$work/catalog.csv" > "$work/catalog.json" 2>/dev/null
"$exe" --to tle "$work/catalog.csv" > "$work/catalog.tle" 2>/dev/null
records=$(($(wc -l < "$work/catalog.csv") - 1))
[ "$records" -eq 40000 ] || { echo "the catalog has $records records, not 40000" >&2; exit 1; }
echo "catalog: $records records; CSV $(wc -c < "$work/catalog.csv") bytes, JSON $(wc -c < "$work/catalog.json") bytes"

core=$(($(nproc) - 1))
. "$root/bench/timing.sh"
# One whole run of ours on the core: its wall time and its processor time in milliseconds.
ours() { timed taskset -c "$core" "$exe" "$@" 2> /dev/null; }
# Each run of ours reads every record (its summary, the last line it writes, says so), or
# the bench stops.
reads_all() {
    local said
    said=$("$exe" "$@" 2>&1 | tail -n 1) || true # the summary tells
    case $said in
    "$records sets read"* | "orvanta-check: $records sets read"*) ;;
    *) echo "orvanta-check $* read not every record: $said" >&2; exit 1 ;;
    esac
}
reads_all -q -j 1 "$work/catalog.csv"
reads_all -q -j 1 "$work/catalog.json"
reads_all --to tle -q "$work/catalog.csv"
reads_all --to tle -q "$work/catalog.json"
reads_all --to csv -q "$work/catalog.tle"
reads_all --to json -q "$work/catalog.tle"
# One run of a peer on the core: the milliseconds it reports (wall and processor), once it
# read every record.
peer() {
    local said wall cpu
    said=$(taskset -c "$core" "$@")
    case $said in
    *" ms for $records records, "*" ms of CPU")
        read -r wall _ _ _ _ cpu _ <<< "$said"
        echo "$wall $cpu"
        ;;
    *) echo "a peer read not every record: $said" >&2; exit 1 ;;
    esac
}

declare -A t
names=(check_csv check_json python_csv satellite_json csv_to_tle json_to_tle tle_to_csv tle_to_json)
for ((i = 1; i <= rounds; ++i)); do
    t[check_csv]+="$(ours -q -j 1 "$work/catalog.csv")"$'\n'
    t[python_csv]+="$(peer /usr/bin/python3 "$here/peer_python.py" "$work/catalog.csv")"$'\n'
    t[check_json]+="$(ours -q -j 1 "$work/catalog.json")"$'\n'
    t[satellite_json]+="$(peer node "$peers/peer_satellite.mjs" "$work/catalog.json")"$'\n'
    t[csv_to_tle]+="$(ours --to tle -q "$work/catalog.csv")"$'\n'
    t[json_to_tle]+="$(ours --to tle -q "$work/catalog.json")"$'\n'
    t[tle_to_csv]+="$(ours --to csv -q "$work/catalog.tle")"$'\n'
    t[tle_to_json]+="$(ours --to json -q "$work/catalog.tle")"$'\n'
done
declare -A m c
for n in "${names[@]}"; do
    m[$n]=$(printf '%s' "${t[$n]}" | awk '{ print $1 }' | median)
    c[$n]=$(printf '%s' "${t[$n]}" | awk '{ print $2 }' | median)
    printf '%-16s median %8.1f ms wall, %8.1f ms CPU over %d rounds\n' "$n" "${m[$n]}" "${c[$n]}" "$rounds"
done
# Each ratio by wall time and by processor time: on a machine that others load, the second
# holds steadier (a run of ours is short enough to wait behind others' work as long as it
# runs).
ratio() {
    awk -v a="${m[$1]}" -v b="${m[$2]}" -v x="${c[$1]}" -v y="${c[$2]}" -v s="$3" \
        'BEGIN { printf "%5.1f%s wall, %5.1f%s CPU\n", a / b, s, x / y, s }'
}
echo "python-sgp4 parse_csv + Satrec / orvanta-check on the CSV:  $(ratio python_csv check_csv x)"
echo "satellite.js json2satrec / orvanta-check on the JSON:       $(ratio satellite_json check_json x)"
echo "converting CSV to TLE / checking the CSV:                   $(ratio csv_to_tle check_csv '')"
echo "converting JSON to TLE / checking the JSON:                 $(ratio json_to_tle check_json '')"
echo "converting TLE to CSV / checking the CSV:                   $(ratio tle_to_csv check_csv '')"
echo "converting TLE to JSON / checking the JSON:                 $(ratio tle_to_json check_json '')"
