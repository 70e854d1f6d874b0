# shellcheck shell=bash
# Sourced by the check benchmarks: big_file DATA WORK prints the path of a file of 1,000,000
# real three-line sets (the current catalog groups of DATA/celestrak-2026, repeated), made
# in WORK on the first call and kept, so that later runs reuse it.
big_file() {
    local data=$1 big=$2/orvanta-1m-sets.tle
    if [ ! -s "$big" ]; then
        cat "$data"/celestrak-2026/*.tle > "$big.one"
        local per n=0
        per=$(grep -c '^1 ' "$big.one")
        : > "$big.tmp"
        while [ $((n + per)) -le 1000000 ]; do cat "$big.one" >> "$big.tmp"; n=$((n + per)); done
        head -n $(((1000000 - n) * 3)) "$big.one" >> "$big.tmp"
        mv "$big.tmp" "$big"
        rm -f "$big.one"
    fi
    echo "$big"
}
