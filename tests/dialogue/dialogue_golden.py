#!/usr/bin/env python3
"""Golden values for the dialogue tests, computed from the written rules alone (no program code):
the cache key digest and the template picks of fixed seeds."""
import hashlib

M = (1 << 64) - 1


def cache_key(flea_id, card_id, style, ambition, traits, superstitions, memory_ids, outcome, channel):
    canonical = "|".join([flea_id, card_id, style, ambition or "", ",".join(sorted(traits)),
                          ",".join(sorted(superstitions)), ",".join(sorted(memory_ids)), outcome, channel])
    return canonical, "ttd:" + flea_id + ":" + hashlib.sha256(canonical.encode()).digest()[:12].hex()


def fnv1a64(text):
    h = 0xcbf29ce484222325
    for b in text.encode():
        h = ((h ^ b) * 0x100000001b3) & M
    return h


def splitmix_first(seed):
    state = seed or 0xDEADBEEFCAFEF00D
    z = (state + 0x9E3779B97F4A7C15) & M
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M
    return z ^ (z >> 31)


def picks(ring_key, seed, lines, calls, ring=None):
    ring = list(ring or [])
    out = []
    for _ in range(calls):
        candidates = [i for i in range(len(lines)) if i not in ring] or list(range(len(lines)))
        index = candidates[splitmix_first((fnv1a64(ring_key) + seed) & M) % len(candidates)]
        out.append(index)
        ring = (ring + [index])[-6:]
    return out, ring


# Pip, no traits, clean_success, spring: resident, generic, seasonal lines in that order.
PIP_SPRING_CLEAN_SUCCESS = [
    "Heavier than yesterday. Lighter to me.", "Bell hit clean.",
    "That's exactly the line.", "I felt it land.", "Nailed it. On to the next.", "Once more, just like that.",
    "That's the one I practised.", "Crowd held its breath. Good.", "Knew it would land tonight.",
    "Like the first warm Tuesday \u2014 easy.", "Sap's running. So am I.",
    "Light's coming back. I can feel it on the wire.", "Cleaner than melt-water.",
]

# Zing with the duet trait, bonding_moment, winter: resident, trait-season, trait, generic, seasonal.
ZING_WINTER_BONDING = [
    "We always catch each other.",
    "Same blanket, same warmth, same trust.", "Cold made the closeness obvious.",
    "Felt the breath go together.", "Two-flea heartbeat tonight.", "We're a unit.",
    "We caught the same breath.", "{partner} stayed close.", "Trust the hands; trust the face.",
    "Something settled between us.", "Glad you were there for that.", "Leaned in. {partner} leaned back.",
    "Huddled close. Trusted closer.", "Shared mittens. Shared the moment.", "Two cocoa mugs, one beat.",
    "Snow outside, warmth in here.",
]

if __name__ == "__main__":
    print(cache_key("Pip", "Pip", "warm and steady", None, ["social_duet", "ambition_curious"], [], [],
                    "clean_success", "thought_bubble"))
    print(cache_key("Zing", "zing-card", "terse", "fly higher", ["social_crowd"], ["bell", "east"],
                    ["m2", "m1"], "brave_attempt", "diary_line"))
    for seed in (0, 42):
        idx, ring = picks("Pip:clean_success", seed, PIP_SPRING_CLEAN_SUCCESS, 8)
        print(seed, idx, ring)
        for i in idx:
            print("   ", PIP_SPRING_CLEAN_SUCCESS[i])
    print("fallback x4", picks("Rex:juggle", 7, ["...", "Mm.", "Hmm."], 4))
    print("fnv empty", hex(fnv1a64("")), "fnv Pip:clean_success", hex(fnv1a64("Pip:clean_success")))
    idx, ring = picks("Zing:bonding_moment", 99, ZING_WINTER_BONDING, 16)
    print("zing", idx, ring)
    for i in idx:
        print("   ", ZING_WINTER_BONDING[i])
