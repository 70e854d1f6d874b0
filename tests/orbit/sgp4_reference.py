"""States of every set of the given TLE files by python-sgp4 (WGS-72, improved mode).

One line per set: FILE:LINE a altp alta (earth radii, as sgp4init sets them), then for each
time given by --minutes: code x y z vx vy vz. Sets python-sgp4 cannot read are left out.
"""
import sys

from sgp4.api import Satrec


def pairs(path):
    with open(path, 'rb') as f:
        lines = f.read().decode('latin-1').replace('\r\n', '\n').replace('\r', '\n').split('\n')
    for i in range(len(lines) - 1):
        if lines[i].startswith('1 ') and lines[i + 1].startswith('2 '):
            yield i + 1, lines[i], lines[i + 1]


def main():
    args = sys.argv[1:]
    minutes = [float(m) for m in args[args.index('--minutes') + 1].split(',')]
    files = args[:args.index('--minutes')]
    out = []
    for path in files:
        for number, line1, line2 in pairs(path):
            try:
                sat = Satrec.twoline2rv(line1[:69], line2[:69])
            except Exception:
                continue
            words = ['%s:%d' % (path, number), repr(sat.a), repr(sat.altp), repr(sat.alta)]
            for t in minutes:
                code, r, v = sat.sgp4_tsince(t)
                words.append(str(code))
                words.extend(repr(x) for x in list(r) + list(v))
            out.append(' '.join(words))
    sys.stdout.write('\n'.join(out) + '\n')


main()
