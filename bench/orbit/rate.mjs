// Propagations per second of satellite.js (its JavaScript sgp4) on one thread, the same
// work as orbit_rate: every set set up and propagated at each time, pass after pass, timed
// by the process's CPU time as orbit_rate is.
//
//   node rate.mjs START:STOP:STEP SECONDS FILE...
import { readFileSync } from 'node:fs';
import { twoline2satrec, sgp4 } from 'satellite.js';

const [range, secondsText, ...files] = process.argv.slice(2);
const [start, stop, step] = range.split(':').map(Number);
const seconds = Number(secondsText);
const sets = [];
for (const file of files) {
    const lines = readFileSync(file, 'latin1').split(/\r?\n/);
    for (let i = 0; i + 1 < lines.length; ++i) {
        if (lines[i].startsWith('1 ') && lines[i + 1].startsWith('2 ')) {
            sets.push([lines[i], lines[i + 1]]);
        }
    }
}
const times = [];
for (let t = start; t <= stop + 1e-9; t += step) {
    times.push(t);
}
const cpuSeconds = () => {
    const { user, system } = process.cpuUsage();
    return (user + system) / 1e6;
};
const begin = cpuSeconds();
let propagations = 0;
let checksum = 0;
let elapsed = 0;
do {
    for (const [l1, l2] of sets) {
        const satrec = twoline2satrec(l1, l2);
        for (const t of times) {
            const pv = sgp4(satrec, t);
            if (pv && pv.position) {
                checksum += pv.position.x;
            }
            ++propagations;
        }
    }
    elapsed = cpuSeconds() - begin;
} while (elapsed < seconds);
console.log(`satellite.js ${sets.length} sets, ${times.length} times, ${propagations} ` +
            `propagations in ${elapsed.toFixed(3)} s of CPU: ${(propagations / elapsed).toFixed(0)} ` +
            `per second (checksum ${checksum.toFixed(3)})`);
