#!/usr/bin/env python3
"""The chat reply cache key of one fixed context, computed from the written rule alone (no
program code): SHA-256 over twelve texts, each followed by a zero byte, as lower-case hex."""
import hashlib

texts = [
    "6F9619FF-8B86-D011-B42D-00C04FC964FF",  # flea id, upper-case UUID text
    "Pip",                                   # name
    "theatrical",                            # voice
    "strict",                                # prompt variant
    "to fly through the big top",            # ambition
    "Tightrope",                             # act
    ",".join(["ambition_curious", "social_duet"]),
    ";".join(["never on Tuesdays", "left foot first"]),
    "|".join(["Ambition: to fly through the big top", "Traits: Curious, Duet"]),
    "|".join(["Wobbled on the rope", "flip: Hup!"]),
    "\n".join(["flea:Hi. I was just thinking about to fly through the big top.", "user:How was the show? ✨"]),
    "How was the show? ✨",
]
digest = hashlib.sha256()
for t in texts:
    digest.update(t.encode("utf-8") + b"\0")
print(digest.hexdigest())
