#!/usr/bin/env python3
"""Generates the design-table record classes and the catalogue data from TableCatalogue.txt.

    generate_table_records.py CATALOGUE OUTDIR          write the sources (only files whose text changes)
    generate_table_records.py CATALOGUE OUTDIR --list   print the paths it writes, separated by ';'

The output: Table<Name>.h / Table<Name>.cpp per record class, TableRecords.h (every class),
TableCatalogueData.cpp (the catalogue entries and their factories) and TableRecordProbe.cpp (the
tests' generic view of every getter).
"""
import os
import re
import sys

KINDS = {
    # kind: (C++ type, conversion of the cell text, initial value, probe field)
    'int': ('int', 'TableCell::toInt', '0', 'integer'),
    'guarded': ('int', 'TableCell::toGuardedScale', '0', 'integer'),
    'scale': ('float', 'TableCell::toScale', '0.0f', 'real'),
    'sound': ('float', 'TableCell::toSound', '0.0f', 'real'),
    'pay': ('long long', 'TableCell::toPay', '0', 'integer'),
    'text': ('TQString*', None, 'nullptr', 'text'),
}
KIND_ENUM = {'int': 'Int', 'guarded': 'GuardedScale', 'scale': 'Scale', 'sound': 'Sound', 'pay': 'Pay',
             'text': 'Text'}
NAME = r'[A-Za-z0-9_]+'
TABLE_LINE = re.compile(r'^table\s+(\d+)\s+(EnumStaticTable_%s)\s+(Table%s)\s+"([^"]+)"\s+key\s+(\d+)(?:\*1000\+(\d+))?'
                        r'((?:\s+(?:battle-only|no-script-constant))*)\s*$' % (NAME, NAME))
COLUMN_LINE = re.compile(r'^\s+(\d+)\s+(get%s)\s+(\w+)(?:\s+set\s+(set%s))?(?:\s+split\s+(\S)\s+(m_%s))?\s*$'
                         % (NAME, NAME, NAME))


class CatalogueError(Exception):
    pass


class Column:
    def __init__(self, cell, getter, kind, setter, separator, list_member):
        self.cell, self.getter, self.kind, self.setter = cell, getter, kind, setter
        self.separator, self.list_member = separator, list_member
        self.member = 'm_' + getter[3:]


class Table:
    def __init__(self, index, constant, class_name, file_name, key, flags):
        self.index, self.constant, self.class_name, self.file_name = index, constant, class_name, file_name
        self.key = key
        self.script_visible = 'battle-only' not in flags
        self.script_constant = 'no-script-constant' not in flags
        self.columns = []

    def column_at(self, cell):
        return next((c for c in self.columns if c.cell == cell), None)


def entry_lines(path):
    """Each line of the list that is neither blank nor a comment, with its place ("path:number")."""
    with open(path, encoding='utf-8') as handle:
        for number, raw in enumerate(handle, 1):
            line = raw.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                yield line, '%s:%d' % (path, number)


def parse(path):
    tables = []
    for line, where in entry_lines(path):
        match = TABLE_LINE.match(line)
        if match:
            key = (int(match[5]), int(match[6]) if match[6] is not None else None)
            tables.append(Table(int(match[1]), match[2], match[3], match[4], key, match[7].split()))
            continue
        match = COLUMN_LINE.match(line)
        if not match or not tables:
            raise CatalogueError('%s: not a table or column line: %r' % (where, line))
        if match[3] not in KINDS:
            raise CatalogueError('%s: unknown kind %r' % (where, match[3]))
        if match[5] and match[3] != 'text':
            raise CatalogueError('%s: only a text column can be split' % where)
        tables[-1].columns.append(Column(int(match[1]), match[2], match[3], match[4], match[5], match[6]))
    validate(tables, path)
    return tables


def validate(tables, path):
    def unique(values, what):
        seen = set()
        for value in values:
            if value in seen:
                raise CatalogueError('%s: %s %r appears twice' % (path, what, value))
            seen.add(value)

    if [t.index for t in tables] != list(range(1, 92)):
        raise CatalogueError('%s: the tables must be 1 to 91, in order' % path)
    unique([t.constant for t in tables], 'constant')
    unique([t.class_name for t in tables], 'class')
    unique([t.file_name for t in tables], 'file')
    for t in tables:
        if not t.columns:
            raise CatalogueError('%s: table %d keeps no column' % (path, t.index))
        cells = [c.cell for c in t.columns]
        if cells != sorted(set(cells)):
            raise CatalogueError('%s: table %d: cells must increase' % (path, t.index))
        unique([c.getter for c in t.columns] + [c.setter for c in t.columns if c.setter], 'operation')
        for cell in t.key:
            if cell is not None and (t.column_at(cell) is None or t.column_at(cell).kind not in ('int', 'guarded')):
                raise CatalogueError('%s: table %d: key cell %d is not a kept int column' % (path, t.index, cell))


def write(path, text):
    try:
        with open(path, encoding='utf-8') as handle:
            if handle.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as handle:
        handle.write(text)


def texts(t):
    return [c for c in t.columns if c.kind == 'text']


def class_header(t):
    out = ['// Record of the design table "%s" (table %d), generated from TableCatalogue.txt.' % (t.file_name, t.index),
           '#pragma once', '', '#include "TableBasic.h"', '']
    if any(c.list_member for c in t.columns):
        out += ['#include <vector>', '']
    out += ['class %s : public TableBasic {' % t.class_name, 'public:',
            '    %s() = default;' % t.class_name]
    if texts(t):
        out.append('    ~%s() override;' % t.class_name)
    out += ['',
            '    void serialFromCells(const TableCells& cells) override;',
            '    bool keyOfDictionary(int& key) const override;', '']
    for c in t.columns:
        out.append('    virtual %s %s() const { return %s; }' % (KINDS[c.kind][0], c.getter, c.member))
        if c.setter:
            out.append('    virtual void %s(int value) { %s = value; }' % (c.setter, c.member))
    for c in t.columns:
        if c.list_member:
            out += ['', '    // The numbers of %s() split on \'%s\', read by position.' % (c.getter, c.separator),
                    '    std::vector<int> %s;' % c.list_member]
    out += ['', 'protected:']
    for c in t.columns:
        out.append('    %s %s = %s;' % (KINDS[c.kind][0], c.member, KINDS[c.kind][2]))
    out += ['};', '']
    return '\n'.join(out)


def class_source(t):
    out = ['// Record of the design table "%s" (table %d), generated from TableCatalogue.txt.' % (t.file_name, t.index),
           '#include "%s.h"' % t.class_name, '', '#include "TableCell.h"']
    if any(c.list_member for c in t.columns):
        out.append('#include "ReadVector.h"')
    out.append('')
    if texts(t):
        out += ['%s::~%s()' % (t.class_name, t.class_name), '{']
        out += ['    engineSafeRelease(%s);' % c.member for c in texts(t)]
        out += ['}', '']
    out += ['void %s::serialFromCells(const TableCells& cells)' % t.class_name, '{']
    for c in t.columns:
        if c.kind == 'text':
            out.append('    keepCell(%s, cells, %d);' % (c.member, c.cell))
        elif c.kind == 'int':
            out.append('    %s = cellInt(cells, %d);' % (c.member, c.cell))
        else:
            out.append('    %s = %s(cellText(cells, %d));' % (c.member, KINDS[c.kind][1], c.cell))
    for c in t.columns:
        if c.list_member:
            out.append("    ReadVector(%s->getData(), %s, '%s');" % (c.member, c.list_member, c.separator))
    out += ['}', '', 'bool %s::keyOfDictionary(int& key) const' % t.class_name, '{']
    first, second = t.key
    if second is None:
        out.append('    key = %s;' % t.column_at(first).member)
    else:
        out.append('    key = TableCell::compositeKey(%s, %s);' % (t.column_at(first).member, t.column_at(second).member))
    out += ['    return true;', '}', '']
    return '\n'.join(out)


def records_header(tables):
    out = ['// Every design-table record class, generated from TableCatalogue.txt.', '#pragma once', '']
    out += ['#include "%s.h"' % t.class_name for t in tables]
    return '\n'.join(out) + '\n'


def c_string(text):
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"')


def catalogue_data(tables):
    out = ['// The catalogue entries of the design tables, generated from TableCatalogue.txt.',
           '#include "TableCatalogue.h"', '', '#include "EnumStaticTable.h"', '#include "TableRecords.h"', '',
           '#include <new>', '',
           'namespace {', '', 'using Kind = TableCatalogue::Kind;', '']
    for t in tables:
        out.append('static_assert(%s == %d, "table index of %s");' % (t.constant, t.index, t.class_name))
    out.append('')
    for t in tables:
        out.append('const TableCatalogue::Column k%sColumns[] = {' % t.class_name)
        for c in t.columns:
            out.append('    {%d, %s, %s, Kind::%s, %s},' % (
                c.cell, c_string(c.getter), c_string(c.setter) if c.setter else 'nullptr', KIND_ENUM[c.kind],
                "'%s'" % c.separator if c.separator else "'\\0'"))
        out += ['};', '']
    for t in tables:
        out.append('TableBasic* create%s() { return new %s(); }' % (t.class_name, t.class_name))
        out.append('TableBasic* create%sAt(void* memory) { return new (memory) %s(); }' % (t.class_name, t.class_name))
    out += ['', '} // namespace', '', 'const TableCatalogue::Table TableCatalogue::s_tables[kTableCount] = {']
    for t in tables:
        first, second = t.key
        out.append('    {%d, %s, %s, %s, %d, %d, %s, %s, k%sColumns, %d, create%s, sizeof(%s), create%sAt},' % (
            t.index, c_string(t.constant), c_string(t.class_name), c_string(t.file_name), first,
            -1 if second is None else second, 'true' if t.script_visible else 'false',
            'true' if t.script_constant else 'false', t.class_name, len(t.columns), t.class_name, t.class_name,
            t.class_name))
    out += ['};', '']
    return '\n'.join(out)


def probe_source(tables):
    out = ['// The tests\' generic view of every record getter, generated from TableCatalogue.txt.',
           '#include "TableRecordProbe.h"', '', '#include "TableRecords.h"', '',
           'std::vector<ProbeValue> probeColumns(unsigned int table, const EngineObject* object)', '{',
           '    std::vector<ProbeValue> values;', '    switch (table) {']
    for t in tables:
        out += ['    case %d:' % t.index,
                '        if (auto* record = dynamic_cast<const %s*>(object)) {' % t.class_name]
        for c in t.columns:
            out.append('            values.push_back(ProbeValue::%s(record->%s()));' % (KINDS[c.kind][3], c.getter))
        out += ['        }', '        break;']
    out += ['    default:', '        break;', '    }', '    return values;', '}', '']
    return '\n'.join(out)


def outputs(tables, outdir):
    files = {}
    for t in tables:
        files[os.path.join(outdir, t.class_name + '.h')] = lambda t=t: class_header(t)
        files[os.path.join(outdir, t.class_name + '.cpp')] = lambda t=t: class_source(t)
    files[os.path.join(outdir, 'TableRecords.h')] = lambda: records_header(tables)
    files[os.path.join(outdir, 'TableCatalogueData.cpp')] = lambda: catalogue_data(tables)
    files[os.path.join(outdir, 'TableRecordProbe.cpp')] = lambda: probe_source(tables)
    return files


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != '--list'):
        sys.stderr.write(__doc__)
        return 2
    try:
        tables = parse(argv[1])
        files = outputs(tables, argv[2])
        if len(argv) == 4:
            print(';'.join(files), end='')
            return 0
        os.makedirs(argv[2], exist_ok=True)
        for path, make in files.items():
            write(path, make())
    except CatalogueError as error:
        sys.stderr.write('table catalogue: %s\n' % error)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
