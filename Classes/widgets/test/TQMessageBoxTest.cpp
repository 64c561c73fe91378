// The message box: its layout per button set, its texts, the touches it takes and the taps that close it, the
// class-wide list and closing every box, and the failures that leave nothing behind.
#include "TQMessageBox.h"

#include "AutoreleasePool.h"
#include "Director.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQTextBox.h"
#include "WidgetArt.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The y that every button of the bottom row shares, in the box's own coordinates and whatever the
// button set.
constexpr float kRowY = 30.46875f;

// The code-side click callback's target.
struct ClickRecorder : EngineObject {
    // Keeps the bare pointer without retaining it, so a test that looks at a node after its box
    // has closed must hold a reference of its own.
    void clicked(SceneNode* node) { nodes.push_back(node); }
    std::vector<SceneNode*> nodes;
};

// Runs a game scene with real pictures on disk, a script engine that logs its calls and a finger
// that touches in world points. Tests make a box, act on it and compare three records: the script
// calls, the nodes the code-side callback got, and the class-wide list of boxes.
struct MessageBoxTest : PoolDrainingTest {
    void SetUp() override
    {
        // The pictures have to be on disk before any box is made, since a box whose main pictures
        // are missing comes back as null.
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
        scene = TQBaseScene::scene();
        director.runScene(scene);
    }
    void TearDown() override
    {
        // The recorder was made with new, so the fixture owns one reference and gives it up here.
        clicks->release();
        PoolDrainingTest::TearDown();
    }

    // The folder and the name are joined as they are, so names carry their subfolder, as in
    // "img/img10905.png". The result of the removal is not looked at.
    void removePicture(const std::string& name) { std::remove((roots.resourceDir() + name).c_str()); }

    // A shown box with a sure handler and the code-side callback, drawn once so it takes touches.
    TQMessageBox* shownBox(unsigned char type = EnumShowMessageType_OK)
    {
        // A failed box is passed on as null, so callers assert on the result before using it.
        TQMessageBox* box = TQMessageBox::newMessageBox("hello", type);
        if (!box)
            return nullptr;
        box->luaSetSure(sure);
        box->setSelectorOnButtonClicked(clicks, nodeCallbackSelector(&ClickRecorder::clicked));
        director.step();
        return box;
    }

    // The buttons along the bottom (every button but the close button, which comes first) by tag.
    static std::map<int, Point> rowButtons(TQMessageBox* box)
    {
        std::map<int, Point> buttons;
        // The close button has the same tag as NO, so a map by tag would mix them up; only the
        // order of the children tells them apart. For the children close, YES, NO the first is
        // skipped and the other two are stored.
        bool closeButtonSeen = false;
        for (EngineObject* child : box->getChildren()->data()) {
            auto* button = dynamic_cast<TQButton*>(child);
            if (button && closeButtonSeen)
                buttons[button->getTag()] = button->getPosition();
            // Set after the check above, so that the first button does not count itself as one of
            // the row.
            closeButtonSeen = closeButtonSeen || button;
        }
        return buttons;
    }

    static TQTextBox* textBoxOf(TQMessageBox* box)
    {
        for (EngineObject* child : box->getChildren()->data())
            if (auto* textBox = dynamic_cast<TQTextBox*>(child))
                return textBox;
        return nullptr;
    }

    // Child positions are relative to the box while the finger works in world points, so a
    // button's position goes through here before it is tapped.
    static Point world(TQMessageBox* box, const Point& local) { return box->convertToWorldSpace(local); }

    void tapAt(const Point& point)
    {
        finger.press(point.x, point.y);
        finger.lift(point.x, point.y);
    }

    // The handler calls made, without the releases of the boxes that went.
    std::vector<std::string> handlerCalls() const { return scripts.handlerCalls(); }

    // The exact log entry of one call to the sure handler: with handler 1 and tag 0 it is
    // "callHandlerWithInt(1,0)".
    std::string sureCall(int tag) const
    {
        return "callHandlerWithInt(" + std::to_string(sure) + "," + std::to_string(tag) + ")";
    }

    // Declared first because the sure handler is drawn from it during construction, and because
    // members go in reverse order, so the engine outlives the director.
    RecordingScriptEngine scripts;
    int sure = scripts.newHandler();
    TempResourceRoots roots;
    HeadlessDirector director;
    WorldTouch finger{director};
    TQBaseScene* scene = nullptr;
    ClickRecorder* clicks = new ClickRecorder();
};

// The expected x of each row button by its tag; the size of the map is also the expected number of
// buttons.
struct ButtonRow {
    unsigned char type;
    std::map<int, float> x;
};

TEST_F(MessageBoxTest, EachButtonSetStandsAtItsPlacesAlongTheBottom)
{
    // Each row is even about the middle of the box, which is 307.03125 wide: 153.515625 is half of
    // that, and 88.4765625 + 218.5546875 as well as 66.796875 + 240.234375 add up to the full
    // width. YES stands right of NO in the pair but leftmost of the three. The type 7 gets the
    // same single YES button as OK.
    const ButtonRow rows[] = {
        {EnumShowMessageType_OK, {{ID_YES, 153.515625f}}},
        {EnumShowMessageType_YESNO, {{ID_YES, 218.5546875f}, {ID_NO, 88.4765625f}}},
        {EnumShowMessageType_YESNOCANCEL, {{ID_YES, 66.796875f}, {ID_NO, 153.515625f}, {ID_CANCEL, 240.234375f}}},
        {7, {{ID_YES, 153.515625f}}},
    };
    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.type));
        TQMessageBox* box = TQMessageBox::newMessageBox("hello", row.type);
        ASSERT_NE(box, nullptr);
        std::map<int, Point> buttons = rowButtons(box);
        ASSERT_EQ(buttons.size(), row.x.size());
        for (const auto& [tag, x] : row.x) {
            EXPECT_FLOAT_EQ(buttons[tag].x, x) << "tag " << tag;
            EXPECT_FLOAT_EQ(buttons[tag].y, kRowY) << "tag " << tag;
        }
        if (row.type == EnumShowMessageType_YESNOCANCEL) {
            EXPECT_STREQ(static_cast<TQButton*>(box->getChildByTag(ID_CANCEL))->getTitle(), "str5120");
        }
    }
}

TEST_F(MessageBoxTest, TheBoxStandsInTheMiddleOnTheUINodeAboveEverythingTagged100)
{
    const int guide = scripts.newHandler();
    // Set before the box is made, because the guide handler is called while the box is being made
    // and gets its tag, 100.
    TQMessageBox::luaGuide(guide);
    TQMessageBox* box = TQMessageBox::newMessageBox("hello", EnumShowMessageType_YESNO);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getParent(), scene->getUINode());
    EXPECT_EQ(box->getTag(), 100);
    // The largest 32-bit signed integer, so no sibling can be given a higher order.
    EXPECT_EQ(box->getZOrder(), 2147483647);
    EXPECT_EQ(scene->getUINode()->getChildByTag(100), box);
    EXPECT_FLOAT_EQ(box->getPosition().x, 333.5f);
    EXPECT_FLOAT_EQ(box->getPosition().y, 175.78125f);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 307.03125f);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 186.328125f);
    // Tag 0 finds the close button at the top-right corner, not NO.
    SceneNode* close = box->getChildByTag(ID_NO);
    // The y is greater than the content height, 209.77 against 186.33, so this button is placed
    // above the box's top edge.
    EXPECT_FLOAT_EQ(close->getPosition().x, 289.453125f);
    EXPECT_FLOAT_EQ(close->getPosition().y, 209.765625f);
    EXPECT_EQ(TQMessageBox::m_allMessgeBox, std::vector<TQMessageBox*>{box});
    // Compares the whole log, so making a box may call the guide handler once and nothing else.
    EXPECT_EQ(scripts.calls(), std::vector<std::string>{"callHandlerWithInt(" + std::to_string(guide) + ",100)"});
}

TEST_F(MessageBoxTest, ATextBeginningWithAColourCodeShowsAsItIsAnyOtherGetsTheDefaultOne)
{
    // An asterisk with digits at the start is kept as the text's own colour; otherwise "*06" is
    // put in front. Null counts as an empty text and leaves the prefix alone.
    const std::pair<const char*, std::string> cases[] = {{"*12x", "*12x"}, {"hello", "*06hello"}, {nullptr, "*06"}};
    for (const auto& [text, shown] : cases) {
        TQMessageBox* box = TQMessageBox::newMessageBox(text);
        ASSERT_NE(box, nullptr);
        TQTextBox* textBox = textBoxOf(box);
        ASSERT_NE(textBox, nullptr);
        EXPECT_EQ(textBox->getText(), shown);
        EXPECT_FLOAT_EQ(textBox->getPosition().x, 155.2734375f);
        EXPECT_FLOAT_EQ(textBox->getPosition().y, 118.9453125f);
    }
}

TEST_F(MessageBoxTest, ATapThatBeginsAndEndsOutsideClosesItAsTheCloseButtonUnlessSwitchedOff)
{
    struct Case {
        bool closeOnOut;
        bool beginInside;
        bool closes;
    };
    // Closing needs all three: the switch on, the press outside and the lift outside. The second
    // case starts inside and lifts outside, the third has the switch off, and both leave the box
    // open.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.closeOnOut) + " " + std::to_string(c.beginInside));
        scripts.clearCalls();
        clicks->nodes.clear();
        TQMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        // Closing takes the box off its parent, which may hold the last reference, and the box is
        // still read afterwards.
        box->retain();
        box->setClickCloseOnOut(c.closeOnOut);
        SceneNode* close = box->getChildByTag(ID_NO);
        const Point inside = world(box, Point(10, 150));
        finger.press(c.beginInside ? inside.x : 20, c.beginInside ? inside.y : 20);
        finger.lift(20, 20);
        EXPECT_EQ(box->getParent() == nullptr, c.closes);
        // The outside tap is reported as a click on the close button: the handler gets its tag, 0,
        // and the callback gets the button itself.
        EXPECT_EQ(handlerCalls(), c.closes ? std::vector<std::string>{sureCall(0)} : std::vector<std::string>{});
        EXPECT_EQ(clicks->nodes, c.closes ? std::vector<SceneNode*>{close} : std::vector<SceneNode*>{});
        // Takes away a box that the case left open, so the next one starts with none on the stage.
        box->removeFromParentAndCleanup(true);
        box->release();
    }
}

TEST_F(MessageBoxTest, NoTouchReachesAButtonBehindTheBoxWhereverItLies)
{
    TQButton* behind = TQButton::button();
    behind->setBackgroundImage("img/img10992.png");
    behind->setPosition(Point(10, 10));
    const int clicked = scripts.newHandler();
    behind->luaSetSelectorOnClicked(clicked);
    scene->getUINode()->addChild(behind);
    // With the switch off the box stays and takes the tap; with it on the same tap closes the box,
    // and even then it must not go on to the button.
    for (bool closeOnOut : {false, true}) {
        TQMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr);
        box->retain();
        box->setClickCloseOnOut(closeOnOut);
        tapAt(Point(20, 20));
        EXPECT_EQ(box->getParent() == nullptr, closeOnOut);
        box->removeFromParentAndCleanup(true);
        box->release();
    }
    // The searched text stops before the argument, so a click counts whatever value came with it.
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt(" + std::to_string(clicked)), 0);
    // With no box shown, the same tap clicks it.
    director.step(40);
    tapAt(Point(20, 20));
    // Shows that the point really lies on the button, so the zero above is due to the box.
    EXPECT_EQ(scripts.countCalls("callHandlerWithInt(" + std::to_string(clicked)), 1);
}

TEST_F(MessageBoxTest, AButtonClosesTheBoxAndReportsItselfAndItsTag)
{
    TQMessageBox* box = shownBox(EnumShowMessageType_YESNOCANCEL);
    ASSERT_NE(box, nullptr);
    box->retain();
    SceneNode* cancel = box->getChildByTag(ID_CANCEL);
    // The button is compared after its box has closed, so it is held as well.
    cancel->retain();
    tapAt(world(box, cancel->getPosition()));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(clicks->nodes, std::vector<SceneNode*>{cancel});
    EXPECT_EQ(handlerCalls(), std::vector<std::string>{sureCall(ID_CANCEL)});
    // The test still holds the box here, so a box must leave the list when it closes and not only
    // when it is destroyed.
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    cancel->release();
    box->release();
}

TEST_F(MessageBoxTest, RemoveAllClosesEveryBoxFromItsOwnParentWithoutAnyCall)
{
    // With no box listed the call has nothing to do and must make no calls.
    TQMessageBox::removeAllMessageBox();
    EXPECT_TRUE(handlerCalls().empty());

    // A box that never entered the stage stays listed, under a parent of its own.
    TQNode* holder = TQNode::node();
    holder->retain();
    // Built with new, as newMessageBox would put it on the UI node and not under this holder.
    auto* offStage = new TQMessageBox();
    holder->addChild(offStage);
    offStage->release();
    std::vector<TQMessageBox*> boxes = {offStage};
    for (int i = 0; i < 3; ++i)
        boxes.push_back(shownBox(static_cast<unsigned char>(i)));
    for (TQMessageBox* box : boxes)
        box->retain();
    // The list keeps the order in which the boxes were made, with the off-stage one first.
    EXPECT_EQ(TQMessageBox::m_allMessgeBox, boxes);
    scripts.clearCalls();

    TQMessageBox::removeAllMessageBox();
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    for (TQMessageBox* box : boxes) {
        EXPECT_EQ(box->getParent(), nullptr);
        box->release();
    }
    // Removal is not a click, so neither the script handler nor the code-side callback hears of
    // it.
    EXPECT_TRUE(handlerCalls().empty());
    EXPECT_TRUE(clicks->nodes.empty());
    holder->release();
}

TEST_F(MessageBoxTest, MissingPicturesOrNoGameSceneGiveNullAndLeaveTheListAsItWas)
{
    TQMessageBox* first = shownBox();
    ASSERT_NE(first, nullptr);
    for (const char* picture : {"img/img402036.png", "img/img10905.png"}) {
        // All pictures are written again on each pass, so exactly one is missing at a time.
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
        removePicture(picture);
        EXPECT_EQ(TQMessageBox::newMessageBox("hello"), nullptr) << picture;
        // A box that fails halfway must take itself off the list, while the one already open stays
        // on it.
        EXPECT_EQ(TQMessageBox::m_allMessgeBox, std::vector<TQMessageBox*>{first});
    }
    widgetart::writePictures(roots, widgetart::messageBoxPictures());
    director.director()->replaceScene(Scene::node());
    // The replacement takes effect with the next frame; the old scene then goes and its box leaves
    // the list.
    director.step();
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_EQ(TQMessageBox::newMessageBox("hello"), nullptr);
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    director.step(2);
}

TEST_F(MessageBoxTest, MissingButtonPicturesLeaveTheirButtonAndTheOnesAfterOut)
{
    // The row is built in the order YES, NO, CANCEL and stops at the first button that lacks a
    // picture: without img10993 NO is left out, and CANCEL with it. The box itself is still made.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"img/img10993.png", {ID_YES}}, {"img/img9971.png", {ID_YES}}, {"img/img10992.png", {}}};
    for (const auto& [picture, tags] : cases) {
        SCOPED_TRACE(picture);
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
        removePicture(picture);
        TQMessageBox* box = TQMessageBox::newMessageBox("hello", EnumShowMessageType_YESNOCANCEL);
        ASSERT_NE(box, nullptr);
        std::vector<int> shown;
        for (const auto& entry : rowButtons(box))
            shown.push_back(entry.first);
        EXPECT_EQ(shown, tags);
    }
}

TEST_F(MessageBoxTest, ASureHandlerMayCloseEveryBoxOrReplaceTheSceneAlsoOutsideATouch)
{
    enum Mode { kRemoveAllOnTap, kReplaceSceneOnTap, kRemoveAllOnDirectClick };
    for (Mode mode : {kRemoveAllOnTap, kReplaceSceneOnTap, kRemoveAllOnDirectClick}) {
        SCOPED_TRACE(mode);
        TQMessageBox* below = shownBox();
        TQMessageBox* top = shownBox(EnumShowMessageType_YESNO);
        ASSERT_TRUE(below && top);
        // The handler runs in the middle of the click on the top box and may take away that box,
        // its button or the whole scene, so the click code must not depend on them afterwards.
        scripts.onHandler(sure, [&] {
            if (mode == kReplaceSceneOnTap)
                director.director()->replaceScene(TQBaseScene::scene());
            else
                TQMessageBox::removeAllMessageBox();
        });
        // Only the UI node holds the boxes and their buttons now.
        AutoreleasePool::shared().drain();
        // Called directly there is no touch being handled, so nothing on that path can keep the
        // box alive for the click.
        if (mode == kRemoveAllOnDirectClick)
            top->onClickedMessageBox(top->getChildByTag(ID_YES));
        else
            tapAt(world(top, top->getChildByTag(ID_YES)->getPosition()));
        director.step(2);
        EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
        EXPECT_EQ(scripts.countCalls(sureCall(ID_YES)), 1);
        // Only the number is checked, as the recorded node may be gone by now.
        EXPECT_EQ(clicks->nodes.size(), 1u);
        clicks->nodes.clear();
        // The handler refers to the locals of this pass, so it is taken off before they go out of
        // scope.
        scripts.onHandler(sure, nullptr);
        scripts.clearCalls();
        // One mode has replaced the scene, so the fixture's pointer is renewed for the next pass.
        scene = TQBaseScene::getRunningScene();
        ASSERT_NE(scene, nullptr);
    }
}

} // namespace
