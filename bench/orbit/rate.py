"""Propagations per second of python-sgp4 (Debian's python3-sgp4) on one thread, the same
work as orbit_rate: every set set up and propagated at each time, pass after pass, timed
by the process's CPU time as orbit_rate is.

    /usr/bin/python3 rate.py START:STOP:STEP SECONDS FILE...
"""
import sys
import time

from sgp4.api import Satrec

start, stop, step = (float(x) for x in sys.argv[1].split(':'))
seconds = float(sys.argv[2])
sets = []
for path in sys.argv[3:]:
    with open(path, 'rb') as f:
        lines = f.read().decode('latin-1').splitlines()
    for a, b in zip(lines, lines[1:]):
        if a.startswith('1 ') and b.startswith('2 '):
            sets.append((a, b))
times = []
t = start
while t <= stop + 1e-9:
    times.append(t)
    t += step
begin = time.process_time()
propagations = 0
checksum = 0.0
while True:
    for l1, l2 in sets:
        sat = Satrec.twoline2rv(l1, l2)
        for t in times:
            e, r, v = sat.sgp4_tsince(t)
            if e == 0:
                checksum += r[0]
            propagations += 1
    elapsed = time.process_time() - begin
    if elapsed >= seconds:
        break
print('python-sgp4 %d sets, %d times, %d propagations in %.3f s of CPU: %.0f per second '
      '(checksum %.3f)' % (len(sets), len(times), propagations, elapsed,
                           propagations / elapsed, checksum))
