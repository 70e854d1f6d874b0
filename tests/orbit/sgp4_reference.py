"""States of every set of the given TLE files by python-sgp4 (WGS-72, improved mode).

One line per set: FILE:LINE a altp alta (earth radii, as sgp4init sets them), then for each
time given by --minutes: code x y z vx vy vz. Sets python-sgp4 cannot read are left out.

With --trial N instead of --minutes: FILE:LINE a altp alta, then the first error of the
run at the epoch and every hour up to 7 days (code and minutes; 0 -1 when none), or "-"
where the run was not made. It is made for every N-th set and for every set that stops at
the epoch or at 7 days: the whole run of every set would take over a minute.
"""
import sys

from sgp4.api import Satrec


def pairs(path):
    with open(path, 'rb') as f:
        lines = f.read().decode('latin-1').replace('\r\n', '\n').replace('\r', '\n').split('\n')
    for i in range(len(lines) - 1):
        if lines[i].startswith('1 ') and lines[i + 1].startswith('2 '):
            yield i + 1, lines[i], lines[i + 1]


def trial(sat):
    for hour in range(0, 169):
        code = sat.sgp4_tsince(hour * 60.0)[0]
        if code:
            return [str(code), repr(hour * 60.0)]
    return ['0', '-1']


def main():
    args = sys.argv[1:]
    if '--trial' in args:
        every = int(args[args.index('--trial') + 1])
        files = args[:args.index('--trial')]
        minutes = []
    else:
        every = 0
        minutes = [float(m) for m in args[args.index('--minutes') + 1].split(',')]
        files = args[:args.index('--minutes')]
    out = []
    index = 0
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
            if every:
                index += 1
                if index % every == 0 or sat.sgp4_tsince(0.0)[0] or sat.sgp4_tsince(10080.0)[0]:
                    words.extend(trial(sat))
                else:
                    words.append('-')
            out.append(' '.join(words))
    sys.stdout.write('\n'.join(out) + '\n')


main()
