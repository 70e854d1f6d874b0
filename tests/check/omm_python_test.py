"""What orvanta-check --to writes as XML and CSV, python-sgp4's OMM readers read to the same
elements as the TLE it came from (python-sgp4's own TLE reader).

    omm_python_test.py ORVANTA_CHECK FILE...

Fails when python-sgp4 is missing: `make deps` installs it (Debian's python3-sgp4).
"""
import io
import math
import subprocess
import sys

from sgp4 import omm
from sgp4.api import Satrec

FIELDS = ('satnum', 'classification', 'intldesg', 'ephtype', 'elnum', 'revnum', 'bstar',
          'ndot', 'ecco', 'argpo', 'inclo', 'mo', 'no_kozai', 'nodeo')
# python-sgp4's OMM reader keeps MEAN_MOTION_DDOT in rev/day**3 where its TLE reader gives
# rad/min**3 (SGP4 uses neither): compared in the OMM's unit.
NDDOT_UNITS = 1440.0 / (2 * math.pi) * 1440.0 * 1440.0


def convert(exe, target, path):
    run = subprocess.run([exe, '--to', target, path], capture_output=True, check=False)
    # 1: some sets were invalid and left out; the others are written.
    if run.returncode not in (0, 1):
        sys.exit(f'{path}: --to {target} exited with {run.returncode}: {run.stderr.decode()}')
    return run.stdout.decode('utf-8')


def same(a, b):
    if isinstance(a, float):
        return abs(a - b) <= 1e-13 * max(1.0, abs(a))
    return a == b


def main():
    exe, files = sys.argv[1], sys.argv[2:]
    checked = 0
    for path in files:
        lines = convert(exe, 'tle', path).splitlines()
        pairs = [(lines[i], lines[i + 1]) for i in range(len(lines) - 1)
                 if lines[i].startswith('1 ') and lines[i + 1].startswith('2 ')]
        for target in ('xml', 'csv'):
            text = io.StringIO(convert(exe, target, path))
            records = list(omm.parse_xml(text) if target == 'xml' else omm.parse_csv(text))
            if len(records) != len(pairs):
                sys.exit(f'{path}: {target} gives {len(records)} records for {len(pairs)} sets')
            for (line1, line2), fields in zip(pairs, records):
                tle = Satrec.twoline2rv(line1, line2)
                read = Satrec()
                omm.initialize(read, fields)
                for name in FIELDS:
                    # A set without a designator is OBJECT_ID UNKNOWN, the standard's word,
                    # which python-sgp4 cuts to 'KNOWN' as it would cut '1998-067A'.
                    if name == 'intldesg' and tle.intldesg == '' and read.intldesg == 'KNOWN':
                        continue
                    if not same(getattr(tle, name), getattr(read, name)):
                        sys.exit(f'{path}: {target}: {name} {getattr(read, name)!r} '
                                 f'for {getattr(tle, name)!r}:\n{line1}\n{line2}')
                if not same(tle.nddot * NDDOT_UNITS, read.nddot):
                    sys.exit(f'{path}: {target}: nddot {read.nddot!r} for {line1}')
                # The epoch to a few microseconds: the two readers add its parts differently.
                days = (tle.jdsatepoch - read.jdsatepoch) + (tle.jdsatepochF - read.jdsatepochF)
                if abs(days) > 1e-10:
                    sys.exit(f'{path}: {target}: epoch off by {days} days:\n{line1}\n{line2}')
                checked += 1
    print(f'{checked} sets read alike from XML and CSV')


main()
