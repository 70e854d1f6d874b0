"""python-sgp4's checking path, run with Debian's python3 and its python3-sgp4.

For each set: Satrec.twoline2rv(line1, line2), which checks the columns it reads and raises
ValueError on a malformed line, then sgp4.io.verify_checksum(line1, line2), which raises
ValueError when column 69 is a digit that differs from the computed checksum. A set is valid
when neither raises and satrec.error is 0.
Prints "N sets V valid T s", T being the checking loop alone (not reading or splitting).

    python3 sgp4_check.py FILE [LIMIT]     (LIMIT: the first LIMIT sets only; 0: all)
"""
import sys
import time

from sgp4.api import Satrec
from sgp4.io import verify_checksum


def read_sets(path, limit):
    """Sets of the file, the first `limit` only when limit > 0 (the rest is not read).

    A set is line 1 ("1 ...") directly followed by line 2 ("2 ..."), with the line before
    them as its name when that line is neither; line ends are dropped, empty lines skipped.
    """
    sets = []
    name = ""
    pending = None  # a line 1 waiting for its line 2
    with open(path, encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if pending is not None:
                if line.startswith("2 "):
                    sets.append((name, pending, line))
                    name, pending = "", None
                    if 0 < limit <= len(sets):
                        break
                    continue
                name, pending = pending, None
            if not line:
                continue
            if line.startswith("1 "):
                pending = line
            else:
                name = line
    return sets


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    sets = read_sets(sys.argv[1], limit)
    valid = 0
    t0 = time.perf_counter()
    for _, l1, l2 in sets:
        try:
            satrec = Satrec.twoline2rv(l1, l2)
            verify_checksum(l1, l2)
        except Exception:
            continue
        if satrec.error == 0:
            valid += 1
    t1 = time.perf_counter()
    print(f"{len(sets)} sets {valid} valid {t1 - t0:.6f} s")


if __name__ == "__main__":
    main()
