#!/usr/bin/env python3
"""The layer check that make test runs. src/README.md's table is the rule; this fails where the tree
disagrees with it or with itself:

- includes: a folder includes only its own headers and those of the folders in its row, whether
  it names them in quotes or in angle brackets;
- rows: a row names only folders that its folder's files include, so the table says what is used;
- cycles: neither the table's rows nor the folders' actual includes lead from a folder back to itself;
- order: src/CMakeLists.txt adds every folder after each folder its row may use, so that it reads,
  top to bottom, as the layers from the ground up;
- link lists: the tt_ libraries a folder's library names in its target_link_libraries (PUBLIC,
  PRIVATE or INTERFACE alike) are exactly the folders its files include. A linked library it includes
  nothing from is a stray link; a folder it includes but does not name is a missing link, even where
  another linked library brings it along: each list says what its own folder uses;
- HTTP: code outside platform/net makes no requests itself but goes through the one client.

Usage: check-layers.py [repository root]   (default: the repository holding this script)
"""
import re
import sys
from pathlib import Path

# Every HTTP request goes through platform/net's client, so its rules (https, loopback-only http,
# no redirects elsewhere, caps) hold everywhere.
NETWORK_FOLDER = "platform/net"
NETWORK_TYPES = re.compile(r"\bQNetwork(Request|AccessManager|Reply)\b")
# Both forms: "folder/File.h", and <folder/File.h> where folder is one of ours under src/ (an
# angle-bracket include of a system header, <QtCore/QString> or <nlohmann/json.hpp>, is not).
INCLUDE = re.compile(r'\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}


def read_table(src: Path) -> dict:
    """Each folder of src/README.md's layer table with the patterns of its "may use" cell."""
    rows = {}
    for line in (src / "README.md").read_text(encoding="utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        rows[cells[0].strip("`")] = re.findall(r"`([^`]+)`", cells[2])
    return rows


def allows(pattern: str, folder: str) -> bool:
    if pattern == "*":
        return True
    if pattern.endswith("/*"):
        return folder.startswith(pattern[:-1])
    return folder == pattern


def owner(rows: dict, path: str):
    """The longest folder of the table that holds path, or None."""
    best = None
    for folder in rows:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def project_include(line: str, ours: set):
    """The path a line includes from a folder under src/, or None: a quoted include with a folder
    part, or an angle-bracket one whose first part is one of ours."""
    m = INCLUDE.match(line)
    if not m:
        return None
    quoted, angled = m.groups()
    if quoted is not None:
        return quoted if "/" in quoted else None
    first, _, rest = angled.partition("/")
    return angled if rest and first in ours else None


def cycles(graph: dict) -> list:
    """One cycle (a list of folders, the first repeated at the end) for each edge that closes one."""
    found, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                found.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return found


def cmake_text(path: Path) -> str:
    return re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8"))


def read_order(src: Path) -> list:
    return re.findall(r"add_subdirectory\(\s*([^\s)]+)", cmake_text(src / "CMakeLists.txt"))


def read_libraries(src: Path, rows: dict, problems: list):
    """The library of each folder and the tt_ libraries it links."""
    library, links = {}, {}
    for folder in rows:
        lists = src / folder / "CMakeLists.txt"
        text = cmake_text(lists) if lists.is_file() else ""
        names = re.findall(r"add_library\(\s*(tt_\w+)", text)
        if len(names) != 1:
            problems.append(f"src/{folder}: one tt_ library per folder, found {len(names)}")
            continue
        library[folder] = names[0]
        linked = []
        for target, args in re.findall(r"target_link_libraries\(\s*([^\s)]+)([^)]*)\)", text):
            if target == names[0]:
                linked += [a for a in args.split() if a not in LINK_KEYWORDS and a.startswith("tt_")]
        links[folder] = linked
    return library, links


def check(root: Path) -> tuple:
    """The problems found under root, and the number of folders in the table."""
    src = root / "src"
    rows = read_table(src)
    if not rows:
        return [f"no layer table found in {src / 'README.md'}"], 0
    problems = []

    # Includes against the table; the folder graph of what the files really include.
    uses = {folder: set() for folder in rows}
    ours = {d.name for d in src.iterdir() if d.is_dir()}
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        name = file.relative_to(root)
        rel = file.relative_to(src).parent.as_posix()
        mine = owner(rows, rel)
        if mine is None:
            problems.append(f"{name}: folder '{rel}' has no row in src/README.md")
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            if mine != NETWORK_FOLDER and NETWORK_TYPES.search(line):
                problems.append(f"{name}:{number}: HTTP goes through {NETWORK_FOLDER}'s client only")
            included = project_include(line, ours)
            if included is None:
                continue
            target = owner(rows, Path(included).parent.as_posix())
            if target is None:
                problems.append(f"{name}:{number}: includes '{included}', a folder with no row")
            elif target != mine:
                uses[mine].add(target)
                if not any(allows(p, target) for p in rows[mine]):
                    problems.append(f"{name}:{number}: '{mine}' may not use '{target}' ({included})")

    # Each row names what its folder uses, no more.
    may_use = {f: {u for u in rows if u != f and any(allows(p, u) for p in rows[f])} for f in rows}
    for folder in sorted(rows):
        for unused in sorted(may_use[folder] - uses[folder]):
            problems.append(f"src/README.md: the row of '{folder}' names '{unused}', which it does not use")

    # No cycles, in the rule or in the code.
    for cycle in cycles(may_use):
        problems.append(f"src/README.md: the table allows a cycle: {' → '.join(cycle)}")
    for cycle in cycles(uses):
        problems.append(f"src: the includes form a cycle: {' → '.join(cycle)}")

    # src/CMakeLists.txt lists the folders from the ground up.
    order = read_order(src)
    place = {folder: i for i, folder in enumerate(order)}
    for folder in rows:
        if folder not in place:
            problems.append(f"src/CMakeLists.txt: does not add '{folder}'")
            continue
        for used in sorted(may_use[folder]):
            if used in place and place[used] > place[folder]:
                problems.append(f"src/CMakeLists.txt: adds '{folder}' before '{used}', which its row may use")

    # Each library's link list names exactly the folders its files include.
    library, links = read_libraries(src, rows, problems)
    folder_of = {lib: folder for folder, lib in library.items()}
    for folder, lib in sorted(library.items()):
        linked = set()
        for name in links[folder]:
            if name not in folder_of:
                problems.append(f"src/{folder}/CMakeLists.txt: {lib} links {name}, which no folder defines")
            elif folder_of[name] != folder:
                linked.add(folder_of[name])
        for stray in sorted(linked - uses[folder]):
            problems.append(f"src/{folder}/CMakeLists.txt: {lib} links {library[stray]} "
                            f"but includes nothing from '{stray}'")
        for missing in sorted(uses[folder] - linked):
            if missing in library:
                problems.append(f"src/{folder}/CMakeLists.txt: {lib} includes from '{missing}' "
                                f"but does not link {library[missing]}")
    return problems, len(rows)


def main() -> int:
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    problems, folders = check(root)
    for p in problems:
        print(f"❌ {p}")
    if problems:
        return 1
    print(f"✅ layers: src/ follows src/README.md's table ({folders} folders): includes, rows as used, "
          "no cycles, the order of src/CMakeLists.txt, link lists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
