#!/usr/bin/env python3
"""Replays the stage's deterministic timeline from its written rules, independently of the
program, and prints the values the replay test pins: a stage 1000 x 150 at scale 1 (ground line
135), art with stage props, seed 424242, frames of 1/60 s."""
import math

MASK = (1 << 64) - 1
GOLDEN = 0x9E3779B97F4A7C15


class Gen:
    def __init__(self, seed):
        self.state = GOLDEN if seed == 0 else seed & MASK

    def unit(self):
        s = self.state or GOLDEN
        s ^= s >> 12
        s ^= (s << 25) & MASK
        s ^= s >> 27
        self.state = s
        m = (s * 0x2545F4914F6CDD1D) & MASK
        return min((m >> 11) * 2.0 ** -53, 1.0)

    def rand(self, lo, hi):
        return lo + (hi - lo) * self.unit()


W, G, DT = 1000.0, 135.0, 1.0 / 60
WORDS = ["BANG!", "POW!", "SNAP!", "WHEE!", "BOOM!", "CRACK!"]
gen = Gen(424242)
elapsed, next_click, next_keys = 0.0, 2.8, 0.9
smooth, banner, angle = 0.0, 0.0, 0.0
bursts, clicks, first_click = [], [], None


def keystrokes(n):
    global banner, angle
    for _ in range(n):
        gen.rand(0, 1)       # anchor index
        gen.rand(20, 60)     # height
        angle += 0.3 * 15
    banner = max(banner, 0.3)


def click(frame):
    global banner, angle, first_click
    x = gen.rand(0.2 * W, 0.8 * W)
    y = G * 0.6
    prop = dict(x=gen.rand(0.25 * W, 0.75 * W), vx=gen.rand(-70, 70), speed=gen.rand(150, 210),
                rot=gen.rand(-3, 3), scale=gen.rand(0.9, 1.3))
    n = min(2 + math.floor(2 * gen.rand(0, 1)), 3)
    words = []
    for _ in range(n):
        word = WORDS[min(math.floor(6 * gen.rand(0, 1)), 5)]
        colour = min(math.floor(4 * gen.rand(0, 1)), 3)
        dx, dy, size = gen.rand(-80, 80), gen.rand(5, 40), gen.rand(0.8, 1.4)
        words.append((word, colour, x + dx, y - dy, size))
    banner = 1.0
    angle += 1.5 * 15
    if first_click is None:
        first_click = dict(frame=frame, x=x, prop=prop, words=words)


for frame in range(1, 601):
    elapsed += DT
    t = elapsed
    target = min(max(0.55 + 0.25 * math.sin(0.8 * t) + 0.15 * math.sin(2.6 * t + 0.4), 0.12), 0.96)
    value = target * 100
    smooth += min(4.5 * DT, 1.0) * (value - smooth)
    while next_keys <= elapsed:
        n = min(max(int(3 * gen.rand(0, 1)) + 1, 1), 3)
        bursts.append((frame, n))
        keystrokes(n)
        next_keys += 0.8 + 0.8 * gen.rand(0, 1)
    while next_click <= elapsed:
        clicks.append(frame)
        click(frame)
        next_click += 2.8 + 2 * gen.rand(0, 1)
    g = (math.sin(1.7 * t) * 0.5 + 0.5) * 42 + 12
    banner = max(banner, min(g / 100, 0.5))
    angle += min(g / 200, 0.5) * 15
    e = smooth / 100
    angle += DT * e * 360
    banner *= 0.92
    if e > 0.35:
        r = gen.rand(0, 1)
        if r < e * 0.35:
            gen.rand(60, W - 60)
            gen.rand(15, G - 25)

print("bursts", bursts[:6])
print("clicks", clicks)
fc = first_click
print("first click frame", fc["frame"], "x", repr(fc["x"]))
p = fc["prop"]
print("prop after its frame", repr(p["x"] + p["vx"] * DT), repr(127 + -p["speed"] * DT), repr(p["vx"]),
      repr(-p["speed"] + 230 * DT), repr(p["rot"]), repr(p["scale"]))
for word, colour, x, y, size in fc["words"]:
    print("word", word, colour, repr(x), repr(y + DT * -45), repr(size))
print("state", hex(gen.state))
print("smooth", repr(smooth), "banner", repr(banner), "angle", repr(angle))
