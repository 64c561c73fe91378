// The demo's design tables, built by the tables tool, loaded back through the store.
#include "AutoreleasePool.h"
#include "EnumStaticTable.h"
#include "StaticTable.h"
#include "TQPath.h"
#include "TablePetsTemplate.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

// Loads the demo's resources through the store's singleton and checks tables 1 to 91 for at least
// three rows each, then reads one known row through its typed getter.
TEST(DemoTables, EveryTableLoadsWithRowsOfItsOwnKeys)
{
    TempResourceRoots roots;
    TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES);
    StaticTable* store = StaticTable::getSingleton();
    ASSERT_TRUE(store->init(0));
    for (unsigned int table = 1; table <= 91; ++table) {
        SCOPED_TRACE("table " + std::to_string(table));
        ASSERT_NE(store->getArrTable(table), nullptr);
        EXPECT_GE(store->getArrTable(table)->count(), 3u);
        // Equal counts are how the test tells that rows do not share a key.
        EXPECT_EQ(unsigned(store->getTableKeyCount(table)), store->getArrTable(table)->count());
    }
    // The cast gives null for a missing row or one of another type, so the next check covers both.
    auto* fox = dynamic_cast<TablePetsTemplate*>(store->getTableBasic(1001, EnumStaticTable_PetsTemplate));
    ASSERT_NE(fox, nullptr);
    EXPECT_STREQ(fox->getDefaultName()->getData(), "Ember Fox");
    StaticTable::purgeSingleton();
    AutoreleasePool::shared().drain();
}
