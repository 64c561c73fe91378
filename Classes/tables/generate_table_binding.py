#!/usr/bin/env python3
"""Generates the script declarations of the design-table records from TableCatalogue.txt and TableBinding.txt.

    generate_table_binding.py CATALOGUE BINDING OUT     write the .pkg (only when its text changes)

The output declares each bound record class under TableBasic with its registered getters, in registration
order, for the script module's binding.
"""
import os
import re
import sys

# The catalogue's parser is imported from the source folder, which is left as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_table_records import CatalogueError, entry_lines, parse, write  # noqa: E402

# The type a getter of each column kind declares.
SCRIPT_TYPES = {'int': 'int', 'guarded': 'int', 'scale': 'float', 'sound': 'float', 'pay': 'long long',
                'text': 'TQString*'}
NAME = r'[A-Za-z0-9_]+'
ORDER_LINE = re.compile(r'^order((?:\s+Table%s)+)\s*$' % NAME)
UNBOUND_LINE = re.compile(r'^unbound\s+(Table%s)\s+(get%s)\s*$' % (NAME, NAME))
MOVE_LINE = re.compile(r'^move\s+(Table%s)\s+(get%s)\s+(after|before)\s+(get%s)\s*$' % (NAME, NAME, NAME))


class Binding:
    def __init__(self):
        self.order = []
        self.unbound = {}  # class -> set of getters
        self.moves = []  # (class, getter, 'after' | 'before', anchor, where)


def parse_binding(path):
    binding = Binding()
    for line, where in entry_lines(path):
        match = ORDER_LINE.match(line)
        if match:
            binding.order += match[1].split()
            continue
        match = UNBOUND_LINE.match(line)
        if match:
            binding.unbound.setdefault(match[1], set()).add(match[2])
            continue
        match = MOVE_LINE.match(line)
        if match:
            binding.moves.append((match[1], match[2], match[3], match[4], where))
            continue
        raise CatalogueError('%s: not an order, unbound or move line: %r' % (where, line))
    return binding


def bound_classes(tables, binding, path):
    """The bound tables in registration order, each with its registered getters in order."""
    by_class = {t.class_name: t for t in tables}
    visible = {t.class_name for t in tables if t.script_visible}
    for name in binding.order:
        if name not in by_class:
            raise CatalogueError('%s: %s is not a record class' % (path, name))
        if name not in visible:
            raise CatalogueError('%s: %s is battle-only' % (path, name))
    if len(set(binding.order)) != len(binding.order):
        raise CatalogueError('%s: a class is ordered twice' % path)
    missing = sorted(visible - set(binding.order))
    if missing:
        raise CatalogueError('%s: classes without a place in the order: %s' % (path, ' '.join(missing)))

    def getters_of(name):
        return [c.getter for c in by_class[name].columns]

    for name, getters in binding.unbound.items():
        if name not in visible:
            raise CatalogueError('%s: unbound getters of %s, which is not bound' % (path, name))
        for getter in sorted(getters):
            if getter not in getters_of(name):
                raise CatalogueError('%s: %s has no getter %s' % (path, name, getter))
    registered = {name: [g for g in getters_of(name) if g not in binding.unbound.get(name, set())]
                  for name in binding.order}
    for name, getter, side, anchor, where in binding.moves:
        getters = registered.get(name)
        if getters is None or getter not in getters or anchor not in getters or getter == anchor:
            raise CatalogueError('%s: cannot move %s of %s %s %s' % (where, getter, name, side, anchor))
        getters.remove(getter)
        getters.insert(getters.index(anchor) + (1 if side == 'after' else 0), getter)
    return [(by_class[name], registered[name]) for name in binding.order]


def package(classes):
    out = ['// The design-table records as the scripts see them, generated from TableCatalogue.txt and',
           '// TableBinding.txt: each getter pushes its column, a text column as the record\'s own TQString.',
           '$#include "TableRecords.h"', '']
    for table, getters in classes:
        kinds = {c.getter: c.kind for c in table.columns}
        out.append('class %s : public TableBasic {' % table.class_name)
        out += ['    %s %s() const;' % (SCRIPT_TYPES[kinds[g]], g) for g in getters]
        out += ['};', '']
    return '\n'.join(out)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    try:
        classes = bound_classes(parse(argv[1]), parse_binding(argv[2]), argv[2])
        os.makedirs(os.path.dirname(os.path.abspath(argv[3])), exist_ok=True)
        write(argv[3], package(classes))
    except CatalogueError as error:
        sys.stderr.write('table binding: %s\n' % error)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
