#!/bin/sh
# The manual page against the program it describes: every option that --help lists and
# every JSON record type the program writes is in the page, and the page renders without a
# warning. Usage: manpage_test.sh PROGRAM PAGE
set -eu
program=$1
page=$2

# The first word of each option line ("  -j,--jobs TEXT ..."), split at its commas.
options=$("$program" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n')
count=$(printf '%s\n' "$options" | grep -c .)
if [ "$count" -lt 10 ]; then
    echo "only $count options found in --help; has its layout changed?" >&2
    exit 1
fi

# The page writes a minus as \-; read it as the reader sees it.
text=$(sed 's/\\-/-/g' "$page")
status=0
# The page names the word (not as part of a longer one), or the run fails saying what lacks.
require() {
    if ! printf '%s\n' "$text" | grep -qE -- "(^|[^a-z-])$1([^a-z-]|\$)"; then
        echo "$page does not describe $2$1" >&2
        status=1
    fi
}
for option in $options; do
    require "$option" ""
done

# Every JSON record type the program writes is in the page: a set, each kind of line outside
# sets (a line 1 and a line 2 without partners, other text, a line too long) and a file
# without a set.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
{
    printf 'NAME\n1 25544U 98067A   26150.51748228  .00011776  00000+0  21767-3 0  9998\n'
    printf '2 25544  51.6337  27.5746 0007245 114.7080 245.4664 15.49496548569014\n'
    printf '1 25544U\n\n2 25544\n\nstray\n\n'
    head -c 5000 /dev/zero | tr '\0' x
    printf '\n'
} > "$dir/all.tle"
: > "$dir/empty.tle"
types=$("$program" --json "$dir/all.tle" "$dir/empty.tle" | sed -n 's/^{"type":"\([^"]*\)".*/\1/p' |
    sort -u)
if [ "$(printf '%s\n' "$types" | grep -c .)" -lt 7 ]; then
    echo "only these JSON record types were written: $types" >&2
    status=1
fi
for type in $types; do
    require "$type" "the JSON record type "
done

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    status=1
fi
exit $status
