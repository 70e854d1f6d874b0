// Reads a TLE file and splits it into sets for the Node.js harnesses beside it.
// A set is line 1 ("1 ...") directly followed by line 2 ("2 ..."), with the line before
// them as its name when that line is neither; CR line ends are dropped, empty lines skipped.
import { readFileSync } from 'node:fs';

export function readSets(path, limit) {
    const lines = readFileSync(path, 'latin1').split('\n');
    const sets = [];
    let name = '';
    for (let i = 0; i < lines.length && (limit <= 0 || sets.length < limit); i++) {
        let l = lines[i];
        if (l.endsWith('\r')) l = l.slice(0, -1);
        if (l.length === 0) continue;
        if (l.startsWith('1 ') && i + 1 < lines.length && lines[i + 1].startsWith('2 ')) {
            let l2 = lines[++i];
            if (l2.endsWith('\r')) l2 = l2.slice(0, -1);
            sets.push([name, l, l2]);
            name = '';
        } else {
            name = l;
        }
    }
    return sets;
}

// Arguments: FILE [LIMIT] (LIMIT: the first LIMIT sets only, 0 or absent: all).
export function args() {
    const [file, limit] = process.argv.slice(2);
    if (!file) {
        console.error(`usage: node ${process.argv[1]} FILE [LIMIT]`);
        process.exit(2);
    }
    return { file, limit: Number(limit ?? 0) };
}

// The one line every harness prints, read by peers.sh.
export function report(sets, valid, seconds) {
    console.log(`${sets} sets ${valid} valid ${seconds.toFixed(6)} s`);
}
