// tle.js's checking path: isValidTLE([name, line1, line2]), its exported validator (line
// numbers and both checksums, after parseTLE splits and trims the set).
// parseTLE keeps every set it parsed in a cache keyed by line 1. The generated file repeats
// one catalog many times, so with the cache kept most sets would be cache hits that no file
// of distinct sets gets; by default the cache is emptied (clearTLEParseCache) after each
// set, and the mode "cached" as third argument keeps it, to show the difference.
// Prints "N sets V valid T s", T being the checking loop alone (not reading or splitting).
import { isValidTLE, clearTLEParseCache } from 'tle.js';
import { args, readSets, report } from './sets.mjs';

const { file, limit } = args();
const keepCache = process.argv[4] === 'cached';
const sets = readSets(file, limit);
let valid = 0;
clearTLEParseCache();
const t0 = process.hrtime.bigint();
if (keepCache) {
    for (const set of sets) if (isValidTLE(set)) valid++;
} else {
    for (const set of sets) {
        if (isValidTLE(set)) valid++;
        clearTLEParseCache();
    }
}
const t1 = process.hrtime.bigint();
report(sets.length, valid, Number(t1 - t0) / 1e9);
