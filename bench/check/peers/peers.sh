#!/usr/bin/env bash
# Times the checking paths of three peers on the file of 1,000,000 three-line sets that
# bench/check/throughput.sh times orvanta-check on, and prints sets/s, best of 3 runs:
#   satellite.js  twoline2satrec(line1, line2) plus a checksum of both lines in JS
#                 (satellite.mjs; valid: satrec.error is 0 and both checksums match)
#   tle.js        isValidTLE([name, line1, line2]) (tlejs.mjs), its parse cache emptied
#                 after each set, and once more with the cache kept
#   python-sgp4   Satrec.twoline2rv(line1, line2) and sgp4.io.verify_checksum(line1, line2)
#                 in try/except (sgp4_check.py), Debian's python3 and python3-sgp4
# Each harness reads the file and splits it into sets first; only the checking loop is
# timed, so unlike orvanta-check's figures these leave out reading and splitting.
#
#   bench/check/peers/peers.sh [-n SLOW_SETS] [-r RUNS] [WORK_DIR]
#
# WORK_DIR (default: $WORK_DIR, else /tmp) holds the generated file orvanta-1m-sets.tle,
# made as throughput.sh makes it unless present, and the npm packages, in
# WORK_DIR/orvanta-peers (or $PEERS_DIR); delete that folder to reinstall them.
# python-sgp4 is slow (half a minute or more for the whole file), so it is timed on the first
# SLOW_SETS sets only: -n or $SLOW_SETS, default 100000, 0 for the whole file.
# RUNS (-r or $RUNS, default 3): runs of each harness, the best one counts.
# Missing tools are installed, which needs root: nodejs, npm and python3-sgp4 with apt-get,
# satellite.js@7 and tle.js@5 (or $PEER_PACKAGES) with npm.
set -euo pipefail
shopt -s inherit_errexit

slow=${SLOW_SETS:-100000}
runs=${RUNS:-3}
while getopts n:r:h opt; do
    case $opt in
        n) slow=$OPTARG ;;
        r) runs=$OPTARG ;;
        *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[[ $slow =~ ^[0-9]+$ ]] || { echo "SLOW_SETS must be a count of sets, not '$slow'" >&2; exit 2; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be 1 or more, not '$runs'" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
work=${1:-${WORK_DIR:-/tmp}}
peers=${PEERS_DIR:-$work/orvanta-peers}
packages=${PEER_PACKAGES:-satellite.js@7 tle.js@5}
python=/usr/bin/python3 # Debian's, the one that sees python3-sgp4
data=$repo/tests/data/tle
[ -d "$data" ] || data=$repo/../shared/data/tle

# Debian's packages, those missing only.
missing=()
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)
{ [ -x "$python" ] && "$python" -c 'import sgp4' 2> /dev/null; } || missing+=(python3-sgp4)
if [ ${#missing[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || { echo "missing ${missing[*]}: run as root to install them" >&2; exit 2; }
    echo "installing ${missing[*]} (apt-get)"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

# The npm packages, into their own folder outside the repository.
mkdir -p "$peers"
if [ ! -f "$peers/node_modules/satellite.js/package.json" ] || [ ! -f "$peers/node_modules/tle.js/package.json" ]; then
    echo "installing $packages (npm) into $peers"
    [ -f "$peers/package.json" ] || echo '{ "private": true }' > "$peers/package.json"
    # shellcheck disable=SC2086
    (cd "$peers" && npm install --no-audit --no-fund --loglevel=error $packages > /dev/null)
fi
# Node.js resolves the packages from the folder of the importing file: run the harnesses there.
cp "$here/sets.mjs" "$here/satellite.mjs" "$here/tlejs.mjs" "$peers/"

# The same file as throughput.sh's, made the same way: the current catalog's real sets,
# repeated up to one million.
big=$work/orvanta-1m-sets.tle
if [ ! -s "$big" ]; then
    echo "generating $big"
    cat "$data"/celestrak-2026/*.tle > "$big.one"
    per=$(grep -c '^1 ' "$big.one")
    : > "$big.tmp"
    n=0
    while [ $((n + per)) -le 1000000 ]; do cat "$big.one" >> "$big.tmp"; n=$((n + per)); done
    head -n $(( (1000000 - n) * 3 )) "$big.one" >> "$big.tmp"
    mv "$big.tmp" "$big"
    rm -f "$big.one"
fi

version() { node -p "require('$peers/node_modules/$1/package.json').version"; }
sgp4_version=$("$python" -c 'import importlib.metadata as m, sgp4.api as a; print(m.version("sgp4"), "(C++ core)" if a.accelerated else "(pure Python)")')
echo "$(nproc) cores; $(stat -c %s "$big") bytes in $big"
echo "node $(node --version), satellite.js $(version satellite.js), tle.js $(version tle.js);" \
    "$("$python" --version), sgp4 $sgp4_version"
echo "best of $runs runs; seconds of the checking loop alone (file read and split beforehand)"

# Runs a harness RUNS times; prints "SETS VALID BEST_SECONDS".
best() {
    local out sets valid t best_t=
    for ((r = 0; r < runs; r++)); do
        out=$("$@")
        read -r sets _ valid _ t _ <<< "$out"
        [[ $t =~ ^[0-9.]+$ ]] || { echo "unexpected output of $*: $out" >&2; exit 1; }
        best_t=$(awk -v t="$t" -v b="$best_t" 'BEGIN { print (b == "" || t < b) ? t : b }')
    done
    echo "$sets $valid $best_t"
}

report() {
    local label=$1 sets valid t
    read -r sets valid t <<< "$2"
    awk -v l="$label" -v s="$sets" -v v="$valid" -v t="$t" 'BEGIN {
        r = s / t
        if (r >= 1e6) rate = sprintf("%7.2f M", r / 1e6); else rate = sprintf("%7.1f k", r / 1e3)
        printf "%-42s %8.3f s  %s sets/s  (%d sets, %d valid)\n", l, t, rate, s, v }'
}

res=$(best node "$peers/satellite.mjs" "$big" 0)
report "satellite.js twoline2satrec + checksum" "$res"
res=$(best node "$peers/tlejs.mjs" "$big" 0)
report "tle.js isValidTLE" "$res"
res=$(best node "$peers/tlejs.mjs" "$big" 0 cached)
report "tle.js isValidTLE, parse cache kept" "$res"
[ "$slow" -eq 0 ] || echo "python-sgp4 on the first $slow sets only (-n 0 or SLOW_SETS=0: the whole file)"
res=$(best "$python" "$here/sgp4_check.py" "$big" "$slow")
report "python-sgp4 twoline2rv + verify_checksum" "$res"
