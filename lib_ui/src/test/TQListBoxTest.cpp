// The list box through drawn frames and injected touches: where items stand and how the content grows, the
// removals, the tap rule and the selection events (delegate first), the scroll-to-end notice, and the frame.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "TQListBox.h"
#include "TQListBoxDelegate.h"
#include "TextureCache.h"
#include "WindowSkins.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Builds one list box on a headless scene for each test and checks it through item positions,
// content size, recorded script calls and drawn quads. SetUp places the empty box, and fill adds
// items and steps the director so that they are drawn before a finger touches them. Events come
// back on two paths, the ListLog delegate and the script engine, whose call count ties both into
// one order. Both records grow until cleared, so tests clear them before the action they look at.
constexpr int kTag = 7;
// The box stands at world (100, 50) with a view of 200 x 100.
constexpr float kLeft = 100, kBottom = 50;

TQNode* item(float width, float height)
{
    TQNode* node = TQNode::node();
    node->setContentSize(Size(width, height));
    return node;
}

// Notes each event with the number of script calls made before it.
struct ListLog : TQListBoxDelegate {
    explicit ListLog(const RecordingScriptEngine& engine) : engine(engine) {}
    void onListBoxItemSelected(TQListBox*, TQNode* item, unsigned int index) override
    {
        note("selected", item, index);
    }
    void onListBoxItemUnSelected(TQListBox*, TQNode* item, unsigned int index) override
    {
        note("unselected", item, index);
    }
    void onListBoxScrollToEnd(TQListBox*) override { events.push_back("end@" + std::to_string(engine.calls().size())); }
    // Tag 0 at index 1 with no script call yet gives "selected 0,1@0". A delegate told after the
    // script would show a higher count, so a swapped order changes the string.
    void note(const char* what, const TQNode* item, unsigned int index)
    {
        events.push_back(std::string(what) + " " + std::to_string(item->getTag()) + "," + std::to_string(index) +
                         "@" + std::to_string(engine.calls().size()));
    }
    const RecordingScriptEngine& engine;
    std::vector<std::string> events;
};

struct TQListBoxTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(skins.roots());
        scene = director.runScene();
        box = TQListBox::boxWithWidthHeight(200, 100);
        ASSERT_NE(nullptr, box);
        box->setPosition(Point(kLeft, kBottom));
        box->setTag(kTag);
        scene->addChild(box);
    }

    // Items of the heights, each as wide as the view, drawn once.
    void fill(const std::vector<float>& heights)
    {
        for (float height : heights)
            box->addItem(item(200, height));
        director.step(20);
    }

    std::vector<Point> positions() const
    {
        std::vector<Point> at;
        for (EngineObject* node : box->getItems()->data())
            at.push_back(static_cast<SceneNode*>(node)->getPosition());
        return at;
    }

    // The qualified call goes past the box's own getChildren, which counts the items, to the raw
    // children of the scene node. The first of them is the content that scrolling moves, so its y
    // is 10 after a drag that left it 10 higher.
    float contentY() const { return box->SceneNode::getChildren()->objectAtIndex(0)->getPosition().y; }

    // Spells a call as the engine records it, with the box's tag between handler and item: handler
    // h, item tag 0 and index 1 give "callHandlerWithThreeInts(h,7,0,1)".
    std::string threeInts(int handler, int itemTag, int index) const
    {
        return "callHandlerWithThreeInts(" + std::to_string(handler) + "," + std::to_string(kTag) + "," +
               std::to_string(itemTag) + "," + std::to_string(index) + ")";
    }

    // A press in the view at height y (world), a move by dy and a release there.
    void dragUp(float y, float dy)
    {
        finger.press(kLeft + 50, y);
        finger.move(kLeft + 50, y + dy);
        finger.lift(kLeft + 50, y + dy);
    }

    WindowSkins skins;
    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    int selected = engine.newHandler();
    int unselected = engine.newHandler();
    int end = engine.newHandler();
    Scene* scene = nullptr;
    TQListBox* box = nullptr;
};

TEST_F(TQListBoxTest, ItemsHangFromTheTopAndTheContentGrowsByWhatHangsBelowTheViewButNeverShrinksWhileTheyFit)
{
    EXPECT_FALSE(box->getScrollHorizontal());
    // The heights add up to 120 in a view of 100. The tops fall by the heights above them, 100, 70
    // and 30, so the last item ends at -20 and the content becomes 100 + 20 high.
    fill({30, 40, 50});
    EXPECT_EQ((std::vector<Point>{Point(0, 100), Point(0, 70), Point(0, 30)}), positions());
    for (EngineObject* node : box->getItems()->data())
        EXPECT_EQ(Point(0, 1), static_cast<SceneNode*>(node)->getAnchorPoint());
    EXPECT_EQ(Size(200, 120), box->getContentSize());
    // The items' tags are their insertion indexes.
    EXPECT_EQ(box->getItems()->objectAtIndex(2), box->getChildByTag(2));

    // The two items left need only 70 points, yet the content stays at 120; emptying the list is
    // what puts it back to the view's 100.
    box->removeItemAtIndex(2);
    EXPECT_EQ(Size(200, 120), box->getContentSize());
    box->removeAllItems();
    EXPECT_EQ(0u, box->itemCount());
    EXPECT_EQ(Size(200, 100), box->getContentSize());
}

TEST_F(TQListBoxTest, AnInsertionPlacesTheItemByItsOwnAlignmentAndMovesTheLaterItemsDownKeepingTheirX)
{
    // Alignment 1 puts the item against the right edge, 200 - 50 = 150; without an alignment it
    // stands at x 0. The second top is 100 - 30 = 70.
    box->addItem(item(50, 30), 1);
    box->addItem(item(80, 40));
    EXPECT_EQ((std::vector<Point>{Point(150, 100), Point(0, 70)}), positions());
    // The later items keep whatever x they have.
    box->getItems()->objectAtIndex(1)->setPosition(Point(7, 70));
    // The arguments are item, index, alignment. The new item takes the top at x 200 - 60 = 140,
    // and the two behind it drop by its height of 20, to 80 and 50.
    box->insertItemAtIndex(item(60, 20), 0, 1);
    EXPECT_EQ((std::vector<Point>{Point(140, 100), Point(150, 80), Point(7, 50)}), positions());
    // Tags are given at insertion and never renumbered: two items now share tag 0.
    EXPECT_EQ(0, box->getItems()->objectAtIndex(0)->getTag());
    EXPECT_EQ(0, box->getItems()->objectAtIndex(1)->getTag());
    EXPECT_EQ(1, box->getItems()->objectAtIndex(2)->getTag());
    box->insertItemAtIndex(item(60, 20), 1, 0);
    EXPECT_EQ((std::vector<Point>{Point(140, 100), Point(0, 80), Point(150, 60), Point(7, 30)}), positions());
}

TEST_F(TQListBoxTest, ARemovalMovesTheLaterItemsUpAndPlacesThemAgainByTheirOwnAlignment)
{
    box->addItem(item(60, 20), 1);
    box->addItem(item(50, 30), 1);
    box->addItem(item(80, 40), 0);
    box->addItem(item(40, 10), 1);
    TQNode* removed = box->getItems()->objectAtIndex(1);
    // Held over the removal, since the list may drop the last reference and the parent is read
    // afterwards.
    removed->retain();
    // Moved by hand; the removal places them again.
    box->getItems()->objectAtIndex(2)->setPosition(Point(9, 50));
    box->getItems()->objectAtIndex(3)->setPosition(Point(3, 10));
    // The tops before are 100, 80, 50 and 10. Without the 30 point item the third rises to 80 and
    // the fourth to 40. Unlike an insertion, this also works out x afresh: 0 for alignment 0 and
    // 200 - 40 = 160 for alignment 1.
    box->removeItemAtIndex(1);
    EXPECT_EQ((std::vector<Point>{Point(140, 100), Point(0, 80), Point(160, 40)}), positions());
    EXPECT_EQ(nullptr, removed->getParent());
    removed->release();
    EXPECT_EQ(3u, box->getChildren()->count());
}

TEST_F(TQListBoxTest, WhatIsNotInTheListIsNeitherInsertedNorRemoved)
{
    fill({30, 40});
    TQNode* stranger = item(10, 10);
    // The items' tags are 0 and 1, so a removal by tag 5 could only succeed by searching the plain
    // children instead of the items.
    stranger->setTag(5);
    box->addChild(stranger);
    const std::vector<Point> before = positions();
    struct Case {
        const char* name;
        void (*act)(TQListBox*, TQNode*);
    };
    const Case cases[] = {
        {"an insertion past the count", [](TQListBox* b, TQNode*) { b->insertItemAtIndex(item(10, 10), 3, 0); }},
        {"a null item", [](TQListBox* b, TQNode*) { b->addItem(nullptr, 0); }},
        {"a removal past the count", [](TQListBox* b, TQNode*) { b->removeItemAtIndex(2); }},
        {"a removal of a node that is no item", [](TQListBox* b, TQNode* s) { b->removeItem(s); }},
        {"a removal of null", [](TQListBox* b, TQNode*) { b->removeItem(nullptr); }},
        {"a removal by the tag of a node that is no item", [](TQListBox* b, TQNode*) { b->removeItemAtTag(5); }},
        {"a removal by a tag nobody has", [](TQListBox* b, TQNode*) { b->removeItemAtTag(9); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act(box, stranger);
        EXPECT_EQ(2u, box->itemCount());
        EXPECT_EQ(3u, box->getChildren()->count());
        EXPECT_EQ(before, positions());
        EXPECT_EQ(Size(200, 100), box->getContentSize());
    }
    // A tag that an item does carry removes it, so the refusals above do not come from a removal
    // that never works.
    box->removeItemAtTag(1);
    EXPECT_EQ(1u, box->itemCount());
}

TEST_F(TQListBoxTest, SetSelectItemReportsTheSelectionOnlyAndARemovalClearsItSilently)
{
    fill({30, 40, 50});
    ListLog log(engine);
    box->setDelegate(&log);
    box->luaSetSelectorOnItemSelected(selected);
    box->luaSetSelectorOnItemUnSelected(unselected);
    // Moving from item 1 to item 2 by code sends no unselected event, though a handler for it is
    // set. The counts @0 and @1 show the delegate hearing each selection before its own script
    // call.
    box->setSelectItem(1);
    box->setSelectItem(2);
    EXPECT_EQ(box->getItems()->objectAtIndex(2), box->getSelectedItem());
    EXPECT_EQ((std::vector<std::string>{"selected 1,1@0", "selected 2,2@1"}), log.events);
    EXPECT_EQ((std::vector<std::string>{threeInts(selected, 1, 1), threeInts(selected, 2, 2)}), engine.calls());

    box->setSelectItem(3);
    EXPECT_EQ(nullptr, box->getSelectedItem());
    box->setSelectItem(0);
    engine.clearCalls();
    log.events.clear();
    box->removeItemAtIndex(0);
    EXPECT_EQ(nullptr, box->getSelectedItem());
    EXPECT_TRUE(engine.calls().empty());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TQListBoxTest, ATapOnTheSelectedItemSendsUnselectedThenSelectedForItDelegateFirst)
{
    box->addItem(item(50, 30));
    // Inserted in front: the first item keeps tag 0 at index 1.
    box->insertItemAtIndex(item(50, 40), 0, 0);
    director.step(20);
    ListLog log(engine);
    box->setDelegate(&log);
    box->luaSetSelectorOnItemSelected(selected);
    box->luaSetSelectorOnItemUnSelected(unselected);
    box->setSelectItem(1);
    engine.clearCalls();
    log.events.clear();

    // Index 1 covers content y 30 to 60; the row spans the whole view, beyond the item's 50 points.
    finger.press(kLeft + 180, kBottom + 45);
    finger.lift(kLeft + 180, kBottom + 45);
    // The count goes from 0 to 1 between the two events, so the order is delegate, script,
    // delegate, script, and not both delegate calls first.
    EXPECT_EQ((std::vector<std::string>{"unselected 0,1@0", "selected 0,1@1"}), log.events);
    EXPECT_EQ((std::vector<std::string>{threeInts(unselected, 0, 1), threeInts(selected, 0, 1)}), engine.calls());

    // A tap on index 0 moves the selection; one below every row selects nothing.
    engine.clearCalls();
    finger.press(kLeft + 10, kBottom + 80);
    finger.lift(kLeft + 10, kBottom + 80);
    // Content y 80 lies in the row from 60 to 100. Both items carry tag 0, so only the index, 1
    // and then 0, tells the old selection from the new.
    EXPECT_EQ((std::vector<std::string>{threeInts(unselected, 0, 1), threeInts(selected, 0, 0)}), engine.calls());
    engine.clearCalls();
    finger.press(kLeft + 10, kBottom + 10);
    finger.lift(kLeft + 10, kBottom + 10);
    EXPECT_TRUE(engine.calls().empty());
    EXPECT_EQ(box->getItems()->objectAtIndex(0), box->getSelectedItem());
}

TEST_F(TQListBoxTest, ADragThatCarriesTheContentTenIsATapThatLeavesItThereAndElevenIsAScrollWithBounceBack)
{
    fill({30, 30, 30});
    box->luaSetSelectorOnItemSelected(selected);
    struct Case {
        float carried;
        bool tap;
        float restingY;
    };
    // The limit is inclusive: 10 points still make a tap, 11 do not.
    const Case cases[] = {{10, true, 10}, {11, false, 0}, {5, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carried);
        engine.clearCalls();
        // A tap leaves the content where the drag put it, so each case has to start from offset 0
        // again.
        box->setOffset(Point(0, 0), false);
        // From inside item 0 (world y 120 to 150).
        dragUp(kBottom + 85, c.carried);
        director.step(40);
        EXPECT_EQ(c.tap ? 1 : 0, engine.countCalls(threeInts(selected, 0, 0)));
        EXPECT_EQ(c.restingY, contentY());
    }
}

TEST_F(TQListBoxTest, NoTapIsTakenWithoutAListenerOrWithoutItems)
{
    fill({30});
    // Nobody listens: the release is a scroll's, so the content springs back.
    dragUp(kBottom + 85, 5);
    director.step(40);
    EXPECT_EQ(0, contentY());
    // A handler for unselected alone is enough to count as a listener: the same 5 point drag is
    // now a tap, and the content stays at 5.
    box->luaSetSelectorOnItemUnSelected(unselected);
    dragUp(kBottom + 85, 5);
    director.step(40);
    EXPECT_EQ(5, contentY());
}

TEST_F(TQListBoxTest, DraggingTwentyOnePastTheEndReportsTheEndOncePerTouch)
{
    fill({30, 30});
    ListLog log(engine);
    box->setDelegate(&log);
    box->luaSetSelectorOnScrollToEnd(end);
    const std::string endCall = "callHandlerWithInt(" + std::to_string(end) + "," + std::to_string(kTag) + ")";
    finger.press(kLeft + 50, kBottom + 50);
    // The rows fill only 60 of the 100 points, so the whole move goes past the end. At 20 it is
    // still silent, at 21 it reports.
    finger.move(kLeft + 50, kBottom + 70);
    EXPECT_EQ(0, engine.countCalls(endCall));
    finger.move(kLeft + 50, kBottom + 71);
    EXPECT_EQ(1, engine.countCalls(endCall));
    EXPECT_EQ((std::vector<std::string>{"end@0"}), log.events);
    // Back to the start and then 40 past the end: crossing the limit again under the same finger
    // adds no second report.
    finger.move(kLeft + 50, kBottom + 50);
    finger.move(kLeft + 50, kBottom + 90);
    finger.lift(kLeft + 50, kBottom + 90);
    EXPECT_EQ(1, engine.countCalls(endCall));
    // The next touch is armed again.
    director.step(40);
    dragUp(kBottom + 50, 25);
    EXPECT_EQ(2, engine.countCalls(endCall));
}

TEST_F(TQListBoxTest, TheFrameIsDrawnUnderTheItemsOverTheWholeViewAndFollowsSizeChanges)
{
    FrameCapture capture;
    // An image without its description file gives no frame, so no quad carries the texture.
    box->setFrameWithFile(skins.path("kernal/9Atlas14.png").c_str(), nullptr);
    TQNode* row = item(200, 30);
    row->setBackgroundColor(Color4B(1, 2, 3, 255));
    box->addItem(row);
    director.step();
    const Texture* frame = TextureCache::sharedTextureCache()->addImage(skins.path("kernal/9Atlas14.png"));
    EXPECT_TRUE(capture.recorder().quadsWithTexture(frame).empty());

    box->setFrameWithFile(skins.path("kernal/9Atlas14.png").c_str(), skins.path("kernal/9Atlas14.txt").c_str());
    // Items past the view grow the content; the frame keeps to the view.
    fill({60, 60});
    // The rows now come to 30 + 60 + 60 = 150, so a frame tied to the content instead of the view
    // would show up in the bounds below.
    const std::vector<DrawCommand>& commands = capture.recorder().commands();
    const auto first = std::find_if(commands.begin(), commands.end(),
                                    [&](const DrawCommand& c) { return c.texture == frame; });
    const auto fillOfRow = std::find_if(commands.begin(), commands.end(), [](const DrawCommand& c) {
        return c.kind == DrawCommand::Polygon && !c.colors.empty() && c.colors[0] == Color4B(1, 2, 3, 255);
    });
    ASSERT_NE(commands.end(), first);
    ASSERT_NE(commands.end(), fillOfRow);
    EXPECT_LT(first - commands.begin(), fillOfRow - commands.begin());
    // These start inside out, so the first corner sets all four bounds. The frame's quads together
    // have to cover the view, 200 x 100 at (100, 50).
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const DrawCommand& quad : capture.recorder().quadsWithTexture(frame))
        for (const Point& corner : quad.points) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
    EXPECT_EQ(Rect(kLeft, kBottom, 200, 100), Rect(left, bottom, right - left, top - bottom));
}

} // namespace
