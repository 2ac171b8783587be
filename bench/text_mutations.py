"""The mutations of a preset list text that compare_builds.py and
compare_tools.py make: a few deletions, inserted tokens, copied runs and
changed bytes, drawn from the caller's seeded random module."""

import random

tokens = ['{', '}', '[', ']', ',', ':', '"', 'null', '0', '-1', '1e999', '2.5', 'true', '"x"', '\\n', '\\u0000',
          '"tags"', '{"id":"z","name":"n","container":{"container":"mp4"}}', '"id"', '"name"', '[[[[', '{}', '"\\u00e9"',
          '\n', ' ', '"30000/1001"', '9223372036854775808', '1.0000001', '3.04150e+299', '2.2250738585072011e-308',
          '4.94066e-324', '1e-400', '-0.0', '18446744073709551617', '123456789012345678', '1234567890123456789',
          '-9223372036854775809', '0.1e1', '\x1f', '\x7f', '\\ud800']


def mutate(text):
    b = bytearray(text)
    for _ in range(random.randint(1, 3)):
        at = random.randrange(len(b) + 1)
        kind = random.randrange(4)
        if kind == 0 and b:
            del b[at:at + random.randint(1, 20)]
        elif kind == 1:
            b[at:at] = random.choice(tokens).encode()
        elif kind == 2 and b:
            start = random.randrange(len(b))
            b[at:at] = b[start:start + random.randint(1, 200)]
        elif b:
            b[min(at, len(b) - 1)] = random.randrange(256)
    return bytes(b)
