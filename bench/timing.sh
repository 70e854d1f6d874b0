# shellcheck shell=bash
# Sourced by the benchmarks: one timed run of a command, and the median of numbers.

# Runs the command, its output to /dev/null (an exit status of 1, sets found invalid, is a
# run too), and prints its wall time and its CPU time (user + system, every thread and
# child of it) in milliseconds. The CPU time is what `times` reports for the children of
# the subshell that ran it: the run alone, as nothing else is started there.
timed() {
    (
        s=$EPOCHREALTIME
        "$@" > /dev/null || [ $? -eq 1 ]
        e=$EPOCHREALTIME
        t=${TMPDIR:-/tmp}/orvanta-times.$BASHPID
        times > "$t" # here, not in a pipeline's subshell, which has no children
        tail -n 1 "$t" | awk -v s="$s" -v e="$e" '{
            for (i = 1; i <= 2; ++i) { split($i, p, "m"); sub("s", "", p[2]); cpu += p[1] * 60 + p[2] }
            printf "%.1f %.1f\n", (e - s) * 1000, cpu * 1000
        }'
        rm -f "$t"
    )
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
