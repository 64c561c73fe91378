// The catalogue as a whole: its tables, their files, keys, script visibility and column totals.
#include "TableCatalogue.h"

#include "EnumStaticTable.h"
#include "TableBasic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using Kind = TableCatalogue::Kind;

// The columns each table keeps, by table index from 1, as the table list states them.
const unsigned int kColumnsKept[TableCatalogue::kTableCount] = {
    40, 4, 31, 14, 12, 34, 7, 13, 9, 19,
    7, 3, 3, 16, 7, 19, 9, 24, 8, 4,
    4, 5, 21, 3, 4, 5, 31, 4, 4, 4,
    19, 5, 15, 13, 3, 4, 6, 3, 6, 11,
    3, 4, 9, 2, 2, 21, 5, 5, 14, 7,
    17, 18, 17, 12, 7, 23, 3, 6, 3, 4,
    5, 3, 4, 3, 4, 3, 17, 7, 3, 3,
    3, 30, 4, 6, 8, 7, 3, 5, 4, 6,
    16, 10, 4, 18, 7, 4, 5, 4, 7, 3,
    4,
};

// Spells out how a table forms its record keys, so tables can be grouped by rule. A second key
// column of 0 or more means the composite form, first column x 1000 plus second; a negative one
// means a single column, as in "column 1" against "column 1 x 1000 + column 2".
std::string keyRule(const TableCatalogue::Table& table)
{
    std::string rule = "column " + std::to_string(table.keyColumn);
    if (table.keySecondColumn >= 0)
        rule += " x 1000 + column " + std::to_string(table.keySecondColumn);
    return rule;
}

TEST(TableCatalogueTest, EachTableKeepsTheColumnsItsEntryLists)
{
    // Tables count from 1 but the entry array and the expected list from 0, so table 1 is entry 0
    // and table 91 entry 90. The address comparison shows that the lookup returns the entry
    // itself, not a copy.
    for (unsigned int index = 1; index <= TableCatalogue::kTableCount; ++index) {
        const TableCatalogue::Table* table = TableCatalogue::table(index);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->index, index);
        EXPECT_EQ(table, &TableCatalogue::tables()[index - 1]);
        EXPECT_EQ(table->columnCount, kColumnsKept[index - 1]) << table->className;
    }
}

TEST(TableCatalogueTest, TotalsOfTablesAndColumnKinds)
{
    std::map<Kind, unsigned int> kinds;
    unsigned int columns = 0;
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        for (unsigned int c = 0; c < table.columnCount; ++c)
            ++kinds[table.columns[c].kind];
        columns += table.columnCount;
    }
    EXPECT_EQ(TableCatalogue::kTableCount, 91u);
    EXPECT_EQ(columns, 845u);
    // A guarded scale is counted with the integers here, so the plain ones number 687. The kinds
    // add up to all columns: 688 + 149 + 3 + 4 + 1 = 845. Adding a column to a table changes the
    // total, its kind's number and the list of kept columns.
    EXPECT_EQ(kinds[Kind::Int] + kinds[Kind::GuardedScale], 688u);
    EXPECT_EQ(kinds[Kind::GuardedScale], 1u);
    EXPECT_EQ(kinds[Kind::Text], 149u);
    EXPECT_EQ(kinds[Kind::Scale], 3u);
    EXPECT_EQ(kinds[Kind::Sound], 4u);
    EXPECT_EQ(kinds[Kind::Pay], 1u);
}

TEST(TableCatalogueTest, KeyRules)
{
    std::map<std::string, std::set<std::string>> classesByRule;
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i)
        classesByRule[keyRule(TableCatalogue::tables()[i])].insert(TableCatalogue::tables()[i].className);
    // The set sizes cover every table: 52 + 30 + 5 + 1 + 1 + 2 = 91. Sets of class names give that
    // sum only because the names are unique, and the final count of six shuts out a rule not named
    // here.
    EXPECT_EQ(classesByRule["column 1"].size(), 52u);
    EXPECT_EQ(classesByRule["column 0"].size(), 30u);
    EXPECT_EQ(classesByRule["column 3"], (std::set<std::string>{"TableRetowerTemplate", "TableRePKTemplate",
                                             "TableMeetTemplate", "TableReCheckpointCost", "TableReEliteCost"}));
    EXPECT_EQ(classesByRule["column 2"], (std::set<std::string>{"TableBoxMatch"}));
    EXPECT_EQ(classesByRule["column 11"], (std::set<std::string>{"TableUpEquip"}));
    EXPECT_EQ(classesByRule["column 1 x 1000 + column 2"],
              (std::set<std::string>{"TableHallroadMonster", "TableStartUplev"}));
    EXPECT_EQ(classesByRule.size(), 6u);
}

TEST(TableCatalogueTest, NamesAreUniqueAndSpelledAsGiven)
{
    std::set<std::string> constants, classes, files;
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        // insert reports false for a name already in the set, so a duplicate fails at its second
        // table and is printed.
        EXPECT_TRUE(constants.insert(table.constant).second) << table.constant;
        EXPECT_TRUE(classes.insert(table.className).second) << table.className;
        EXPECT_TRUE(files.insert(table.fileName).second) << table.fileName;
    }
    // Names don't follow from each other: table 33 reads sign.txt while daily_sign.txt belongs to
    // table 64, and table 82 pairs EquipSet with TableSuit. Deriving one from another would pick
    // wrong files.
    const struct { unsigned int index; const char* constant; const char* className; const char* file; } spots[] = {
        {1, "EnumStaticTable_PetsTemplate", "TablePetsTemplate", "pets_template.txt"},
        {15, "EnumStaticTable_illustration_template", "TableIllustrationtemplate", "illustration_template.txt"},
        {33, "EnumStaticTable_DailySignIn", "TableDailySignTemplate", "sign.txt"},
        {40, "EnumStaticTable_OperFunction", "TableOpenFunc", "open_function.txt"},
        {64, "EnumStaticTable_MonthSignIn", "TableMonthSignIn", "daily_sign.txt"},
        {76, "EnumStaticTable_Newtower", "TableNewtower", "107tower.txt"},
        {82, "EnumStaticTable_EquipSet", "TableSuit", "equip_set.txt"},
        {88, "EnumStaticTable_CombatAttribute", "TableCombatAttribute", "combat_attribute.txt"},
        {91, "EnumStaticTable_WeeksPack", "TableWeeksPack", "weeks_pack.txt"},
    };
    for (const auto& spot : spots) {
        const TableCatalogue::Table* table = TableCatalogue::table(spot.index);
        EXPECT_STREQ(table->constant, spot.constant);
        EXPECT_STREQ(table->className, spot.className);
        EXPECT_STREQ(table->fileName, spot.file);
    }
    // Min and Max are bounds outside the range, not tables, so Max has to be the last index plus
    // one.
    EXPECT_EQ(EnumStaticTable_Min, 0);
    EXPECT_EQ(EnumStaticTable_WeeksPack, 91);
    EXPECT_EQ(EnumStaticTable_Max, 92);
}

TEST(TableCatalogueTest, ScriptVisibility)
{
    std::set<std::string> hidden;
    std::set<unsigned int> withoutConstant;
    for (unsigned int i = 0; i < TableCatalogue::kTableCount; ++i) {
        const TableCatalogue::Table& table = TableCatalogue::tables()[i];
        // The two flags are separate: seven classes are hidden but only three tables have no
        // script constant, so at least four hidden classes still have theirs. Table 88,
        // TableCombatAttribute, is in both sets.
        if (!table.scriptVisible)
            hidden.insert(table.className);
        if (!table.scriptConstant)
            withoutConstant.insert(table.index);
    }
    EXPECT_EQ(hidden, (std::set<std::string>{"TableEngravingTemplate", "TableBackgroundObject",
                          "TableBuffPerformance", "TableStatusTemplate", "TableCombatAttribute", "TablePetRedLv",
                          "TablePetRedScale"}));
    EXPECT_EQ(TableCatalogue::kTableCount - hidden.size(), 84u);
    EXPECT_EQ(withoutConstant, (std::set<unsigned int>{88, 89, 90}));
}

TEST(TableCatalogueTest, OnlyTablesOneToNinetyOneExist)
{
    // Both lookups answer null outside the range, so a caller with an unchecked index has to test
    // the result.
    for (unsigned int index : {0u, 92u, 200u, 0xFFFFFFFFu}) {
        EXPECT_EQ(TableCatalogue::table(index), nullptr) << index;
        EXPECT_EQ(getTableRecord(index), nullptr) << index;
    }
}

} // namespace
