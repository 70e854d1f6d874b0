// satellite.js's checking path: twoline2satrec(line1, line2) plus the checksum of both
// lines computed here (the library does not check it) and compared with column 69.
// A set is valid when satrec.error is 0 and both checksums match.
// Prints "N sets V valid T s", T being the checking loop alone (not reading or splitting).
import { twoline2satrec } from 'satellite.js';
import { args, readSets, report } from './sets.mjs';

// Column 69 holds the sum of the digits of columns 1-68, with 1 for each minus sign, mod 10.
function checksumOk(line) {
    if (line.length < 69) return false;
    let sum = 0;
    for (let i = 0; i < 68; i++) {
        const c = line.charCodeAt(i);
        if (c >= 48 && c <= 57) sum += c - 48;
        else if (c === 45) sum += 1;
    }
    return line.charCodeAt(68) - 48 === sum % 10;
}

const { file, limit } = args();
const sets = readSets(file, limit);
let valid = 0;
const t0 = process.hrtime.bigint();
for (const [, l1, l2] of sets) {
    const satrec = twoline2satrec(l1, l2);
    if (satrec.error === 0 && checksumOk(l1) && checksumOk(l2)) valid++;
}
const t1 = process.hrtime.bigint();
report(sets.length, valid, Number(t1 - t0) / 1e9);
