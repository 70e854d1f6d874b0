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
# times leave out their interpreter's start and imports. satellite.js is installed with npm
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
# One whole run of ours on the core: its wall time in milliseconds.
ours() {
    local s e
    s=$EPOCHREALTIME
    taskset -c "$core" "$exe" "$@" > /dev/null 2>&1 || [ $? -eq 1 ]
    e=$EPOCHREALTIME
    awk -v s="$s" -v e="$e" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }'
}
# One run of a peer on the core: the milliseconds it reports, once it read every record.
peer() {
    local said
    said=$(taskset -c "$core" "$@")
    case $said in
    *" ms for $records records") echo "${said%% *}" ;;
    *) echo "a peer read not every record: $said" >&2; exit 1 ;;
    esac
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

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
declare -A m
for n in "${names[@]}"; do
    m[$n]=$(printf '%s' "${t[$n]}" | median)
    printf '%-16s median %8.1f ms over %d rounds\n' "$n" "${m[$n]}" "$rounds"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
echo "python-sgp4 parse_csv + Satrec / orvanta-check on the CSV:  $(ratio "${m[python_csv]}" "${m[check_csv]}")x"
echo "satellite.js json2satrec / orvanta-check on the JSON:       $(ratio "${m[satellite_json]}" "${m[check_json]}")x"
echo "converting CSV to TLE / checking the CSV:                   $(ratio "${m[csv_to_tle]}" "${m[check_csv]}")"
echo "converting JSON to TLE / checking the JSON:                 $(ratio "${m[json_to_tle]}" "${m[check_json]}")"
echo "converting TLE to CSV / checking the CSV:                   $(ratio "${m[tle_to_csv]}" "${m[check_csv]}")"
echo "converting TLE to JSON / checking the JSON:                 $(ratio "${m[tle_to_json]}" "${m[check_json]}")"
