// satellite.js (npm) reading an OMM catalog: the JSON parsed and json2satrec on each record,
// on one thread. Prints the milliseconds it took, the start of node and the import left out,
// and the processor time of the same span (on a shared machine the steadier figure).
//
//   node peer_satellite.mjs CATALOG.json
import { readFileSync } from 'node:fs';
import { json2satrec } from 'satellite.js';

const begin = performance.now();
const beginCpu = process.cpuUsage();
const records = JSON.parse(readFileSync(process.argv[2], 'utf8'));
for (const record of records) {
    json2satrec(record);
}
const elapsed = performance.now() - begin;
const cpu = process.cpuUsage(beginCpu);
const cpuMs = (cpu.user + cpu.system) / 1000;
console.log(`${elapsed.toFixed(1)} ms for ${records.length} records, ${cpuMs.toFixed(1)} ms of CPU`);
