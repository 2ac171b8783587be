"""Loads generated and mutated preset lists with two builds of the tool and
compares what each prints (the rewrite in the library's layout, the validation
report and the listing, with stderr and the exit statuses), to show that a
change of the reader or the tree changed no outcome.

Usage: compare_tools.py OLD_TOOL NEW_TOOL SEED.json... (CASES=3000 by default)
The seeds are loaded as they are, then mutated at random (seeded) into the
remaining cases; a case whose outputs differ is kept beside the working file.
With WORKERS=N, N processes share the cases, each with its own seed and file.
"""
import os, random, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from text_mutations import mutate  # noqa: E402

old, new, seeds = sys.argv[1], sys.argv[2], sys.argv[3:]
workers = int(os.environ.get('WORKERS', '1'))
worker = 0
for worker in range(1, workers):
    if os.fork() == 0:
        break
else:
    worker = 0
random.seed(20261224 + worker)
bases = [open(p, 'rb').read() for p in seeds]
work = os.path.join(os.environ.get('TMPDIR', '/tmp'), 'quorin_compare_case%s.json' % (worker or ''))


def outputs(tool):
    got = []
    for args in (['format', '--force', '-o', '-', work], ['validate', '--json', work], ['list', '--json', work]):
        r = subprocess.run([tool] + args, capture_output=True, stdin=subprocess.DEVNULL)
        got.append((r.returncode, r.stdout, r.stderr))
    return got

cases = same = 0
for i in range(worker, int(os.environ.get('CASES', '3000')), workers):
    text = bases[i % len(bases)] if i < len(bases) else mutate(random.choice(bases))
    open(work, 'wb').write(text)
    cases += 1
    a, b = outputs(old), outputs(new)
    if a == b:
        same += 1
    else:
        keep = work + '.differs%d' % i
        open(keep, 'wb').write(text)
        print('differs:', keep, [x[0] for x in a], [x[0] for x in b])
print('cases', cases, 'identical', same, flush=True)
if worker == 0:
    while True:
        try:
            os.wait()
        except ChildProcessError:
            break
