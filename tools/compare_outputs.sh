#!/usr/bin/env bash
# Runs two builds of orvanta-check over the same files with the same options and says where
# their output differs: standard output, standard error, exit status and, for --in-place,
# the file left behind. For changes that must not change behaviour: build the program before
# the change, keep a copy, build it after, then
#     tools/compare_outputs.sh OLD_PROGRAM NEW_PROGRAM [FOLDER...]
# The folders default to tests/data/tle and tests/fuzz/seeds. Every file is read under each
# quick-test kernel (ORVANTA_FASTPATH unset, scalar, off) with each option set below; the
# usage errors, --help and --version are compared once. Exit status 0 when all is the same.
set -uo pipefail

if [ $# -lt 2 ]; then
    sed -n '2,9s/^# \{0,1\}//p' "$0" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/tests/data/tle" "$root/tests/fuzz/seeds"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
differ=0

# Runs one case with both programs in FOLDER; the rest is the environment and arguments.
# A case that reads "@FILE" as its last argument works on a copy of FILE and compares the
# copy afterwards too (for --in-place).
compare() {
    local folder=$1 kernel=$2
    shift 2
    local side program
    for side in old new; do
        program=$old
        [ $side = new ] && program=$new
        local args=("$@") target=""
        if [ $# -gt 0 ] && [[ ${args[-1]} == @* ]]; then
            target="$work/inplace.$side"
            cp "$folder/${args[-1]#@}" "$target"
            args[-1]=$target
        fi
        (
            cd "$folder" || exit 2
            if [ "$kernel" = default ]; then
                unset ORVANTA_FASTPATH
            else
                export ORVANTA_FASTPATH=$kernel
            fi
            "$program" "${args[@]}" <"${STDIN:-/dev/null}" >"$work/out.$side" 2>"$work/err.$side"
            echo $? >"$work/status.$side"
        )
        # The copy's name differs between the two runs; messages name it as "FILE".
        if [ -n "$target" ]; then
            sed -i "s|$target|FILE|g" "$work/out.$side" "$work/err.$side"
            mv "$target" "$work/file.$side"
        else
            : >"$work/file.$side"
        fi
    done
    cases=$((cases + 1))
    local part
    for part in status out err file; do
        if ! cmp -s "$work/$part.old" "$work/$part.new"; then
            differ=$((differ + 1))
            echo "DIFFERS ($part): ORVANTA_FASTPATH=$kernel orvanta-check $* (in $folder)"
            diff <(head -c 200000 "$work/$part.old") <(head -c 200000 "$work/$part.new") |
                head -n 8
            break
        fi
    done
}

now=(--now 2026-12-17T00:00:00Z)
variants=(
    ""
    "--json"
    "--grid --color always"
    "--orbit ${now[*]}"
    "--orbit --json ${now[*]}"
    "--ephemeris 0:1440:360"
    "--ephemeris=-30:30:15 --json -q"
    "--realign"
    "--realign --fix-checksums"
    "--fix-blanks"
    "--fix-checksums"
    "--fictive-id 7"
    "--strict -q"
    "--no-source -j 1"
)

for folder in "$@"; do
    folder=$(realpath "$folder")
    while IFS= read -r file; do
        for kernel in default scalar off; do
            for variant in "${variants[@]}"; do
                # shellcheck disable=SC2086 # the variants are words
                compare "$folder" "$kernel" $variant "$file"
            done
            STDIN="$folder/$file" compare "$folder" "$kernel" --json -
            compare "$folder" "$kernel" --realign --fix-blanks -i "@$file"
        done
    done < <(cd "$folder" && find . -type f ! -name README.md | sed 's|^\./||' | sort)
done

# The command line itself: help, version and usage errors, where the message says what the
# option wants.
folder=$(realpath "$1")
usage=(
    "--help"
    "--version"
    "--format xml"
    "--format JSON --json"
    "--color sometimes"
    "--fictive-id 1000"
    "--fictive-id 0x10"
    "--jobs 0"
    "--jobs 257"
    "--in-place"
    "--in-place --realign"
    "--in-place --realign -"
    "--now 2026-06-01T12:00:00Z"
    "--orbit --now yesterday"
    "--ephemeris 10:0:1"
    "--ephemeris 0:10:0"
    "--ephemeris nonsense"
    "--realign --grid"
    "--fix-blanks --orbit"
    "--fictive-id 3 --ephemeris 0:1:1"
    "--realign --json"
    "--no-such-option"
    "no-such-file.tle"
)
for variant in "${usage[@]}"; do
    # shellcheck disable=SC2086
    compare "$folder" default $variant
done
# A quick-test kernel that does not exist.
compare "$folder" bogus

echo "$cases cases, $differ differ"
[ $differ -eq 0 ]
