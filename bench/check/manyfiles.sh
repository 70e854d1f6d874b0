#!/bin/sh
# The cost per file of one run over many files in one folder: orvanta-check --fix-checksums
# -i over 1,000 and 10,000 files of one set each (each needing the repair, so each is
# replaced), REPEAT times each, in a folder on tmpfs where there is one. Prints the wall,
# user and system seconds of each run and the ratio of 10,000 files to 10 x 1,000 files
# (best runs); fails when that ratio is over MAX_RATIO (3).
#   bench/check/manyfiles.sh [path/to/orvanta-check]
set -eu
exe=$(realpath "${1:-build/bin/orvanta-check}")
repeat=${REPEAT:-3}
base=/dev/shm
[ -d "$base" ] || base=${TMPDIR:-/tmp}
dir=$(mktemp -d "$base/orvanta-many-XXXXXX")
trap 'rm -rf "$dir"' EXIT
set1='1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9990'
set2='2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014'

best() { # count: the best wall time of REPEAT runs, in seconds
    n=$1
    min=
    for r in $(seq "$repeat"); do
        rm -rf "$dir/f"
        mkdir "$dir/f"
        i=0
        while [ $i -lt "$n" ]; do
            printf 'ISS\n%s\n%s\n' "$set1" "$set2" >"$dir/f/set$i.tle"
            i=$((i + 1))
        done
        (cd "$dir/f" && /usr/bin/time -f '%e %U %S' -o "$dir/time" \
            "$exe" --fix-checksums -i ./*.tle 2>/dev/null)
        read -r wall user sys <"$dir/time"
        echo "$n files: ${wall} s wall, ${user} s user, ${sys} s system" >&2
        min=$(echo "$wall $min" | awk '{ print ($2 == "" || $1 < $2) ? $1 : $2 }')
    done
    echo "$min"
}
one=$(best 1000)
ten=$(best 10000)
ratio=$(echo "$ten $one" | awk '{ printf "%.2f", $1 / (10 * $2) }')
echo "10,000 files take ${ratio} x (10 x 1,000 files)"
awk -v r="$ratio" -v m="${MAX_RATIO:-3}" 'BEGIN { exit !(r <= m) }'
