#!/usr/bin/env python3
"""Golden values for StableHash.djb2 and SplitMix64, computed from their published definitions
with Python's unbounded integers (never from the program's own code). Run it to regenerate the
numbers in StableHashAndGeneratorTest.cpp."""
M = 2**64


def djb2(data: bytes) -> int:
    h = 5381
    for b in data:
        h = (h * 33 + b) % M
    return h


class SplitMix64:
    def __init__(self, seed: int):
        self.state = seed if seed else 0xDEADBEEFCAFEF00D

    def next(self) -> int:
        self.state = (self.state + 0x9E3779B97F4A7C15) % M
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) % M
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) % M
        return z ^ (z >> 31)


for text in ["", "a", "abc", "Pip", "\u00e9", "e\u0301", "The quick brown fox jumps over the lazy dog" * 10]:
    print(repr(text[:24]), hex(djb2(text.encode("utf-8"))))
for seed in [0, 1, 2, 1234567]:
    g = SplitMix64(seed)
    print(hex(seed), [hex(g.next()) for _ in range(3)])
g = SplitMix64(djb2(b"abc"))
first, second = g.next(), g.next()
print("abc + 0:", first % 3, first % 1000, second % 100)
