#!/usr/bin/env python3
"""Fails when a source folder includes a folder that src/README.md's layer table does not allow, or
when code outside platform/net makes HTTP requests itself instead of through the one client."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
src = root / "src"

rows = {}
for line in (src / "README.md").read_text(encoding="utf-8").splitlines():
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) != 3 or not cells[0].startswith("`"):
        continue
    folder = cells[0].strip("`")
    allowed = re.findall(r"`([^`]+)`", cells[2])
    rows[folder] = allowed

if not rows:
    sys.exit("check-layers: no layer table found in src/README.md")


def owner(path: str):
    """The longest folder of the table that holds path, or None."""
    best = None
    for folder in rows:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allows(pattern: str, folder: str) -> bool:
    if pattern == "*":
        return True
    if pattern.endswith("/*"):
        return folder.startswith(pattern[:-1])
    return folder == pattern


# Every HTTP request goes through platform/net's client, so its rules (https, loopback-only http,
# no redirects elsewhere, caps) hold everywhere.
NETWORK_FOLDER = "platform/net"
network_types = re.compile(r"\bQNetwork(Request|AccessManager|Reply)\b")

problems = []
for file in sorted(src.rglob("*")):
    if file.suffix not in (".h", ".cpp") or not file.is_file():
        continue
    rel = file.relative_to(src).parent.as_posix()
    mine = owner(rel)
    if mine is None:
        problems.append(f"{file.relative_to(root)}: folder '{rel}' has no row in src/README.md")
        continue
    for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        if mine != NETWORK_FOLDER and network_types.search(line):
            problems.append(f"{file.relative_to(root)}:{number}: HTTP goes through {NETWORK_FOLDER}'s client only")
        m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
        if not m or "/" not in m.group(1):
            continue
        target = owner(Path(m.group(1)).parent.as_posix())
        if target is None:
            problems.append(f"{file.relative_to(root)}:{number}: includes '{m.group(1)}', a folder with no row")
        elif target != mine and not any(allows(p, target) for p in rows[mine]):
            problems.append(f"{file.relative_to(root)}:{number}: '{mine}' may not use '{target}' ({m.group(1)})")

for p in problems:
    print(f"❌ {p}")
if problems:
    sys.exit(1)
print(f"✅ layers: every include under src/ follows src/README.md ({len(rows)} folders)")
