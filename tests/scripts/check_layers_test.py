#!/usr/bin/env python3
"""scripts/check-layers.py on small source trees built in a temporary folder, and on this tree."""
import copy
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent
SCRIPT = REPO / "scripts" / "check-layers.py"

# Three layers and a folder beside them: folder -> its row, its link list, what its header includes.
SOUND = {
    "order": ["base", "side", "mid", "top"],
    "base": {"may_use": [], "links": [], "includes": []},
    "side": {"may_use": ["base"], "links": ["tt_base"], "includes": ["base/Base.h"]},
    "mid": {"may_use": ["base"], "links": ["tt_base"], "includes": ["base/Base.h"]},
    "top": {"may_use": ["mid", "base"], "links": ["tt_mid", "tt_base"], "includes": ["mid/Mid.h", "base/Base.h"]},
}


def write_tree(root: Path, tree: dict):
    src = root / "src"
    src.mkdir()
    folders = tree["order"]
    rows = "\n".join(f"| `{f}` | layer | {', '.join(f'`{u}`' for u in tree[f]['may_use'])} |" for f in folders)
    (src / "README.md").write_text(f"| folder | layer | may use |\n|---|---|---|\n{rows}\n", encoding="utf-8")
    (src / "CMakeLists.txt").write_text("".join(f"add_subdirectory({f})\n" for f in folders))
    for f in folders:
        folder = src / f
        folder.mkdir()
        name = f.capitalize()
        (folder / "CMakeLists.txt").write_text(
            f"add_library(tt_{f} STATIC\n  {name}.cpp\n)\n"
            f"target_link_libraries(tt_{f}\n  PUBLIC {' '.join(tree[f]['links'])} Qt6::Core)\n")
        includes = "".join(f'#include "{i}"\n' for i in tree[f]["includes"])
        (folder / f"{name}.h").write_text(f"#pragma once\n{includes}{tree[f].get('code', '')}\n")
        (folder / f"{name}.cpp").write_text(f'#include "{f}/{name}.h"\n')


def run_check(root: Path):
    result = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckLayersTest(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        # Top's use of mid in angle brackets still counts for its row; system headers with a folder
        # part are no folder of ours.
        angled = copy.deepcopy(SOUND)
        angled["top"]["includes"] = ["base/Base.h"]
        angled["top"]["code"] = "#include <mid/Mid.h>\n#include <QtCore/QString>\n#include <nlohmann/json.hpp>"
        for name, tree in [("quoted includes", SOUND), ("angle-bracket includes", angled)]:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                write_tree(Path(tmp), tree)
                status, output = run_check(Path(tmp))
                self.assertEqual(status, 0, output)

    def test_each_fault_fails_with_a_line_that_names_it(self):
        def change(**edits):
            def apply(tree):
                for key, value in edits.items():
                    folder, field = key.split("__")
                    tree[folder][field] = value
            return apply

        def reorder(tree):
            tree["order"] = ["base", "side", "top", "mid"]

        cases = [
            ("an include the row does not allow", change(base__includes=["mid/Mid.h"]),
             "src/base/Base.h:2: 'base' may not use 'mid'"),
            ("an include the row does not allow, in angle brackets", change(base__code="#include <mid/Mid.h>"),
             "src/base/Base.h:2: 'base' may not use 'mid'"),
            ("a row that names a folder it does not use", change(top__may_use=["mid", "base", "side"]),
             "the row of 'top' names 'side', which it does not use"),
            ("a cycle in the table", change(base__may_use=["top"]),
             "the table allows a cycle: base → top → base"),
            ("a cycle in the includes, which the table allows",
             change(base__may_use=["top"], base__includes=["top/Top.h"], base__links=["tt_top"]),
             "the includes form a cycle: base → top → base"),
            ("a folder added before one its row may use", reorder,
             "adds 'top' before 'mid', which its row may use"),
            ("a stray link", change(mid__links=["tt_base", "tt_side"]),
             "tt_mid links tt_side but includes nothing from 'side'"),
            ("a missing link, though a linked library brings it along", change(top__links=["tt_mid"]),
             "tt_top includes from 'base' but does not link tt_base"),
            ("a link to a library no folder defines", change(top__links=["tt_mid", "tt_base", "tt_gone"]),
             "tt_top links tt_gone, which no folder defines"),
            ("HTTP outside the network folder", change(top__code="class QNetworkAccessManager;"),
             "HTTP goes through platform/net's client only"),
        ]
        for name, mutate, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                tree = copy.deepcopy(SOUND)
                mutate(tree)
                write_tree(Path(tmp), tree)
                status, output = run_check(Path(tmp))
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)

    def test_this_tree_passes(self):
        status, output = run_check(REPO)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    unittest.main()
