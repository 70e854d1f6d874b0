"""python-sgp4 (Debian's python3-sgp4) reading an OMM catalog: parse_csv and a Satrec set up
from each record, on one thread. Prints the milliseconds it took, the interpreter's start and
the import left out, and the processor time of the same span (on a shared machine the
steadier figure).

    /usr/bin/python3 peer_python.py CATALOG.csv
"""
import sys
import time

from sgp4 import omm
from sgp4.api import Satrec

begin = time.perf_counter()
begin_cpu = time.process_time()
count = 0
with open(sys.argv[1], encoding='utf-8', newline='') as f:
    for fields in omm.parse_csv(f):
        sat = Satrec()
        omm.initialize(sat, fields)
        count += 1
elapsed = (time.perf_counter() - begin) * 1000
cpu = (time.process_time() - begin_cpu) * 1000
print(f'{elapsed:.1f} ms for {count} records, {cpu:.1f} ms of CPU')
