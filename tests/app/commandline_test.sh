#!/bin/sh
# orvanta's command line: --help and --version print and end without a display (none is
# reachable here, so a window would abort the run), and a usage error ends with status 2
# before the dialog opens. Usage: commandline_test.sh PROGRAM VERSION
set -u
program=$1
version=$2
status=0
fail() {
    echo "$*" >&2
    status=1
}

for option in --help -h; do
    if ! help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$option" 2>&1); then
        fail "$option failed: $help"
    fi
    for word in "Usage: orvanta \[options\] \[file\]" "-h, --help" "--version" "OMM"; do
        printf '%s\n' "$help" | grep -q -- "$word" || fail "$option does not show '$word': $help"
    done
done

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" --version 2>&1)
[ $? -eq 0 ] && [ "$out" = "orvanta $version" ] || fail "--version printed '$out'"

# Qt's own options are no usage error; they pass to the application.
out=$(QT_QPA_PLATFORM=offscreen "$program" -style fusion --no-such-option 2>&1)
code=$?
[ $code -eq 2 ] || fail "an unknown option ended with $code"
printf '%s\n' "$out" | grep -q "orvanta: Unknown option 'no-such-option'." ||
    fail "an unknown option said '$out'"

out=$(QT_QPA_PLATFORM=offscreen "$program" one.tle two.tle 2>&1)
code=$?
[ $code -eq 2 ] || fail "two files ended with $code"
printf '%s\n' "$out" | grep -q "one file at most" || fail "two files said '$out'"
exit $status
