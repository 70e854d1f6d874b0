#!/usr/bin/env bash
# The shell completions against the program: bash offers every option --help lists, the
# names an option takes (each one the program accepts) and files; zsh reads every option's
# description, value and exclusions as written. Usage: completion_test.sh PROGRAM BASH ZSH
set -u
program=$1
bash_script=$2
zsh_script=$3
status=0
fail() {
    echo "$*" >&2
    status=1
}

# The options --help lists, one per line, sorted.
listed=$("$program" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n' | sort)
[ "$(printf '%s\n' "$listed" | grep -c .)" -ge 10 ] || fail "too few options in --help: $listed"

# shellcheck source=/dev/null
source "$bash_script"
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _orvanta_check
    printf '%s\n' "${COMPREPLY[@]}" | grep . | sort | tr '\n' ' '
}
offered=$(complete_words orvanta-check - | tr ' ' '\n' | grep . | sort)
[ "$offered" = "$listed" ] || fail "bash offers other options than --help lists:
$(diff <(echo "$offered") <(echo "$listed"))"

# Each option with a value: its names, in each way of writing the option; each name runs.
chosen=0
for option in $(printf '%s\n' "$listed" | grep -- '^--'); do
    line=$("$program" --help | grep -E -- "(^  |,)$option [A-Z:]+([ =]|\$)")
    [ -n "$line" ] || continue
    names=$(complete_words orvanta-check "$option" '')
    [ "$names" = "$(complete_words orvanta-check "$option" =)" ] ||
        fail "bash completes $option= and $option apart"
    [ -z "$names" ] || chosen=$((chosen + 1))
    for name in $names; do
        "$program" "$option" "$name" </dev/null >/dev/null 2>&1
        [ $? -ne 2 ] || fail "bash offers $option $name, which the program refuses"
        [ "$(complete_words orvanta-check "$option" = "$name")" = "$name " ] ||
            fail "bash does not complete $option=$name"
    done
done
[ $chosen -ge 2 ] || fail "only $chosen options offer names for their value"
[ "$(complete_words orvanta-check --format '')" = "json text " ] ||
    fail "bash offers '$(complete_words orvanta-check --format '')' for --format"
[ -z "$(complete_words orvanta-check --jobs '')" ] || fail "bash offers values for --jobs"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch "$dir/sets.tle"
[ "$(complete_words orvanta-check "$dir/se")" = "$dir/sets.tle " ] || fail "bash offers no file"

# zsh: each _arguments spec as zsh reads it, one per line.
if ! command -v zsh >/dev/null; then
    fail "zsh is missing (make deps installs it)"
    exit $status
fi
specs=$(zsh -fc '_arguments() { printf "%s\n" "$@"; }; source "$1"' zsh "$zsh_script") ||
    fail "zsh cannot read $zsh_script"
for option in $listed; do
    printf '%s\n' "$specs" | grep -qE -- "^(\([^)]*\))?$option=?\[" ||
        fail "zsh has no spec for $option"
done
expect_spec() {
    printf '%s\n' "$specs" | grep -qxF -- "$1" || fail "zsh lacks the spec $1"
}
expect_spec '(--format --json --to)--format=[text: FILE:LINE:COLUMN diagnostics; json: one object per set (JSON Lines)]:format:(text json)'
expect_spec '(-q --quiet)-q[print only the summary line]'
expect_spec '(--grid --realign --fix-blanks --fix-checksums --fictive-id --to)--grid[draw each faulty set as the debug grid]'
printf '%s\n' "$specs" | grep -qF -- "each set's position" || fail "zsh lost a quote"
printf '%s\n' "$specs" | grep -qF -- ':start\:stop\:step: ' || fail "zsh lost a colon's escape"
expect_spec '*:file:_files'
exit $status
