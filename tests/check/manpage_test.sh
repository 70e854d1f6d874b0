#!/bin/sh
# The manual page against the program it describes: every option that --help lists is in
# the page, and the page renders without a warning. Usage: manpage_test.sh PROGRAM PAGE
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
for option in $options; do
    if ! printf '%s\n' "$text" | grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)"; then
        echo "$page does not describe $option" >&2
        status=1
    fi
done

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    status=1
fi
exit $status
