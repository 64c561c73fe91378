// A fighter's status buffs: the lists by priority, what each kind shows and takes away, and the picture swap that
// leaves the fighter's own group alone.
#include "BattleFigher.h"
#include "BattleStage.h"
#include "StatusBuff.h"
#include "TQAnimation.h"
#include "TQAnimationNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TQEngine::TQAnimationNode;

namespace {
// A fresh stage with one fighter on side 0 is built for each test, which feeds the fighter records
// by kind and reads the outcome off the fighter itself: the tint for kind 5, the animation node
// for kinds 1 to 3, the content size for kind 4. Most tests go through addStatusBuff and
// removeStatusBuff, where the order of the kind's list decides what shows. Some call showBuffAni
// and removeBuffAni directly, to check the display without adding or removing a record. The
// pictures and the animation group are written before the fighter is made, because they are looked
// up by name.
struct StatusBuffTest : ::testing::Test {
    StatusBuffTest()
    {
        stage.writeFightPicture("7", 64, 96);
        stage.writeFightPicture("99", 40, 40);
        // Group 300: animations 1 and 2, each of two 16 × 16 frames.
        writeFrameAnimationFixture(stage.roots, 300, {{1, 2, 0.1f}, {2, 2, 0.1f}});
        // A fatal assertion cannot stand in a constructor, so the tests that use the fighter check
        // the pointer themselves before touching it.
        fighter = stage.addFighter("7", 0, Point(100, 100));
    }

    // Kinds 1 to 3 are given their animation reference in the first text; kinds 4 and 5 are given
    // a picture name or a colour in the second. The scale is left as the record was made.
    static StatusBuff* buff(unsigned int id, int priority, const std::string& text, const std::string& second = "")
    {
        StatusBuff* record = StatusBuff::buff();
        record->setId(id);
        record->setPriority(priority);
        record->setText(text);
        record->setSecondText(second);
        return record;
    }
    // A tint buff: kind 5 shows its second text.
    static StatusBuff* tint(unsigned int id, int priority, const std::string& colour)
    {
        return buff(id, priority, "", colour);
    }
    // Gives the list in its stored order, with 0 for an empty slot, so tests must use ids other
    // than 0. The kind must be 1 to 5: the other kinds tried here have no list, and the null
    // pointer would be followed.
    std::vector<unsigned int> ids(int kind) const
    {
        std::vector<unsigned int> out;
        ObjectArray<StatusBuff>* list = fighter->getArrStatus(kind);
        for (unsigned int i = 0; i < list->count(); ++i)
            out.push_back(list->objectAtIndex(i) ? list->objectAtIndex(i)->getId() : 0);
        return out;
    }
    Color4B tintShown() const { return fighter->getTransparency(); }

    BattleStage stage;
    // Not owned by the fixture: the fighter can be gone before the test ends once it is taken off
    // its parent.
    BattleFigher* fighter = nullptr;
};

TEST_F(StatusBuffTest, ANewRecordHoldsNoTexts)
{
    StatusBuff* record = StatusBuff::buff();
    EXPECT_EQ(0u, record->getId());
    EXPECT_EQ(0, record->getPriority());
    EXPECT_TRUE(record->getText().isEmpty());
    EXPECT_TRUE(record->getSecondText().isEmpty());
    // The single reference is the one the record is made with; the retain counts in the last test
    // build on it.
    EXPECT_EQ(1u, record->retainCount());
}

TEST_F(StatusBuffTest, RecordsListByDescendingPriorityAndTheFirstShows)
{
    ASSERT_NE(nullptr, fighter);
    fighter->addStatusBuff(tint(1, 5, "1,1,1"), 5);
    EXPECT_EQ(Color4B(1, 1, 1, 255), tintShown());
    // An equal priority goes behind the records already there, so record 1 keeps showing.
    fighter->addStatusBuff(tint(2, 5, "2,2,2"), 5);
    EXPECT_EQ(Color4B(1, 1, 1, 255), tintShown());
    fighter->addStatusBuff(tint(3, 7, "3,3,3"), 5);
    EXPECT_EQ(Color4B(3, 3, 3, 255), tintShown());
    EXPECT_EQ((std::vector<unsigned int>{3, 1, 2}), ids(5));
    // A lower priority goes last; empty slots are passed over.
    fighter->getArrStatus(5)->insertObject(nullptr, 1);
    fighter->addStatusBuff(tint(4, 6, "4,4,4"), 5);
    fighter->addStatusBuff(tint(5, 1, "5,5,5"), 5);
    // The list was 3, empty, 1, 2. Priority 6 goes in front of record 1, the first record with a
    // lower priority, and not into the empty slot; priority 1 finds nothing lower and goes to the
    // end.
    EXPECT_EQ((std::vector<unsigned int>{3, 0, 4, 1, 2, 5}), ids(5));
    EXPECT_EQ(Color4B(3, 3, 3, 255), tintShown());
}

TEST_F(StatusBuffTest, ARecordAfterEmptySlotsIsTheFirstAndShows)
{
    ASSERT_NE(nullptr, fighter);
    fighter->getArrStatus(5)->addObject(nullptr);
    fighter->addStatusBuff(tint(1, 0, "9,8,7"), 5);
    // The record stands at index 1, yet it shows: being first means having no record ahead, not
    // having index 0.
    EXPECT_EQ((std::vector<unsigned int>{0, 1}), ids(5));
    EXPECT_EQ(Color4B(9, 8, 7, 255), tintShown());
}

TEST_F(StatusBuffTest, RemovingTheShownRecordShowsTheNextAndOthersChangeNothing)
{
    ASSERT_NE(nullptr, fighter);
    fighter->addStatusBuff(tint(1, 7, "10,0,0"), 5);
    fighter->addStatusBuff(tint(2, 5, "20,0,0"), 5);
    // The record that is not shown goes without a change on screen.
    fighter->setTransparency(Color4B(0, 0, 0, 0));
    fighter->removeStatusBuff(2, 5);
    EXPECT_EQ((std::vector<unsigned int>{1}), ids(5));
    // The marker colour has alpha 0, while a tint that is shown sets alpha 255, so any redraw
    // would be noticed here.
    EXPECT_EQ(Color4B(0, 0, 0, 0), tintShown());
    // An id the list lacks shows the first record again.
    fighter->removeStatusBuff(9, 5);
    EXPECT_EQ(Color4B(10, 0, 0, 255), tintShown());
    // The shown record goes: the next shows; the last goes: opaque white.
    fighter->addStatusBuff(tint(3, 5, "30,0,0"), 5);
    fighter->removeStatusBuff(1, 5);
    EXPECT_EQ(Color4B(30, 0, 0, 255), tintShown());
    fighter->removeStatusBuff(3, 5);
    EXPECT_TRUE(ids(5).empty());
    EXPECT_EQ(Color4B(255, 255, 255, 255), tintShown());
    // Removing from an empty list takes the display away again.
    fighter->setTransparency(Color4B(1, 2, 3, 4));
    fighter->removeStatusBuff(3, 5);
    EXPECT_EQ(Color4B(255, 255, 255, 255), tintShown());
}

// The text must split into exactly three parts. Each is read as a number and cut to its low byte:
// 300 is 256 + 44 and gives 44, -1 gives 255, 513 gives 1. A part that is no number gives 0, and
// the one too large for an integer ends as 255. Alpha becomes 255. With two, four or no numbers
// the earlier colour stays whole, its alpha included.
TEST_F(StatusBuffTest, ATintOfThreeNumbersTakesTheirLowBytes)
{
    ASSERT_NE(nullptr, fighter);
    struct Case {
        std::string text;
        Color4B shown;
    };
    const Color4B before(5, 6, 7, 8);
    for (const Case& c : {Case{"255,0,0", Color4B(255, 0, 0, 255)}, Case{"300,0,0", Color4B(44, 0, 0, 255)},
                          Case{" 12, -1,513", Color4B(12, 255, 1, 255)}, Case{"a,2,3", Color4B(0, 2, 3, 255)},
                          Case{"99999999999999999999,0,0", Color4B(255, 0, 0, 255)},
                          Case{"1,2", before}, Case{"1,2,3,4", before}, Case{"", before}}) {
        // Every case starts from the same colour, so a rejected text cannot pass on what the case
        // before it left behind.
        fighter->setTransparency(before);
        const TQString text(c.text);
        fighter->showBuffAni(5, &text, 1);
        EXPECT_EQ(c.shown, tintShown()) << c.text;
    }
}

TEST_F(StatusBuffTest, AnimationBuffsStandAtTheirPlacesAtScaleFourAndShareTheirNode)
{
    ASSERT_NE(nullptr, fighter);
    for (int kind : {1, 2, 3}) {
        fighter->addStatusBuff(buff(kind, 1, "{300,1}"), kind);
        TQAnimationNode* node = fighter->getBuffAnimation(kind);
        ASSERT_NE(nullptr, node) << kind;
        EXPECT_EQ(fighter, node->getParent());
        // The kind also serves as the number of the place on the fighter where the node stands.
        EXPECT_EQ(fighter->getPlacePos(kind), node->getPosition());
        EXPECT_EQ(Point(0.5f, 0.5f), node->getAnchorPoint());
        EXPECT_FLOAT_EQ(4.0f, node->getScale());
        ASSERT_NE(nullptr, node->getAnimation());
        EXPECT_TRUE(node->getAnimation()->isStarted());
    }
    // A record that goes first hands its animation to the same node; the buff's scale is not applied.
    TQAnimationNode* feet = fighter->getBuffAnimation(1);
    TQAnimation* first = feet->getAnimation();
    StatusBuff* larger = buff(10, 9, "{300,2}");
    larger->setScale(3);
    // Priority 9 beats 1, so this record takes over the display while record 1 waits behind it.
    fighter->addStatusBuff(larger, 1);
    EXPECT_EQ(feet, fighter->getBuffAnimation(1));
    EXPECT_NE(first, feet->getAnimation());
    EXPECT_FLOAT_EQ(4.0f, feet->getScale());
    // The last record of a kind takes its node away.
    fighter->removeStatusBuff(10, 1);
    // Removing record 10 alone would bring back record 1; only when the list is empty does the
    // node go.
    fighter->removeStatusBuff(1, 1);
    EXPECT_EQ(nullptr, fighter->getBuffAnimation(1));
    EXPECT_EQ(nullptr, feet->getParent());
    // Each kind has a node of its own, so emptying kind 1 leaves kind 2 standing.
    EXPECT_NE(nullptr, fighter->getBuffAnimation(2));

    fighter->setBuffVisible(false);
    EXPECT_FALSE(fighter->getBuffAnimation(2)->getIsVisible());
    EXPECT_FALSE(fighter->getBuffAnimation(3)->getIsVisible());
    fighter->setBuffVisible(true);
    EXPECT_TRUE(fighter->getBuffAnimation(3)->getIsVisible());
}

TEST_F(StatusBuffTest, AReferenceThatMakesNoAnimationLeavesTheNodeAsItIs)
{
    ASSERT_NE(nullptr, fighter);
    const TQString shown("{300,1}");
    fighter->showBuffAni(2, &shown, 1);
    TQAnimationNode* node = fighter->getBuffAnimation(2);
    ASSERT_NE(nullptr, node);
    TQAnimation* animation = node->getAnimation();
    // Covers the zero pair with and without a space, text that is no pair, an animation number
    // that group 300 lacks (it has 1 and 2), a number beyond the integer range and an empty text.
    for (const char* reference : {"{0,0}", "{0, 0}", "unreadable", "{300,9}", "{1e20,5}", ""}) {
        const TQString text(reference);
        fighter->showBuffAni(2, &text, 1);
        EXPECT_EQ(node, fighter->getBuffAnimation(2)) << reference;
        EXPECT_EQ(animation, node->getAnimation()) << reference;
    }
    // A null text is accepted and likewise keeps the running animation.
    fighter->showBuffAni(2, nullptr, 1);
    EXPECT_EQ(animation, node->getAnimation());
    // Nor does one make a node where there is none.
    const TQString zero("{0,0}");
    fighter->showBuffAni(3, &zero, 1);
    EXPECT_EQ(nullptr, fighter->getBuffAnimation(3));
}

// Both fighters get the same reference and differ only in the side passed to addFighter, 0 or 1,
// so the mirroring can come from nothing else.
TEST_F(StatusBuffTest, ALeftSideFightersBuffIsMirroredARightSideOnesIsNot)
{
    BattleFigher* right = stage.addFighter("7", 1, Point(400, 100));
    ASSERT_NE(nullptr, fighter);
    ASSERT_NE(nullptr, right);
    fighter->addStatusBuff(buff(1, 1, "{300,1}"), 3);
    right->addStatusBuff(buff(1, 1, "{300,1}"), 3);
    EXPECT_TRUE(fighter->getBuffAnimation(3)->getAnimation()->getTransMirror());
    EXPECT_FALSE(right->getBuffAnimation(3)->getAnimation()->getTransMirror());
}

TEST_F(StatusBuffTest, APictureSwapEndsWithTheFightersOwnPictureAndEffectNames)
{
    ASSERT_NE(nullptr, fighter);
    stage.roots.writeResource("common/spine/0700000/0700000.json", "{}");
    // The content size is half the picture's size: 64 by 96 shows as 32 by 48, and the 40 by 40
    // swap as 20 by 20. The sizes therefore tell which picture is up.
    EXPECT_EQ(Size(32, 48), fighter->getContentSize());
    fighter->addStatusBuff(buff(1, 1, "", "99"), 4);
    EXPECT_EQ(Size(20, 20), fighter->getContentSize());
    // The swap changes only what is drawn; the group, and the effect name that follows from it,
    // still belong to picture 7.
    EXPECT_EQ("7", fighter->getGroupId());
    EXPECT_EQ("0700000", fighter->getEffectId(0));
    // A swap whose picture is missing keeps what shows.
    fighter->addStatusBuff(buff(2, 5, "", "missing"), 4);
    EXPECT_EQ(Size(20, 20), fighter->getContentSize());
    // Record 2 was first in the list through its priority, so its removal shows record 1 again,
    // which is picture 99 once more.
    fighter->removeStatusBuff(2, 4);
    EXPECT_EQ(Size(20, 20), fighter->getContentSize());
    fighter->removeStatusBuff(1, 4);
    EXPECT_EQ(Size(32, 48), fighter->getContentSize());
    EXPECT_EQ("0700000", fighter->getEffectId(0));
}

TEST_F(StatusBuffTest, ANewOwnGroupDuringASwapShowsWhenTheSwapEnds)
{
    ASSERT_NE(nullptr, fighter);
    stage.writeFightPicture("8", 16, 8);
    fighter->addStatusBuff(buff(1, 1, "", "99"), 4);
    // The new group is stored but not drawn while the swap lasts. Ending the swap draws it: 16 by
    // 8 halves to 8 by 4, not the size of the group the fighter had when the swap began.
    fighter->setGroupId("8");
    EXPECT_EQ(Size(20, 20), fighter->getContentSize());
    fighter->removeBuffAni(4);
    EXPECT_EQ(Size(8, 4), fighter->getContentSize());
    // Without a swap showing, its removal changes nothing.
    fighter->setGroupId("7");
    fighter->removeBuffAni(4);
    EXPECT_EQ(Size(32, 48), fighter->getContentSize());
}

TEST_F(StatusBuffTest, OtherKindsAndNullRecordsAreIgnored)
{
    ASSERT_NE(nullptr, fighter);
    // Values just below and just above the range 1 to 5, and a negative one; each call must return
    // without touching the display.
    for (int kind : {0, 6, -1}) {
        EXPECT_EQ(nullptr, fighter->getArrStatus(kind));
        fighter->addStatusBuff(tint(1, 1, "1,2,3"), kind);
        fighter->removeStatusBuff(1, kind);
        const TQString text("1,2,3");
        fighter->showBuffAni(kind, &text, 1);
        fighter->removeBuffAni(kind);
    }
    // Opaque white is the untinted state, so the colour text passed with the wrong kinds had no
    // effect.
    EXPECT_EQ(Color4B(255, 255, 255, 255), tintShown());
    fighter->addStatusBuff(nullptr, 5);
    EXPECT_TRUE(ids(5).empty());
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_NE(nullptr, fighter->getArrStatus(kind));
}

TEST_F(StatusBuffTest, TheListsRetainTheirRecordsUntilTheyGo)
{
    ASSERT_NE(nullptr, fighter);
    StatusBuff* record = tint(1, 1, "1,1,1");
    record->retain();
    fighter->addStatusBuff(record, 5);
    // One reference each for the making of the record, the test's own retain and the list.
    EXPECT_EQ(3u, record->retainCount());
    fighter->removeStatusBuff(1, 5);
    EXPECT_EQ(2u, record->retainCount());
    fighter->addStatusBuff(record, 5);
    fighter->removeFromParentAndCleanup(true);
    stage.director.step();
    // After the fighter is removed and the director has stepped, the list's reference and the one
    // from the making are both gone. The test's own is left, which is why the record can still be
    // read here and must be released below.
    EXPECT_EQ(1u, record->retainCount());
    record->release();
}

} // namespace
