"""Loads many texts with two builds of the library and compares, text by
text, what each reports of the load and the bytes it saves of what it loaded
(bench/LoadSaveDump.cpp, built as quorin_load_save_dump), to show that a
change of the loader, the saver or the tree changed no outcome. Much faster
than compare_tools.py: one process of each build reads every text.

Usage: compare_builds.py OLD_DUMP NEW_DUMP SEED.json... (CASES=100000 by default)
The seeds are loaded as they are, then mutated at random (seeded) into the
remaining cases; the texts of cases that differ are written beside the
working file.
"""
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from text_mutations import mutate  # noqa: E402

old, new, seeds = sys.argv[1], sys.argv[2], sys.argv[3:]
random.seed(20261225)
bases = [open(p, 'rb').read() for p in seeds]
folder = os.environ.get('TMPDIR', '/tmp')




count = int(os.environ.get('CASES', '100000'))
texts = [bases[i] if i < len(bases) else mutate(random.choice(bases)) for i in range(count)]
stream = b''.join(b'%d\n' % len(t) + t for t in texts)


def dumps(tool):
    out = subprocess.run([tool], input=stream, capture_output=True, check=True).stdout
    found, at = {}, 0
    while at < len(out):
        end = out.index(b'\n', at)
        _, number, size = out[at:end].split()
        found[int(number)] = out[end + 1:end + 1 + int(size)]
        at = end + 1 + int(size)
    return found


a, b = dumps(old), dumps(new)
same = 0
for i in range(count):
    if a.get(i) is not None and a.get(i) == b.get(i):
        same += 1
    else:
        keep = os.path.join(folder, 'quorin_compare_builds.differs%d' % i)
        open(keep, 'wb').write(texts[i])
        print('differs:', keep)
print('cases', count, 'identical', same, 'loaded presets', sum(p.count(b'loaded ') for p in b.values()))
