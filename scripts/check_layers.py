#!/usr/bin/env python3
"""Checks that the layers of the tree point one way, in the includes and in the build's link graph.

    check_layers.py --root SOURCE_ROOT [--targets TARGETS_FILE]

Layers, lowest first (a file may include the headers of its own layer and of the layers below it):
    platform/engine <- platform/core, platform/lua, platform/android <- lib_ui <- Classes/
    <- android/app/jni, host, tools, demo, bench
Test support: tests/support is the harness of every layer; its own files may use the platform layers and
lib_ui, and each of its headers counts at the highest layer it includes, so a low layer's test that
includes a helper needing an upper layer is caught. tests/support/game holds the helpers that need the
game's code and counts as Classes/.

With the targets file the build writes (one target a line: name, kind, folder, links, sources, each field
tab-separated, lists ';'-separated), also:
  - a file includes only headers of libraries its own target links (directly or through others), and a
    bound .pkg's headers are linked by the target that binds it;
  - no target links one of a higher layer (test-support libraries go by the layer of their headers);
  - no two targets link each other, directly or around a longer cycle.
Exits 1 after printing every violation, 0 when there is none.
"""
import argparse
import os
import re
import sys

LAYERS = [
    ("platform/engine", ["platform/engine"]),
    ("platform", ["platform/core", "platform/lua", "platform/android"]),
    ("lib_ui", ["lib_ui"]),
    ("Classes", ["Classes", "tests/support/game"]),
    ("top", ["android/app/jni", "host", "tools", "demo", "bench"]),
]
LOW_SUPPORT = "tests/support"
GAME_SUPPORT = "tests/support/game"
# What the low test support's own files may use.
LOW_SUPPORT_RANK = 2
SCANNED = (".h", ".hpp", ".c", ".cpp", ".pkg")
SKIPPED_DIRS = {".git", "__pycache__", "corpus"}

INCLUDE = re.compile(r'^\s*(?:#\s*include|\$#include)\s*"([^"]+)"')
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_+.\-]*")
EXECUTABLE = "EXECUTABLE"


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def layer_rank(path):
    """The rank of a file's own layer, or None for a file outside every layer."""
    best = None
    for rank, (_, folders) in enumerate(LAYERS):
        for folder in folders:
            if under(path, folder) and (best is None or len(folder) > best[1]):
                best = (rank, len(folder))
    if best is None and under(path, LOW_SUPPORT):
        return LOW_SUPPORT_RANK
    return best[0] if best else None


def is_test_dir(directory):
    return re.search(r"(^|/)test(/|$)", directory) is not None


class Tree:
    def __init__(self, root):
        self.root = root
        self.includes = {}  # relative path -> [(line number, included name)]
        self.headers = {}  # base name -> relative path
        for top, dirs, files in os.walk(root):
            rel_top = os.path.relpath(top, root)
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not (rel_top == "." and d.startswith("build")))
            for name in sorted(files):
                if not name.endswith(SCANNED):
                    continue
                rel = os.path.normpath(os.path.join(rel_top, name))
                if layer_rank(rel) is None:
                    continue
                if name.endswith((".h", ".hpp")):
                    self.headers.setdefault(name, rel)
                self.includes[rel] = self._read(os.path.join(root, rel))
        self._support_ranks = {}

    @staticmethod
    def _read(path):
        found = []
        with open(path, encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if match:
                    found.append((number, match.group(1)))
        return found

    def resolve(self, includer, name):
        local = os.path.normpath(os.path.join(os.path.dirname(includer), name))
        if local in self.includes:
            return local
        return self.headers.get(os.path.basename(name))

    def offered_rank(self, header, seen=()):
        """The layer a header asks of its includers."""
        if not under(header, LOW_SUPPORT) or under(header, GAME_SUPPORT):
            return layer_rank(header)
        if header in self._support_ranks:
            return self._support_ranks[header]
        rank = 0
        for _, name in self.includes.get(header, []):
            target = self.resolve(header, name)
            if target and target not in seen and target != header:
                rank = max(rank, self.offered_rank(target, seen + (header,)))
        self._support_ranks[header] = rank
        return rank


def layer_name(rank):
    return LAYERS[rank][0] if rank < len(LAYERS) else "?"


def check_includes(tree):
    problems = []
    for path, includes in sorted(tree.includes.items()):
        own = layer_rank(path)
        for number, name in includes:
            header = tree.resolve(path, name)
            if not header:
                continue
            offered = tree.offered_rank(header)
            if offered > own:
                problems.append(f"{path}:{number}: includes {header} (layer {layer_name(offered)}) "
                                f"from layer {layer_name(own)}")
    return problems


class Targets:
    def __init__(self, path, root):
        self.kind, self.folder, self.links, self.sources = {}, {}, {}, {}
        rows = []
        with open(path, encoding="utf-8") as handle:
            for line in handle:
                fields = line.rstrip("\n").split("\t")
                if len(fields) == 5:
                    rows.append(fields)
        for name, kind, folder, _, _ in rows:
            self.kind[name] = kind
            self.folder[name] = os.path.relpath(folder, root)
        for name, _, folder, links, sources in rows:
            self.links[name] = sorted({n for n in NAME.findall(links) if n in self.kind and n != name})
            files = set()
            for source in sources.split(";"):
                if not source or "$<" in source:
                    continue
                full = os.path.normpath(source if os.path.isabs(source) else os.path.join(folder, source))
                rel = os.path.relpath(full, root)
                if not rel.startswith(".."):
                    files.add(rel)
            self.sources[name] = files
        self.owners = {}
        for name, files in self.sources.items():
            for rel in files:
                self.owners.setdefault(rel, set()).add(name)

    def closure(self, name):
        seen, stack = set(), [name]
        while stack:
            for dep in self.links.get(stack.pop(), []):
                if dep not in seen:
                    seen.add(dep)
                    stack.append(dep)
        return seen

    def library_of(self, directory):
        """The library a folder's headers belong to: the one built from its sources (or listing its headers, as a
        library a folder joined does), else the one declared there."""
        libraries = sorted((self.folder[n] != directory, n) for n in self.kind if self.kind[n] != EXECUTABLE)
        for _, name in libraries:
            if any(os.path.dirname(s) == directory and s.endswith((".c", ".cpp", ".h")) for s in self.sources[name]):
                return name
        for elsewhere, name in libraries:
            if not elsewhere:
                return name
        return None


def check_links(tree, targets):
    problems = []
    for path, includes in sorted(tree.includes.items()):
        directory = os.path.dirname(path)
        if path.endswith((".c", ".cpp", ".pkg")):
            owners = targets.owners.get(path, set())
        elif is_test_dir(directory):
            continue
        else:
            library = targets.library_of(directory)
            owners = {library} if library else set()
        for owner in sorted(owners):
            reach = targets.closure(owner) | {owner}
            for number, name in includes:
                header = tree.resolve(path, name)
                if not header or is_test_dir(os.path.dirname(header)):
                    continue
                library = targets.library_of(os.path.dirname(header))
                if library is None:
                    problems.append(f"{path}:{number}: includes {header}, whose folder builds no library")
                elif library not in reach:
                    problems.append(f"{path}:{number}: includes {header} of {library}, which {owner} does not link")
    for name in sorted(targets.links):
        own = layer_rank(targets.folder[name])
        if own is None:
            continue
        for dep in targets.links[name]:
            folder = targets.folder[dep]
            offered = 0 if folder == LOW_SUPPORT or under(folder, LOW_SUPPORT + "/jvm") else layer_rank(folder)
            if offered is not None and offered > own:
                problems.append(f"target {name} ({targets.folder[name]}) links {dep} of the higher layer "
                                f"{layer_name(offered)}")
    problems.extend(find_cycles(targets))
    return problems


def find_cycles(targets):
    problems, state, path = [], {}, []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for dep in targets.links[name]:
            if state.get(dep) == "open":
                cycle = path[path.index(dep):] + [dep]
                problems.append("targets link each other: " + " -> ".join(cycle))
            elif dep not in state:
                visit(dep)
        path.pop()
        state[name] = "done"

    for name in sorted(targets.links):
        if name not in state:
            visit(name)
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--targets")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    tree = Tree(root)
    problems = check_includes(tree)
    if args.targets:
        targets = Targets(args.targets, root)
        if not targets.kind:
            problems.append(f"{args.targets}: no targets to check")
        problems += check_links(tree, targets)
    if not tree.includes:
        problems.append(f"{root}: no source files to check")
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} problem(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
