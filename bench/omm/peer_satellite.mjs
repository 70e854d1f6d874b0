// satellite.js (npm) reading an OMM catalog: the JSON parsed and json2satrec on each record,
// on one thread. Prints the milliseconds it took, the start of node and the import left out.
//
//   node peer_satellite.mjs CATALOG.json
import { readFileSync } from 'node:fs';
import { json2satrec } from 'satellite.js';

const begin = performance.now();
const records = JSON.parse(readFileSync(process.argv[2], 'utf8'));
for (const record of records) {
    json2satrec(record);
}
const elapsed = performance.now() - begin;
console.log(`${elapsed.toFixed(1)} ms for ${records.length} records`);
