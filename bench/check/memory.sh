#!/bin/sh
# Peak memory (largest resident set, /usr/bin/time -v) of orvanta-check -j 2 on hostile
# input: a 2 GB line (file and pipe), /dev/zero for 5 s, 256 MB of random bytes, 256 MB of
# two-byte lines, an in-place repair across a 256 MB line, and --fix-blanks over 400 MB of
# empty lines (CR only, and CR and CR LF in turn) before a set, and ephemerides far larger
# than their input (the Starlink group minute by minute; one set's million states in
# JSON). Fails when a run goes over
# LIMIT_MB (64) or exits otherwise than 0 or 1 (or by the time limit on /dev/zero).
#   bench/check/memory.sh [path/to/orvanta-check]
set -eu
exe=${1:-build/bin/orvanta-check}
limit=${LIMIT_MB:-64}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
truncate -s 2G "$dir/line.bin"                       # one line of zero bytes, no line end
head -c 256M /dev/urandom >"$dir/random.bin"
yes x | head -c 256M >"$dir/short.txt"
{ printf 'ISS\n1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9990\n'
  head -c 256M /dev/zero | tr '\0' 'x'
  printf '\n2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014\n'; } >"$dir/repair.tle"
set1='1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9998'
set2='2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014'
{ head -c 400M /dev/zero | tr '\0' '\r'; printf '%s \n%s\n' "$set1" "$set2"; } >"$dir/cr.tle"
{ yes "$(printf '\r\r')" | head -c 400M; printf '%s \n%s\n' "$set1" "$set2"; } >"$dir/mixed.tle"

status=0
run() {
    what=$1
    shift
    /usr/bin/time -v -o "$dir/time" sh -c "$*" >/dev/null 2>"$dir/err" || true
    code=$(sed -n 's/^\tExit status: //p' "$dir/time")
    kb=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$dir/time")
    printf '%-34s %6d MB peak  exit %s\n' "$what" $((kb / 1024)) "$code"
    case $code in 0 | 1 | 124) ;; *) status=1; cat "$dir/err" ;; esac
    [ $((kb / 1024)) -lt "$limit" ] || status=1
}
run "2 GB line, file" "$exe -j 2 -q '$dir/line.bin'"
run "2 GB line, pipe" "cat '$dir/line.bin' | $exe -j 2 -q"
run "/dev/zero, 5 s" "timeout 5 $exe -j 2 -q /dev/zero"
run "256 MB random bytes" "$exe -j 2 '$dir/random.bin'"
run "256 MB of two-byte lines" "$exe -j 2 '$dir/short.txt'"
run "256 MB two-byte lines, JSON" "$exe -j 2 --format json '$dir/short.txt'"
run "in place across a 256 MB line" "$exe -j 2 --fix-checksums -i '$dir/repair.tle'"
run "--fix-blanks, 400 MB of CR" "$exe -j 2 --fix-blanks '$dir/cr.tle'"
run "--fix-blanks -i, 400 MB CR, CR LF" "$exe -j 2 --fix-blanks -i '$dir/mixed.tle'"
data=$(dirname "$0")/../../tests/data/tle/celestrak-2026
head -n 3 "$data/stations.tle" >"$dir/one.tle"
run "--ephemeris, Starlink by minute" "$exe -j 2 --ephemeris 0:1440:1 '$data/starlink.tle'"
run "--ephemeris JSON, 1e6 states" "$exe -j 2 --format json --ephemeris 0:999999:1 '$dir/one.tle'"
ls -A "$dir" | grep -q orvanta && { echo "a temporary file was left"; status=1; }
exit $status
