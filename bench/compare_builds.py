"""Loads many texts with two builds of the library and compares, text by
text, what each reports of the load and the bytes it saves of what it loaded
(bench/LoadSaveDump.cpp, built as quorin_load_save_dump), to show that a
change of the loader, the saver or the tree changed no outcome. Much faster
than compare_tools.py: one process of each build reads every text.

Usage: compare_builds.py OLD_DUMP NEW_DUMP SEED.json... (CASES=100000 by default)
The seeds are loaded as they are, then mutated at random (seeded) into the
remaining cases; the texts of cases that differ are written beside the
working file. With ACROSS=N, each text is put after white space so that
offset N of the whole falls at a random place in it: the loader reads a text
of a mebibyte or more 2 MiB at a time, and ACROSS=2097152 makes every text
stand across the end of its first window. Cases then go BATCH (1000) at a
time to each build.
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
across = int(os.environ.get('ACROSS', '0'))
batch = int(os.environ.get('BATCH', '1000')) if across else count


def placed(i, text):
    if not across:
        return text
    cut = random.Random(i).randrange(min(len(text), across) + 1)
    return b' ' * (across - cut) + text


def dumps(tool, stream):
    out = subprocess.run([tool], input=stream, capture_output=True, check=True).stdout
    found, at = {}, 0
    while at < len(out):
        end = out.index(b'\n', at)
        _, number, size = out[at:end].split()
        found[int(number)] = out[end + 1:end + 1 + int(size)]
        at = end + 1 + int(size)
    return found


same = presets = 0
for first in range(0, count, batch):
    cases = [placed(i, texts[i]) for i in range(first, min(first + batch, count))]
    stream = b''.join(b'%d\n' % len(t) + t for t in cases)
    a, b = dumps(old, stream), dumps(new, stream)
    presets += sum(p.count(b'loaded ') for p in b.values())
    for n, text in enumerate(cases):
        if a.get(n) is not None and a.get(n) == b.get(n):
            same += 1
        else:
            keep = os.path.join(folder, 'quorin_compare_builds.differs%d' % (first + n))
            open(keep, 'wb').write(text)
            print('differs:', keep)
print('cases', count, 'identical', same, 'loaded presets', presets)
