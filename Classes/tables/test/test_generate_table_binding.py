#!/usr/bin/env python3
"""The records' script declarations: what the checked-in binding list gives, and the lists it refuses."""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.dirname(HERE)
# The catalogue's parser is imported from the source folder, which is left as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, FOLDER)
import generate_table_binding as binding  # noqa: E402
from generate_table_records import CatalogueError, parse  # noqa: E402

CATALOGUE = os.path.join(FOLDER, 'TableCatalogue.txt')
BINDING = os.path.join(FOLDER, 'TableBinding.txt')


def checked_in_text():
    with open(BINDING, encoding='utf-8') as handle:
        return handle.read()


class GenerateTableBindingTest(unittest.TestCase):
    def classes(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'binding.txt')
            with open(path, 'w', encoding='utf-8') as handle:
                handle.write(text)
            return binding.bound_classes(parse(CATALOGUE), binding.parse_binding(path), path)

    def test_checked_in_list_binds_every_script_class_with_its_getters(self):
        classes = self.classes(checked_in_text())
        self.assertEqual(len(classes), 84)
        self.assertEqual(sum(len(getters) for _, getters in classes), 775)
        getters = dict((table.class_name, names) for table, names in classes)
        pets = getters['TablePetsTemplate']
        self.assertEqual(pets[pets.index('getnShow') + 1], 'getSkillopenlevel')
        self.assertNotIn('getId', pets)
        equip = getters['TableUpEquip']
        self.assertEqual(equip[equip.index('getPayid') + 1], 'getPayType')
        self.assertNotIn('TableStatusTemplate', getters)
        text = binding.package(classes)
        self.assertIn('    long long getPay() const;\n', text)
        self.assertIn('    float getJoinEffectScale() const;\n', text)
        self.assertIn('    TQString* getName() const;\n', text)

    def test_lists_that_do_not_fit_the_catalogue_are_refused(self):
        text = checked_in_text()
        cases = [
            ('a class without its place', text.replace(' TablePkpre', '', 1), 'without a place in the order: TablePkpre'),
            ('a class twice', text + 'order TablePkpre\n', 'ordered twice'),
            ('a battle-only class', text + 'order TableStatusTemplate\n', 'TableStatusTemplate is battle-only'),
            ('no such class', text + 'order TableNothing\n', 'TableNothing is not a record class'),
            ('no such getter', text + 'unbound TablePkpre getNothing\n', 'TablePkpre has no getter getNothing'),
            ('a move of an unbound getter', text + 'move TableItemTemplate getId after getCopy\n', 'cannot move getId'),
            ('a move to no getter', text + 'move TablePkpre getId before getNothing\n', 'cannot move getId'),
            ('another line', text + 'bind TablePkpre\n', 'not an order, unbound or move line'),
        ]
        for what, changed, message in cases:
            with self.subTest(what):
                with self.assertRaises(CatalogueError) as raised:
                    self.classes(changed)
                self.assertIn(message, str(raised.exception))


if __name__ == '__main__':
    unittest.main()
