#!/bin/sh
# Two in-place repairs at once in one folder, PAIRS times (150 by default): counts the
# pairs in which either run failed, left a file unrepaired or a temporary file behind, and
# fails when there is any. Each run also holds a few other files of the folder, so that
# each clears the folder of stale files while the other makes its own.
#   tests/check/concurrent_runs.sh path/to/orvanta-check [PAIRS]
set -u
exe=$1
pairs=${2:-150}
base=/dev/shm
[ -d "$base" ] || base=${TMPDIR:-/tmp}
dir=$(mktemp -d "$base/orvanta-pairs-XXXXXX")
trap 'rm -rf "$dir"' EXIT
set1='1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9990'
fixed1='1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9998'
set2='2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014'
failures=0
for p in $(seq "$pairs"); do
    for f in a1 a2 a3 b1 b2 b3; do
        printf 'ISS\n%s\n%s\n' "$set1" "$set2" >"$dir/$f.tle"
    done
    "$exe" --fix-checksums -i "$dir/a1.tle" "$dir/a2.tle" "$dir/a3.tle" 2>"$dir/a.err" &
    a=$!
    "$exe" --fix-checksums -i "$dir/b1.tle" "$dir/b2.tle" "$dir/b3.tle" 2>"$dir/b.err"
    sb=$?
    wait $a
    sa=$?
    bad=0
    [ $sa -eq 0 ] && [ $sb -eq 0 ] || bad=1
    for f in a1 a2 a3 b1 b2 b3; do
        [ "$(sed -n 2p "$dir/$f.tle")" = "$fixed1" ] || bad=1
    done
    [ "$(ls -A "$dir" | grep -c orvanta-)" -eq 0 ] || bad=1
    if [ $bad -ne 0 ]; then
        failures=$((failures + 1))
        cat "$dir/a.err" "$dir/b.err"
    fi
    rm -f "$dir"/.*orvanta-* 2>/dev/null
done
echo "$pairs pairs of runs in one folder: $failures failed"
[ $failures -eq 0 ]
