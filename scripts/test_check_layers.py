#!/usr/bin/env python3
"""Tests of check_layers.py on small trees: each fault it must find, and a clean tree it must pass."""
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A clean tree: the engine, the UI on it, a game folder on both, a test of each, and the two test supports.
CLEAN_FILES = {
    "platform/engine/Node.h": "",
    "platform/engine/Node.cpp": '#include "Node.h"\n',
    "platform/engine/test/NodeTest.cpp": '#include "Node.h"\n#include "Harness.h"\n',
    "lib_ui/src/Button.h": '#include "Node.h"\n',
    "lib_ui/src/Button.cpp": '#include "Button.h"\n',
    "lib_ui/src/Button.pkg": '$#include "Button.h"\n',
    "Classes/core/Game.h": '#include "Button.h"\n',
    "Classes/core/Game.cpp": '#include "Game.h"\n#include "Node.h"\n',
    "Classes/core/test/GameTest.cpp": '#include "Game.h"\n#include "Fixture.h"\n',
    "tests/support/Harness.h": '#include "Node.h"\n',
    "tests/support/Harness.cpp": '#include "Harness.h"\n#include "Button.h"\n',
    "tests/support/game/Fixture.h": "",
    "tests/support/game/Fixture.cpp": '#include "Fixture.h"\n#include "Game.h"\n',
}
# name, kind, folder, links, sources (relative to the folder)
CLEAN_TARGETS = [
    ("engine", "STATIC_LIBRARY", "platform/engine", "", "Node.cpp"),
    ("engine_tests", "EXECUTABLE", "platform/engine", "engine;harness", "test/NodeTest.cpp"),
    ("ui", "STATIC_LIBRARY", "lib_ui/src", "engine", "Button.cpp"),
    ("game", "STATIC_LIBRARY", "Classes/core", "ui;$<LINK_ONLY:engine>", "Game.cpp"),
    ("game_tests", "EXECUTABLE", "Classes/core", "game;fixture;harness", "test/GameTest.cpp"),
    ("script", "STATIC_LIBRARY", "Classes/script", "ui", "../../lib_ui/src/Button.pkg"),
    ("harness", "STATIC_LIBRARY", "tests/support", "ui", "Harness.cpp"),
    ("fixture", "STATIC_LIBRARY", "tests/support/game", "harness;game", "Fixture.cpp"),
]


def edited(targets, name, links=None, sources=None):
    out = []
    for row in targets:
        if row[0] == name:
            row = (row[0], row[1], row[2], row[3] if links is None else links, row[4] if sources is None else sources)
        out.append(row)
    return out


class CheckLayersTest(unittest.TestCase):
    def run_check(self, files, targets):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as handle:
                    handle.write(text)
            table = os.path.join(root, "build", "targets.txt")
            os.makedirs(os.path.dirname(table))
            with open(table, "w") as handle:
                for name, kind, folder, links, sources in targets:
                    listed = ";".join(os.path.join(root, folder, s) for s in sources.split(";") if s)
                    handle.write(f"{name}\t{kind}\t{os.path.join(root, folder)}\t{links}\t{listed}\n")
            printed = io.StringIO()
            with redirect_stdout(printed):
                status = check_layers.main(["--root", root, "--targets", table])
            return status, printed.getvalue()

    def test_a_clean_tree_passes(self):
        status, printed = self.run_check(CLEAN_FILES, CLEAN_TARGETS)
        self.assertEqual((status, printed), (0, ""))

    def test_each_fault_is_reported(self):
        cases = [
            ("an upward include",
             {**CLEAN_FILES, "lib_ui/src/Button.cpp": '#include "Button.h"\n#include "Game.h"\n'}, CLEAN_TARGETS,
             "lib_ui/src/Button.cpp:2: includes Classes/core/Game.h (layer Classes) from layer lib_ui"),
            ("an upward include in a bound .pkg",
             {**CLEAN_FILES, "lib_ui/src/Button.pkg": '$#include "Game.h"\n'}, CLEAN_TARGETS,
             "lib_ui/src/Button.pkg:1: includes Classes/core/Game.h (layer Classes) from layer lib_ui"),
            ("a low test using the game's test support",
             {**CLEAN_FILES, "platform/engine/test/NodeTest.cpp": '#include "Fixture.h"\n'}, CLEAN_TARGETS,
             "platform/engine/test/NodeTest.cpp:1: includes tests/support/game/Fixture.h (layer Classes) "
             "from layer platform/engine"),
            ("a low test using a helper that needs the UI",
             {**CLEAN_FILES, "tests/support/Harness.h": '#include "Button.h"\n'}, CLEAN_TARGETS,
             "platform/engine/test/NodeTest.cpp:2: includes tests/support/Harness.h (layer lib_ui) "
             "from layer platform/engine"),
            ("an include of a library the target does not link",
             CLEAN_FILES, edited(CLEAN_TARGETS, "game", links="engine"),
             "Classes/core/Game.h:1: includes lib_ui/src/Button.h of ui, which game does not link"),
            ("a binding whose target does not link the bound headers",
             CLEAN_FILES, edited(CLEAN_TARGETS, "script", links=""),
             "lib_ui/src/Button.pkg:1: includes lib_ui/src/Button.h of ui, which script does not link"),
            ("an include of a folder that builds no library",
             {**CLEAN_FILES, "Classes/battle/Mode.h": "",
              "Classes/core/Game.cpp": '#include "Game.h"\n#include "Mode.h"\n'}, CLEAN_TARGETS,
             "Classes/core/Game.cpp:2: includes Classes/battle/Mode.h, whose folder builds no library"),
            ("an upward link",
             CLEAN_FILES, edited(CLEAN_TARGETS, "ui", links="engine;game"),
             "target ui (lib_ui/src) links game of the higher layer Classes"),
            ("two game libraries linking each other",
             {**CLEAN_FILES, "Classes/chat/Chat.h": '#include "Game.h"\n',
              "Classes/chat/Chat.cpp": '#include "Chat.h"\n',
              "Classes/core/Game.cpp": '#include "Game.h"\n#include "Chat.h"\n'},
             edited(CLEAN_TARGETS, "game", links="ui;chat") + [
                 ("chat", "STATIC_LIBRARY", "Classes/chat", "game", "Chat.cpp")],
             "targets link each other: chat -> game -> chat"),
        ]
        for label, files, targets, expected in cases:
            with self.subTest(label):
                status, printed = self.run_check(files, targets)
                self.assertEqual(status, 1)
                self.assertIn(expected + "\n", printed)


if __name__ == "__main__":
    unittest.main()
