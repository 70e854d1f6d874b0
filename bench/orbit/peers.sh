# Sourced by the orbit benchmarks: satellite.js installed with npm into $ORBIT_PEERS
# (default /tmp/orvanta-orbit-bench), never into the tree, and the median of numbers.
peers=${ORBIT_PEERS:-/tmp/orvanta-orbit-bench}
if [ ! -d "$peers/node_modules/satellite.js" ]; then
    mkdir -p "$peers"
    cp "$here/package.json" "$peers/"
    (cd "$peers" && npm install --no-audit --no-fund --silent)
fi
cp "$here/rate.mjs" "$peers/" # node finds satellite.js beside the script
. "$here/../timing.sh"
