// Radio buttons and the radio group through drawn frames and injected touches: pictures, description and tint
// (draw recorder), the toggle and its events, presses cancelled by a scrolling container, the group's grid, its
// one selected member and its events, and members that leave the group.
#include "DrawRecorder.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "TQRadioButton.h"
#include "TQRadioButtonDelegate.h"
#include "TQRadioGroup.h"
#include "TQRadioGroupDelegate.h"
#include "TQScrollBox.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureCache.h"
#include "TouchCounter.h"
#include "TouchSet.h"
#include "UiMetrics.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The tag comes right after the handler in the recorded script calls. Groups use kTag + 1, so a
// group's call and a member's call can be told apart.
constexpr int kTag = 3;
const Color4B kWhite(255, 255, 255, 255);
constexpr const char* kOnPicture = "kernal/radio-on.png";

// Notes the button's events, and may clear the state when told it was selected.
struct ButtonLog : TQRadioButtonDelegate {
    // The event is noted before the state is cleared. setSelect is silent, so clearing here adds
    // no "unselected" to the list.
    void onRadioButtonSelected(TQRadioButton* button) override
    {
        events.push_back("selected");
        if (clearOnSelect)
            button->setSelect(false);
    }
    void onRadioButtonUnSelected(TQRadioButton*) override { events.push_back("unselected"); }
    bool clearOnSelect = false;
    std::vector<std::string> events;
};

// Each entry carries the member's index, so a test can check which member was meant as well as the
// order of the events.
struct GroupLog : TQRadioGroupDelegate {
    void onRadioGroupSelected(TQRadioGroup*, int index) override { events.push_back("selected " + std::to_string(index)); }
    void onRadioGroupUnSelected(TQRadioGroup*, int index) override
    {
        events.push_back("unselected " + std::to_string(index));
    }
    std::vector<std::string> events;
};

// The order of the members matters: the finger needs the director, and the handler comes from the
// engine declared just above it. The scene is run in SetUp, after the pictures have been written.
struct TQRadioButtonTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(roots);
        // Both pictures are 40 by 20. A button placed at (100, 100) therefore covers x 100 to 140
        // and y 100 to 120, which the touch points in the tests rely on.
        roots.writePng("kernal/radioBtnNormalBg.png", 40, 20, [](int, int) { return 0x808080ffu; });
        roots.writePng(kOnPicture, 40, 20, [](int, int) { return 0x00ff00ffu; });
        scene = director.runScene();
    }

    // A button at world (100, 100) in the parent (the scene when none), drawn so that it takes touches.
    TQRadioButton* place(TQRadioButton* button, TQNode* parent = nullptr)
    {
        button->setTag(kTag);
        button->setPosition(Point(100, 100));
        if (parent)
            parent->addChild(button);
        else
            scene->addChild(button);
        // A button takes touches only once it has been drawn, so frames must pass before the first
        // tap.
        director.step(2);
        return button;
    }

    void tap(float x, float y)
    {
        finger.press(x, y);
        finger.lift(x, y);
    }

    // The text the engine records for a button's event: handler, tag, then 0 for selected or 1 for
    // unselected. With handler h, a tap that selects gives callHandlerWithTwoInts(h,3,0).
    std::string twoInts(int handler, int a, int b) const
    {
        return "callHandlerWithTwoInts(" + std::to_string(handler) + "," + std::to_string(a) + "," +
               std::to_string(b) + ")";
    }
    // The text for a group's event: handler, the group's tag, the member's index, then 0 for
    // selected or 1 for unselected.
    std::string threeInts(int handler, int a, int b, int c) const
    {
        return "callHandlerWithThreeInts(" + std::to_string(handler) + "," + std::to_string(a) + "," +
               std::to_string(b) + "," + std::to_string(c) + ")";
    }

    // Asks the texture cache under the full path. For a picture that is already loaded this gives
    // the texture the button draws with, so the tests can compare pointers.
    const Texture* picture(const char* relative) const
    {
        return TextureCache::sharedTextureCache()->addImage(roots.resourceDir() + relative);
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    int handler = engine.newHandler();
    Scene* scene = nullptr;
};

TEST_F(TQRadioButtonTest, ANewButtonWearsTheDefaultBackgroundIsClearUnpressedAndDrawsInOpaqueWhite)
{
    FrameCapture capture;
    // A finger already down when the button comes: its release is no tap.
    finger.press(110, 110);
    TQRadioButton* button = place(TQRadioButton::button());
    button->luaSetSelectorOnClicked(handler);
    finger.lift(110, 110);
    EXPECT_TRUE(engine.calls().empty());
    EXPECT_FALSE(button->isSelected());

    button->setSelectedImage(kOnPicture);
    EXPECT_EQ(Size(40, 20), button->getContentSize());
    EXPECT_FALSE(picture("kernal/radioBtnNormalBg.png")->isAntiAliased());
    director.step();
    // The selected picture is set, but a clear button does not draw it.
    EXPECT_TRUE(capture.recorder().quadsWithTexture(picture(kOnPicture)).empty());
    const std::vector<DrawCommand> background = capture.recorder().quadsWithTexture(picture("kernal/radioBtnNormalBg.png"));
    ASSERT_EQ(1u, background.size());
    for (const Color4B& color : background[0].colors)
        EXPECT_EQ(kWhite, color);
}

TEST_F(TQRadioButtonTest, TheSelectedPictureDrawsUnderTheBackgroundAndTheDescriptionToItsRightAllInTheColour)
{
    FrameCapture capture;
    const Color4B tint(200, 100, 50, 255);
    TQRadioButton* button = place(TQRadioButton::buttonWithDescribe("Sound", kDefaultFontName, 14, tint));
    button->setSelectedImage(kOnPicture);
    // Without this the frame would have two quads, the background and the description, instead of
    // three.
    button->setSelect(true);
    director.step();
    const std::vector<DrawCommand>& commands = capture.recorder().commands();
    // These pointers look into the recorder's own list, so they must be read before another frame
    // is drawn.
    std::vector<const DrawCommand*> quads;
    for (const DrawCommand& command : commands)
        if (command.kind == DrawCommand::TexturedQuad)
            quads.push_back(&command);
    ASSERT_EQ(3u, quads.size());
    EXPECT_EQ(picture(kOnPicture), quads[0]->texture);
    EXPECT_EQ(picture("kernal/radioBtnNormalBg.png"), quads[1]->texture);
    for (const DrawCommand* quad : quads)
        EXPECT_EQ(tint, quad->colors[0]);
    // The description: the third quad, from x 140 (world), centred on the button's height.
    const float width = quads[2]->points[2].x - quads[2]->points[0].x;
    // Point 0 is the upper left corner of the quad, point 1 the lower left one, and point 2 lies
    // on the right edge. For a description 16 high, point 1 would be at y 100 + (20 - 16) * 0.5 =
    // 102.
    const float height = quads[2]->points[0].y - quads[2]->points[1].y;
    EXPECT_EQ(Point(140, 100 + (20 - height) * 0.5f), quads[2]->points[1]);
    EXPECT_EQ(Size(40 + width, 20), button->getContentSize());
    EXPECT_EQ(std::string("Sound"), button->getDescribe().getData());

    // Pictures that do not load leave none; the size follows.
    button->setBackgroundImage("kernal/none.png");
    // The height comes from the background alone. The selected picture is still set and 20 high,
    // yet the height falls to 0, while the description still gives the width.
    EXPECT_EQ(Size(width, 0), button->getContentSize());
}

TEST_F(TQRadioButtonTest, WithoutTheDefaultPictureTheButtonKeepsTheWindowsSize)
{
    // Nothing is written to these roots, so the default background is not found when the button is
    // made.
    TempResourceRoots empty;
    TQRadioButton* button = TQRadioButton::button();
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(Size(HeadlessDirector::kWidthInPoints, HeadlessDirector::kHeightInPoints), button->getContentSize());
}

TEST_F(TQRadioButtonTest, ATapInsideTogglesTellsTheDelegateThenTheHandlerAndTakesTheTouches)
{
    // The container notes how many touches are left for it when a finger lifts: 0 if the button
    // took the touch, 1 if it passed the button by.
    TouchCounter* container = TouchCounter::make();
    scene->addChild(container);
    TQRadioButton* button = place(TQRadioButton::button(), container);
    button->setPosition(Point(100, 100));
    ButtonLog log;
    button->setDelegate(&log);
    button->luaSetSelectorOnClicked(handler);
    tap(110, 110);
    // One unit inside the far corner (140, 120), so the whole picture takes taps. This second tap
    // clears the button again, which the cases below start from.
    tap(139, 119);
    EXPECT_EQ((std::vector<std::string>{"selected", "unselected"}), log.events);
    EXPECT_EQ((std::vector<std::string>{twoInts(handler, kTag, 0), twoInts(handler, kTag, 1)}), engine.calls());
    // The container hears of the end of both taps, but with no touch left in it.
    EXPECT_EQ((std::vector<unsigned int>{0, 0}), container->seenOnEnd);

    struct Case {
        // Press, one move, then lift. The first case starts inside and ends outside, the second
        // starts outside and ends inside; a tap needs both ends inside.
        const char* name;
        Point press, through, lift;
    };
    const Case misses[] = {
        {"lifted outside", Point(110, 110), Point(110, 110), Point(150, 110)},
        {"pressed outside", Point(90, 110), Point(110, 110), Point(110, 110)},
    };
    for (const Case& c : misses) {
        SCOPED_TRACE(c.name);
        finger.press(c.press.x, c.press.y);
        finger.move(c.through.x, c.through.y);
        finger.lift(c.lift.x, c.lift.y);
        EXPECT_FALSE(button->isSelected());
        EXPECT_EQ(1u, container->seenOnEnd.back());
    }
    // The finger may wander while the button stays put.
    finger.press(110, 110);
    finger.move(300, 300);
    finger.lift(120, 105);
    EXPECT_TRUE(button->isSelected());
    // Hidden: no press.
    button->setIsVisible(false);
    director.step();
    tap(110, 110);
    // The button was selected before it was hidden, so a tap that got through would have cleared
    // it.
    EXPECT_TRUE(button->isSelected());
}

TEST_F(TQRadioButtonTest, TheHandlerHearsTheToggleEvenWhenTheDelegateChangesTheState)
{
    TQRadioButton* button = place(TQRadioButton::button());
    ButtonLog log;
    log.clearOnSelect = true;
    button->setDelegate(&log);
    button->luaSetSelectorOnClicked(handler);
    tap(110, 110);
    EXPECT_FALSE(button->isSelected());
    // The handler is told 0, selected, although the delegate has already cleared the button. The
    // value is that of the toggle, not the state at the time of the call.
    EXPECT_EQ((std::vector<std::string>{twoInts(handler, kTag, 0)}), engine.calls());
    // onSelect tells with events, setSelect silently.
    engine.clearCalls();
    // The button is already clear, and onSelect reports it all the same. The "unselected" checked
    // below comes from here, not from the clearing inside the delegate.
    button->onSelect(false);
    button->setSelect(true);
    EXPECT_EQ((std::vector<std::string>{twoInts(handler, kTag, 1)}), engine.calls());
    EXPECT_EQ((std::vector<std::string>{"selected", "unselected"}), log.events);
}

TEST_F(TQRadioButtonTest, APressEndsWhenTheContainerCarriesTheButtonMoreThanFive)
{
    TQScrollBox* box = TQScrollBox::boxWithWidthHeight(200, 100);
    box->setPosition(Point(50, 50));
    scene->addChild(box);
    // The content is three times as high as the box, so a vertical drag has something to scroll.
    box->setContentSize(Size(200, 300));
    director.step(20);
    TQRadioButton* button = place(TQRadioButton::button(), box);
    button->setPosition(Point(50, 40));
    button->luaSetSelectorOnClicked(handler);
    director.step(2);
    ASSERT_TRUE(button->getIsClip());
    // A case gives the distance the finger drags the content and whether the press still counts as
    // a tap. Exactly 5 is still a tap; 6 is too far in either direction.
    struct Case {
        float carried;
        bool toggles;
    };
    for (const Case& c : {Case{6, false}, Case{5, true}, Case{-6, false}}) {
        SCOPED_TRACE(c.carried);
        // Back to the start without animation, so that the button lies under the same touch points
        // in each case.
        box->setOffset(Point(0, 0), false);
        director.step(2);
        // The state carries over from one case to the next, so the change is compared and not a
        // fixed value.
        const bool before = button->isSelected();
        // The button covers world (100, 90) to (140, 110) and moves with the content.
        finger.press(110, 95);
        // The lift stays inside the button because the button moves along. Carried by 6, it covers
        // y 96 to 116 and the finger lifts at 101, so it is the distance carried that ends the
        // press, not a miss.
        finger.move(110, 95 + c.carried);
        finger.lift(110, 95 + c.carried);
        EXPECT_EQ(c.toggles, button->isSelected() != before);
        // Gives the box time to come to rest before the next case moves it.
        director.step(60);
    }
}

TEST_F(TQRadioButtonTest, AGridOfSixDefaultCellsHasRowZeroOnTopAndTheLastMadeSelected)
{
    TQRadioGroup* group = TQRadioGroup::group();
    scene->addChild(group);
    // With no member selected, the index equals the number of members, which is 0 for an empty
    // group.
    EXPECT_EQ(0, group->getSelectIndex());
    group->setRowAndColumnCount(2, 3);
    ASSERT_EQ(6u, group->getChildrenCount());
    // A cell lies at x = column * width and y = (rows - row) * height. For k = 4 that is row 1,
    // column 1: (1 * 50, (2 - 1) * 30) = (50, 30).
    const Point expected[] = {Point(0, 60), Point(50, 60), Point(100, 60), Point(0, 30), Point(50, 30), Point(100, 30)};
    std::vector<TQRadioButton*> members;
    for (EngineObject* child : group->getChildren()->data())
        members.push_back(dynamic_cast<TQRadioButton*>(child));
    for (unsigned int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(nullptr, members[k]);
        EXPECT_EQ(expected[k], members[k]->getPosition());
        // Members report the size of their cell, not the 40 by 20 of the picture.
        EXPECT_EQ(Size(50, 30), members[k]->getContentSize());
        EXPECT_EQ(100, members[k]->getZOrder());
        EXPECT_EQ(group, members[k]->getDelegate());
        EXPECT_EQ(k == 5, members[k]->isSelected());
    }
    EXPECT_EQ(5, group->getSelectIndex());

    // A new cell size moves the grid and is kept for the next one.
    group->setRowWidthAncColumnHeight(20, 10);
    // The same rule with the new cells: member 2 is in row 0, column 2, so (2 * 20, (2 - 0) * 10)
    // = (40, 20).
    EXPECT_EQ(Point(40, 20), members[2]->getPosition());
    EXPECT_EQ(Point(20, 10), members[4]->getPosition());
    group->setRowAndColumnCount(1, 1);
    // A further grid is added to the members already there: 6 + 1 = 7. The new one is selected in
    // place of member 5.
    ASSERT_EQ(7u, group->getChildrenCount());
    EXPECT_EQ(6, group->getSelectIndex());
    // The new grid is laid out from its own row 0, so this member gets (0, 10), the place member 3
    // already has.
    EXPECT_EQ(Point(0, 10), static_cast<SceneNode*>(group->getChildren()->data()[6])->getPosition());

    // setSelect does not tell the group, so the group cannot select a member again and the state
    // with none selected can be reached.
    for (TQRadioButton* member : members)
        member->setSelect(false);
    static_cast<TQRadioButton*>(group->getChildren()->data()[6])->setSelect(false);
    // Seven members and none selected: the index is the member count, one past the last valid
    // index.
    EXPECT_EQ(7, group->getSelectIndex());
}

TEST_F(TQRadioButtonTest, ATapOnTheSelectedMemberReportsItAsBothAndLeavesItSelected)
{
    TQRadioGroup* group = TQRadioGroup::group();
    group->setTag(kTag + 1);
    group->setPosition(Point(100, 100));
    scene->addChild(group);
    group->setRowAndColumnCount(2, 3);
    director.step(2);
    GroupLog log;
    // The log is attached after the grid is made, so it holds what the taps cause and nothing from
    // the building of the group.
    group->setDelegate(&log);
    const int groupHandler = engine.newHandler();
    group->luaSetSelectorOnEvent(groupHandler);
    // Index 5, the last one made, and so the selected one.
    auto* fifth = static_cast<TQRadioButton*>(group->getChildren()->data()[5]);
    fifth->setTag(kTag);
    fifth->luaSetSelectorOnClicked(handler);

    // Member 5 covers (200, 130) to (250, 160) in the world.
    tap(220, 145);
    EXPECT_TRUE(fifth->isSelected());
    EXPECT_EQ((std::vector<std::string>{"unselected 5", "selected 5"}), log.events);
    // The tap clears the member, and the group selects it again from within the delegate call. A
    // button tells its delegate before its handler, so the inner selection (0) reaches the
    // member's handler before the outer clearing (1).
    EXPECT_EQ((std::vector<std::string>{threeInts(groupHandler, kTag + 1, 5, 1), threeInts(groupHandler, kTag + 1, 5, 0),
                                        twoInts(handler, kTag, 0), twoInts(handler, kTag, 1)}),
              engine.calls());

    // A clear member takes the selection; the others are cleared silently.
    engine.clearCalls();
    log.events.clear();
    director.step(2);
    // Member 1 is at (50, 60) in the group, so it covers (150, 160) to (200, 190) in the world.
    tap(170, 175);
    EXPECT_EQ(1, group->getSelectIndex());
    EXPECT_FALSE(fifth->isSelected());
    EXPECT_EQ((std::vector<std::string>{"unselected 5", "selected 1"}), log.events);
    // Member 5 still has its own handler, yet no call with two integers appears: it was cleared
    // without being told.
    EXPECT_EQ((std::vector<std::string>{threeInts(groupHandler, kTag + 1, 5, 1), threeInts(groupHandler, kTag + 1, 1, 0)}),
              engine.calls());
    group->setSelectIndex(3);
    EXPECT_EQ(3, group->getSelectIndex());
}

TEST_F(TQRadioButtonTest, MemberOperationsIgnoreIndexesOutOfRange)
{
    TQRadioGroup* group = TQRadioGroup::group();
    scene->addChild(group);
    // A group without members has no valid index, and the answer is a single space, not an empty
    // string.
    EXPECT_EQ(std::string(" "), group->getDescirbe(0).getData());
    group->setRowAndColumnCount(1, 2);
    group->setDescribe(1, "Music", kDefaultFontName, 12, kWhite);
    EXPECT_EQ(std::string("Music"), group->getDescirbe(1).getData());
    group->setRadioBtnPostions(0, 7, 8);
    group->setItemVisible(0, false);
    auto* first = static_cast<TQRadioButton*>(group->getChildren()->data()[0]);
    EXPECT_EQ(Point(7, 8), first->getPosition());
    EXPECT_FALSE(first->getIsVisible());
    // One index on each side of the valid range 0 to 1. The selection must stay on member 1, the
    // last one made.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        group->setDescribe(index, "x", kDefaultFontName, 12, kWhite);
        group->setRadioBtnPostions(index, 1, 1);
        group->setItemVisible(index, true);
        group->setSelectIndex(index);
        EXPECT_EQ(std::string(" "), group->getDescirbe(index).getData());
        EXPECT_EQ(1, group->getSelectIndex());
    }
    group->addRadioButton(nullptr);
    group->removeRadioButton(nullptr);
    group->onRadioButtonUnSelected(nullptr);
    EXPECT_EQ(2u, group->getChildrenCount());
    EXPECT_EQ(1, group->getSelectIndex());
}

TEST_F(TQRadioButtonTest, AMemberThatLeavesTheGroupByAnyPathLeavesTheListAndStopsReportingToIt)
{
    TQRadioGroup* group = TQRadioGroup::group();
    group->setTag(kTag + 1);
    scene->addChild(group);
    group->setRowAndColumnCount(1, 3);
    const int groupHandler = engine.newHandler();
    group->luaSetSelectorOnEvent(groupHandler);
    auto* first = static_cast<TQRadioButton*>(group->getChildren()->data()[0]);
    auto* last = static_cast<TQRadioButton*>(group->getChildren()->data()[2]);
    // Leaving the group drops the group's hold on the button. This one keeps it alive for the
    // checks up to the release at the end.
    first->retain();
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(nullptr, first->getDelegate());
    // The last member is now index 1 and the only selected one.
    EXPECT_EQ(1, group->getSelectIndex());
    group->removeRadioButton(last);
    // This 1 is not the index of a selected member. One member is left and it is clear, so the
    // count is returned.
    EXPECT_EQ(1, group->getSelectIndex());
    // The selected index stays that of the last selection (2).
    group->setSelectIndex(0);
    EXPECT_EQ((std::vector<std::string>{threeInts(groupHandler, kTag + 1, 2, 1), threeInts(groupHandler, kTag + 1, 0, 0)}),
              engine.calls());

    // A member that outlives its group reports to nobody.
    TQRadioButton* survivor = static_cast<TQRadioButton*>(group->getChildren()->data()[0]);
    // Keeps the member alive when the group and its other holds are gone.
    survivor->retain();
    group->removeFromParentAndCleanup(true);
    director.step();
    EXPECT_EQ(nullptr, survivor->getDelegate());
    // The member was selected through setSelectIndex. A group that still listened would select it
    // again, as after a tap on a selected member, so staying clear shows that nobody does.
    survivor->onSelect(false);
    EXPECT_FALSE(survivor->isSelected());
    survivor->release();
    first->onSelect(false);
    first->release();
}

} // namespace
