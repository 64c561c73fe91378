// Runtime classes: the declared table, the records linked at load time against it, and the kind test along the
// records' base links rather than the classes' own bases.
#include "HeadlessDirector.h"
#include "TQButton.h"
#include "TQNode.h"
#include "TQRuntimeClass.h"
#include "TQRuntimeClassTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace TQEngine;

namespace {

// Searches the declared table by comparing the text of the names, not their pointers. Returns null
// for an unknown name, which the tests also use to prove that a name is not declared.
const TQRuntimeClassDeclaration* declaredRecord(const std::string& name)
{
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        if (name == record.name)
            return &record;
    return nullptr;
}

// Checks the table against itself: names are unique, a null base marks the one root, and every
// other base is itself declared, so no link leads out of the table.
TEST(TQRuntimeClassTest, TheTableDeclaresThirtyFourRecordsOnOneRoot)
{
    std::set<std::string> names;
    int roots = 0;
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords) {
        EXPECT_TRUE(names.insert(record.name).second) << record.name;
        if (!record.base)
            ++roots;
        else
            EXPECT_NE(nullptr, declaredRecord(record.base)) << record.name;
    }
    EXPECT_EQ(34u, names.size());
    EXPECT_EQ(1, roots);
    EXPECT_EQ(nullptr, declaredRecord("TQNode")->base);

    // The three records whose class derives from another widget name TQNode.
    std::set<std::string> misBased;
    // classBase is set only where the class's own base differs from the base its record names, so
    // collecting these entries yields exactly the exceptions.
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        if (record.classBase) {
            misBased.insert(record.name);
            EXPECT_STREQ("TQNode", record.base);
            EXPECT_NE(nullptr, declaredRecord(record.classBase));
        }
    EXPECT_EQ((std::set<std::string>{"TQTable", "TQTimeNode", "BattleFigher"}), misBased);

    int borrowers = 0;
    // A borrower has no record of its own, but the base it names must have one.
    for (const TQRuntimeClassDeclaration& borrower : kRuntimeClassBorrowers) {
        ++borrowers;
        EXPECT_EQ(nullptr, declaredRecord(borrower.name)) << borrower.name;
        EXPECT_NE(nullptr, declaredRecord(borrower.base)) << borrower.name;
    }
    EXPECT_EQ(10, borrowers);
}

// These are compile-time checks, so a wrong table stops the build. Both halves of the pair must
// match: TQTable fails with TQDragNode, the root fails because it has no base, and "TQButto" shows
// that a prefix is not enough.
TEST(TQRuntimeClassTest, TheDeclarationTestMatchesNameAndBase)
{
    static_assert(declaresRecord("TQTableBox", "TQPageScrollBox"));
    static_assert(declaresRecord("TQTable", "TQNode"));
    static_assert(!declaresRecord("TQTable", "TQDragNode"));
    static_assert(!declaresRecord("TQNode", "TQNode"));
    static_assert(!declaresRecord("TQActionNode", "TQNode"));
    static_assert(!declaresRecord("TQButto", "TQNode"));
}

TEST(TQRuntimeClassTest, EveryLinkedRecordIsDeclaredWithItsBase)
{
    int linked = 0;
    for (const TQRuntimeClass* record = TQRuntimeClass::pFirstClass; record; record = record->m_nextClass) {
        ++linked;
        // 34 records less the root, which is not in the list, leave at most 33. The limit also
        // ends the walk if the links ever form a loop.
        ASSERT_LE(linked, 33) << "the list does not end";
        const TQRuntimeClassDeclaration* declared = declaredRecord(record->m_name);
        ASSERT_NE(nullptr, declared) << record->m_name;
        ASSERT_NE(nullptr, record->m_baseClass) << record->m_name;
        EXPECT_STREQ(declared->base, record->m_baseClass->m_name);
        // A class derived from TQNode cannot be smaller than it, so a smaller size would mean a
        // record filled in with the wrong type.
        EXPECT_GE(record->m_objectSize, TQNode::classTQNode.m_objectSize) << record->m_name;
        EXPECT_NE(&TQNode::classTQNode, record);
    }
    EXPECT_GE(linked, 1);
    EXPECT_EQ(nullptr, TQNode::classTQNode.m_baseClass);
    EXPECT_EQ(nullptr, TQNode::classTQNode.m_nextClass);
    EXPECT_EQ(static_cast<int>(sizeof(TQNode)), TQNode::classTQNode.m_objectSize);
}

// The local records have a null next link and are not put into the global list. Their size of 1
// plays no part in the kind test, which walks from a record up its base links: leaf, middle,
// TQNode. Reaching the null at the end does not count as matching a null argument.
TEST(TQRuntimeClassTest, AKindTestFollowsTheRecordsBaseLinks)
{
    TQRuntimeClass middle = {"Middle", 1, &TQNode::classTQNode, nullptr};
    TQRuntimeClass leaf = {"Leaf", 1, &middle, nullptr};
    TQRuntimeClass other = {"Other", 1, &TQNode::classTQNode, nullptr};
    EXPECT_TRUE(leaf.isKindOf(&leaf));
    EXPECT_TRUE(leaf.isKindOf(&middle));
    EXPECT_TRUE(leaf.isKindOf(&TQNode::classTQNode));
    EXPECT_FALSE(leaf.isKindOf(&other));
    EXPECT_FALSE(middle.isKindOf(&leaf));
    EXPECT_FALSE(leaf.isKindOf(nullptr));
}

// The walk goes from the node's record upwards only, so a record that names TQNode as its base is
// not matched.
TEST(TQRuntimeClassTest, ANodeIsAKindOfItsOwnRecordOnly)
{
    HeadlessDirector director;
    TQNode* node = TQNode::node();
    EXPECT_EQ(&TQNode::classTQNode, node->getRuntimeClass());
    EXPECT_TRUE(node->isKindOfClass(&TQNode::classTQNode));
    TQRuntimeClass derived = {"Derived", 1, &TQNode::classTQNode, nullptr};
    EXPECT_FALSE(node->isKindOfClass(&derived));
}

// Checks a real class from end to end: the button's own record, its size, its base link and its
// place in the global list.
TEST(TQRuntimeClassTest, AButtonIsAKindOfButtonAndNode)
{
    HeadlessDirector director;
    TQButton* button = TQButton::button();
    EXPECT_EQ(&TQButton::classTQButton, button->getRuntimeClass());
    EXPECT_STREQ("TQButton", TQButton::classTQButton.m_name);
    EXPECT_EQ(static_cast<int>(sizeof(TQButton)), TQButton::classTQButton.m_objectSize);
    EXPECT_TRUE(button->isKindOfClass(&TQButton::classTQButton));
    EXPECT_TRUE(button->isKindOfClass(&TQNode::classTQNode));
    EXPECT_FALSE(TQNode::node()->isKindOfClass(&TQButton::classTQButton));
    bool linked = false;
    for (const TQRuntimeClass* record = TQRuntimeClass::pFirstClass; record; record = record->m_nextClass)
        linked = linked || record == &TQButton::classTQButton;
    EXPECT_TRUE(linked);
}

// A class whose record names TQNode although the class derives from TQButton, as three of the declared records do.
struct MisBasedButton : TQButton {
    static TQRuntimeClass classMisBasedButton;
    // isKindOfClass starts from the record returned here, so without this override the object
    // would pass as a plain TQButton.
    TQRuntimeClass* getRuntimeClass() const override { return &classMisBasedButton; }
};
TQRuntimeClass MisBasedButton::classMisBasedButton = {"MisBasedButton", static_cast<int>(sizeof(MisBasedButton)),
                                                      &TQNode::classTQNode, nullptr};

TEST(TQRuntimeClassTest, AMisBasedRecordIsNoKindOfItsClassBase)
{
    HeadlessDirector director;
    MisBasedButton* node = TQNode::autoreleasedAfterInit(new MisBasedButton());
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(node->isKindOfClass(&TQNode::classTQNode));
    // The record chain is MisBasedButton, then TQNode, and never passes TQButton.
    EXPECT_FALSE(node->isKindOfClass(&TQButton::classTQButton));
    // The language's own down-cast still reaches the class base.
    EXPECT_NE(nullptr, dynamic_cast<TQButton*>(static_cast<TQNode*>(node)));
}

} // namespace
