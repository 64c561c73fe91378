// The game's own widgets as the scripts use them: each family's happy paths, argument errors, nil and dead
// objects and handler release, the defaults the bindings fill in observed on the widgets, the plain-form point
// and colour tests, the marquee's notice key, and the busy overlay's purge while it shows.
#include "Director.h"
#include "MessageBoxButtonId.h"
#include "ObjectArray.h"
#include "Scene.h"
#include "Scheduler.h"
#include "ScriptWidgetFixture.h"
#include "TQActionNode.h"
#include "TQActivityIndicator.h"
#include "TQAsyncLoader.h"
#include "TQCallFuncN.h"
#include "TQDigitNode.h"
#include "TQImageBatchNode.h"
#include "TQMessageBox.h"
#include "TQParticleNode.h"
#include "TQScrollTip.h"
#include "TQSecTimer.h"
#include "TQTimeNode.h"
#include "TQString.h"
#include "TQVerbatimDisplayNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Lua chunks build and drive the widgets, and the checks then read the native object behind a
// script global or the error text a call raises. SetUp writes the pictures and resource files
// first, since the widgets are made from them by path. A typical test runs a chunk, fetches the
// native pointer with lua.object, steps the director sixty frames to the second and compares
// state, often with a twin built natively from spelled-out arguments. Handler counts are compared
// with a count taken at the start of the test. The message boxes' guide handler, the busy overlay
// and the loader are shared by the whole process, so TearDown clears them before the base tears
// down.
class ScriptGameWidgetTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        const TempResourceRoots& roots = skins.roots();
        // One flat colour is enough, because the tests compare sizes, texts, flags and parents but
        // no pixels.
        auto grey = [](int, int) { return 0x808080ffu; };
        // Two looks times three pieces give six files. The bar3 ones are also the paths that
        // setBarTitle is given by name further down.
        for (const char* look : {"bar3", "bar4"})
            for (const char* piece : {"-left.png", "-mid.png", "-right.png"})
                roots.writePng(std::string("kernal/") + look + piece, 4, 6, grey);
        for (const char* picture : {"img/img402036.png", "img/img10905.png", "img/img10992.png", "img/img10993.png",
                                    "img/img9956.png", "img/img9971.png"})
            roots.writePng(picture, 40, 20, grey);
        // These are the digit types the tests reach: 0 by default, 3 and 5 by argument, 6 inside
        // the second timer. The width follows the font's column count at 4 pixels a column, so ten
        // columns would make a 40 by 8 picture. Type 1 appears only in calls refused for their
        // arguments, so it has no file here.
        for (int font : {0, 3, 5, 6})
            roots.writePng("kernal/digit" + std::to_string(font) + ".png", TQDigitNode::columnCount(font) * 4, 8,
                           [](int, int) { return 0xffffffffu; });
        writeSparks(roots);
        // The loader is a shared object, so this setting would carry over into later tests if
        // TearDown did not purge it.
        TQAsyncLoader::shared()->setManual(true);
        roots.writeResource("video/intro.plist", "<plist><dict><key>duration</key><real>0.25</real></dict></plist>");
    }
    // The base goes last, so that the guide handler, the boxes and the overlay are let go while
    // what the base set up still stands.
    void TearDown() override
    {
        TQMessageBox::luaGuide(0);
        TQMessageBox::removeAllMessageBox();
        TQActivityIndicator::purgeSingleton();
        TQAsyncLoader::purgeShared();
        ScriptWidgetFixture::TearDown();
    }
    Scene* runningScene() { return Director::sharedDirector()->getRunningScene(); }
};

// A row holds the script type, an expression that makes the widget, a function with its arguments,
// and the functions that take a handler. The arguments are Lua source, hence the inner quotes in
// "'12'". TQParticleNode lists no handler function because luaPlayEnd leaves the handler count
// unchanged. TQTimeNode lists none either: its luaSetSelectorOnOut does not release the handler it
// replaces and has a test of its own.
const WidgetLifetimeCase kGameWidgets[] = {
    {"TQDigitNode", "TQDigitNode:digit()", "setNumerType", "'12'", {}},
    {"TQProgressBar", "TQProgressBar:barWithType(3, 4)", "setValue", "5", {}},
    {"TQActionNode", "TQActionNode:newActionNode()", "fadeAction", "TQNode:node(), true, 0", {"luaActionEndFunction"}},
    {"TQMessageBox", "TQMessageBox:newMessageBox('Sure?')", "setClickCloseOnOut", "false", {"luaSetSure"}},
    {"TQVerbatimDisplayNode", "TQVerbatimDisplayNode:newVerbatimDisplay(100, 50, 'ArialRoundedMTBold', 12)",
        "stopVerbatim", "", {"luaDialogueEnd"}},
    {"TQSlideNode", "TQSlideNode:newSlideNode()", "setIsIntercept", "true", {"luaSetSlide"}},
    {"TQScrollTip", "TQScrollTip:scrollTip(100, 20, 'ArialRoundedMTBold', 12)", "setCostTime", "3",
        {"setluaOnScrollBegin", "setluaOnScrollEnd"}},
    {"TQParticleNode", "TQParticleNode:newParticleNode('fx/spark.plist')", "luaPlayEnd", "function() end", {}},
    {"TQTimeNode", "TQTimeNode:time()", "setTime", "30", {}},
    {"TQSecTimer", "TQSecTimer:timerWithSec(10)", "setIsCountDown", "false", {"luaSetSelectorOnTimeOut"}},
    {"TQDiffSpeedMap", "TQDiffSpeedMap:diffSeepMap()", "setSpeedF", "2", {"luaSetOnMapEnd"}},
    // No function of their own but their class functions: the node's serves.
    {"TQScissorNode", "TQScissorNode:scissor()", "setTag", "3", {}, "TQNode"},
    {"TQImageBatchNode", "TQImageBatchNode:newImageBatchNode('kernal/9Atlas0.png')", "setTag", "3", {}, "TQNode"},
    {"TQVideoNode", "TQVideoNode:video()", "setFileName", "'video/intro.plist'",
        {"luaSetOnPlaying", "luaSetOnPaused", "luaSetOnStopped", "luaSetOnCompleted"}},
};
} // namespace

// A new widget gets the same lifetime checks by adding a row to kGameWidgets.
TEST_F(ScriptGameWidgetTest, NilAndDeadWidgetsRaiseTheObjectErrorAndHandlersGoWithTheirWidget)
{
    for (const WidgetLifetimeCase& widget : kGameWidgets)
        expectLifetime(widget);
}

// Argument numbers count self as the first, so the first value written in the parentheses is
// number 2. In bar:setBarTitle('a', 'b') the two texts are 2 and 3, and the one left out is
// reported as number 4, '[no object]'.
TEST_F(ScriptGameWidgetTest, WrongArgumentsRaiseTheErrorOfTheFunctionTheScriptCalled)
{
    // The widgets are made beforehand as globals, so that the calls below fail on their arguments
    // and not on a nil self.
    lua.run("tip = TQScrollTip:scrollTip(100, 20, 'ArialRoundedMTBold', 12) act = TQActionNode:newActionNode()"
            " bar = TQProgressBar:barWithType(3, 4) clock = TQTimeNode:time() map = TQDiffSpeedMap:diffSeepMap()");
    // The expected texts start with "snippet:1:", so a chunk here must stay on one line.
    expectErrors({
        {"TQActivityIndicator:getSingleton():show('soon')", argumentError("show", 2, "string", "number")},
        {"TQMessageBox:newMessageBox({})", argumentError("newMessageBox", 2, "table", "string")},
        {"TQDigitNode:digitWithNumer({}, 1)", argumentError("digitWithNumer", 2, "table", "string")},
        {"bar:setBarTitle('a', 'b')", argumentError("setBarTitle", 4, "[no object]", "string")},
        {"clock:setTime('x')", argumentError("setTime", 2, "string", "number")},
        {"TQSecTimer:timerWithSec(true)", argumentError("timerWithSec", 2, "boolean", "number")},
        {"tip:setBkgFrame({})", argumentError("setBkgFrame", 2, "table", "number")},
        {"act:moveTo(5, 1, Point(1, 1))", argumentError("moveTo", 2, "number", "TQNode")},
        {"map:addFNode(Point(1, 1))", argumentError("addFNode", 2, "Point", "TQNode")},
        {"TQImageBatchNode:newImageBatchNode()", argumentError("newImageBatchNode", 2, "[no object]", "string")},
        {"TQCallFuncN:newCallFuncN(3)", argumentError("newCallFuncN", 2, "number", "LUA_FUNCTION")},
        {"TQSlideNode:newGuideNode(ui, 1, 'here', ui:getPosition())",
            argumentError("newGuideNode", 5, "const Point", "Point")},
    });
}

TEST_F(ScriptGameWidgetTest, TheBusyOverlayIsSharedBareAndShowsForEightSecondsByDefault)
{
    lua.run("busy = TQActivityIndicator:getSingleton()");
    TQActivityIndicator* busy = lua.object<TQActivityIndicator>("busy");
    ASSERT_NE(busy, nullptr);
    // The script must get the very object native code uses, not a second indicator.
    EXPECT_EQ(busy, TQActivityIndicator::_singleton);
    EXPECT_EQ(busy->getAnimation(), nullptr);
    EXPECT_EQ(lua.text("TQActivityIndicator:getSingleton() == busy"), "true");
    // Both calls leave the time out, so both must fall back to the same default. The second pass
    // starts from a detached overlay, which the last check of the first pass has established.
    for (const char* show : {"busy:show()", "busy:showWithText('Loading')"}) {
        SCOPED_TRACE(show);
        lua.run(show);
        EXPECT_EQ(busy->getParent(), runningScene());
        // 470 frames are about 7.8 seconds, so the overlay must still be up. The 20 frames after
        // that bring it to about 8.2 seconds, past the default of eight.
        director.step(470);
        EXPECT_EQ(busy->getParent(), runningScene());
        director.step(20);
        EXPECT_EQ(busy->getParent(), nullptr);
    }
    // A time given by the script replaces the default: 65 frames are just under 1.1 seconds,
    // enough for the one second asked for.
    lua.run("busy:showWithText('Loading', 1)");
    director.step(65);
    EXPECT_EQ(busy->getParent(), nullptr);
}

TEST_F(ScriptGameWidgetTest, PurgingTheBusyOverlayClosesAShownOneSoNoSceneKeepsAFreedNode)
{
    // With none there is nothing to do.
    lua.run("TQActivityIndicator:purgeSingleton()");
    EXPECT_EQ(TQActivityIndicator::_singleton, nullptr);

    // The count is taken before the overlay shows, so the checks hold whatever else the scene
    // already contains.
    const unsigned int children = runningScene()->getChildrenCount();
    lua.run("busy = TQActivityIndicator:getSingleton() busy:showWithText('Wait')");
    EXPECT_EQ(runningScene()->getChildrenCount(), children + 1);
    lua.run("TQActivityIndicator:purgeSingleton()");
    EXPECT_EQ(TQActivityIndicator::_singleton, nullptr);
    EXPECT_EQ(runningScene()->getChildrenCount(), children);
    // These frames run over the scene after the purge and would touch the freed overlay if the
    // scene still listed it as a child.
    director.step(3);
    // The script still holds the variable, but the object behind it is gone. That is why the call
    // below raises the self error instead of reaching freed memory.
    EXPECT_EQ(lua.object<TQActivityIndicator>("busy"), nullptr);
    EXPECT_EQ(lua.error("busy:close()"), selfError("close"));
    // The next one is a fresh bare indicator.
    lua.run("again = TQActivityIndicator:getSingleton()");
    EXPECT_NE(lua.object<TQActivityIndicator>("again"), nullptr);
    EXPECT_EQ(lua.text("again:init()"), "false");
}

TEST_F(ScriptGameWidgetTest, DigitsTakeThePlainColourOrFallBackToWhiteWithTheFirstVariantsError)
{
    // The first leaves out both type and colour, and the second gives both, so the default type 0
    // and an explicit type 3 can be told apart.
    lua.run("d = TQDigitNode:digitWithNumer('12') e = TQDigitNode:digitWithNumer('7', 3, Color4B(255, 0, 0, 255))");
    TQDigitNode* d = lua.object<TQDigitNode>("d");
    TQDigitNode* e = lua.object<TQDigitNode>("e");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(d->getNumber().toStdString(), "12");
    EXPECT_EQ(d->getType(), EnumDigitType0);
    EXPECT_EQ(e->getType(), EnumDigitType3);
    lua.run("d:setNumerType('345') e:setNumerType('6', 5, Color4B(0, 0, 255, 255))");
    EXPECT_EQ(d->getNumber().toStdString(), "345");
    EXPECT_EQ(d->getType(), EnumDigitType0);
    EXPECT_EQ(e->getNumber().toStdString(), "6");
    EXPECT_EQ(e->getType(), EnumDigitType5);
    // A constant colour a widget hands out is not the plain form: the white variant refuses the surplus colour.
    expectErrors({
        {"TQDigitNode:digitWithNumer('1', 1, ui:getBackgroundColor())",
            argumentError("digitWithNumer", 4, "const Color4B", "[no object]")},
        {"d:setNumerType('1', 1, ui:getBackgroundColor())",
            argumentError("setNumerType", 4, "const Color4B", "[no object]")},
    });
    // The refused call changed nothing on the widget: its text is still '345' and not '1'.
    EXPECT_EQ(d->getNumber().toStdString(), "345");
}

TEST_F(ScriptGameWidgetTest, TimersAndTheBarReadAndWriteTheirCountsAndFlags)
{
    lua.run("t = TQSecTimer:timerWithSec(10) c = TQTimeNode:time() bar = TQProgressBar:barWithType(3, 4)"
            " ui:addChild(t) ui:addChild(c) ui:addChild(bar)");
    TQSecTimer* timer = lua.object<TQSecTimer>("t");
    TQTimeNode* clock = lua.object<TQTimeNode>("c");
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(timer->getDigits(), nullptr);
    EXPECT_EQ(timer->getDigits()->getType(), EnumDigitType6);
    lua.run("t:setAutoCloseOnTimeOut(false) t:setIsCountDown(false)");
    EXPECT_FALSE(timer->getAutoCloseOnTimeOut());
    EXPECT_FALSE(timer->getIsCountDown());
    lua.run("t:setIsCountDown(true)");
    EXPECT_TRUE(timer->getIsCountDown());

    // The clock's defaults: minutes and seconds, not short, the default font size.
    TQTimeNode* twin = TQTimeNode::time(TimeType_M_S, false, 0);
    // Script clock and twin get the same time, so a binding that filled in another type, short
    // flag or font size would show in the text or the content size.
    lua.run("c:setTime(75)");
    twin->setTime(75);
    EXPECT_EQ(std::string(clock->getText()), twin->getText());
    EXPECT_EQ(clock->getContentSize(), twin->getContentSize());
    // A clock made with new has not been through the factory, so init called without arguments
    // must fill in the defaults by itself. The autorelease hands the test's reference to the pool.
    auto* bare = new TQTimeNode();
    bare->autorelease();
    give("bare", bare, "TQTimeNode");
    EXPECT_EQ(lua.text("bare:init()"), "true");
    lua.run("bare:setTime(75)");
    EXPECT_EQ(std::string(bare->getText()), twin->getText());
    // 75 seconds are more than a minute, so a clock that shows seconds alone must read
    // differently. This proves that the comparisons with the twin can tell the types apart.
    lua.run("s = TQTimeNode:time(TimeType_S) s:setTime(75)");
    EXPECT_NE(std::string(lua.object<TQTimeNode>("s")->getText()), twin->getText());
    expectTexts({{"c:getTime()", "75"}, {"c:getCurTime()", "75"}});

    // expectTexts evaluates an expression, so setting and reading back are wrapped in a function
    // called on the spot. 4000000000 is above the signed 32-bit limit of 2147483647 and must come
    // back whole, while a value of -1 comes back as 0.
    expectTexts({
        {"(function() bar:setMaxValue(4000000000) return bar:getMaxValue() end)()", "4000000000"},
        {"(function() bar:setValue(-1) return bar:getValue() end)()", "0"},
        {"bar:setBarType(4)", "true"},
        {"bar:setBottomBarType(99)", "false"},
        {"bar:setBarTitle('kernal/bar3-left.png', 'kernal/bar3-mid.png', 'kernal/bar3-right.png')", "true"},
    });
}

TEST_F(ScriptGameWidgetTest, TheClocksOutHandlerIsReplacedWithoutReleaseAndTheLabelReleasesTheOneItHolds)
{
    const int before = handlers();
    lua.run("c = TQTimeNode:time() ui:addChild(c)");
    lua.run("c:luaSetSelectorOnOut(function() end)");
    lua.run("c:luaSetSelectorOnOut(function() end)");
    // The second call replaced the first handler without releasing it, so both still count.
    EXPECT_EQ(handlers(), before + 2);
    // The parent's hold was what kept the label alive: once it is removed and the frame ends, the
    // script's variable finds no object.
    lua.run("c:removeFromParentAndCleanup(true)");
    endFrame();
    EXPECT_EQ(lua.object<TQTimeNode>("c"), nullptr);
    // Of the two handlers, the label released the second, which it held. The replaced first one
    // still counts.
    EXPECT_EQ(handlers(), before + 1);
}

TEST_F(ScriptGameWidgetTest, TheParticleEndAndTheGuideHandlersKeepNoHandleOnTheWidgets)
{
    const int before = handlers();
    lua.run("p = TQParticleNode:newParticleNode('fx/spark.plist') ui:addChild(p)");
    ASSERT_NE(lua.object<TQParticleNode>("p"), nullptr);
    // Three calls make a kept handler plain to see: the count would be up by three, but it must
    // not move.
    for (int i = 0; i < 3; ++i)
        lua.run("p:luaPlayEnd(function() end)");
    EXPECT_EQ(handlers(), before);
    // The dot call passes nil as self explicitly, so the call reaches the wrapper. With a colon,
    // Lua itself would fail on indexing nil.
    EXPECT_EQ(lua.error("TQParticleNode.luaPlayEnd(nil, function() end)"), selfError("luaPlayEnd"));
    EXPECT_EQ(lua.text("TQParticleNode:newParticleNode('fx/missing.plist')"), "nil");

    // The class-wide guide handler of the message boxes releases the one it replaces.
    lua.run("TQMessageBox:luaGuide(function() end)");
    // Unlike the clock's handler, the first one is released here, so two calls add one to the
    // count and not two.
    lua.run("TQMessageBox:luaGuide(function() end)");
    EXPECT_EQ(handlers(), before + 1);
    // Zero stands for no handler and releases the current one. TearDown relies on the same call.
    TQMessageBox::luaGuide(0);
    EXPECT_EQ(handlers(), before);
}

TEST_F(ScriptGameWidgetTest, AMessageBoxHasOneButtonByDefaultAndTheButtonSetsTheScriptsAsk)
{
    // Counts the direct children with a tag. A box without a children array counts as 0, and the
    // cast requires the children to be SceneNodes.
    auto buttonsTagged = [](SceneNode* box, int tag) {
        int count = 0;
        if (EngineArray* children = box->getChildren())
            for (unsigned int i = 0; i < children->count(); ++i)
                if (auto* child = static_cast<SceneNode*>(children->objectAtIndex(i)); child && child->getTag() == tag)
                    ++count;
        return count;
    };
    lua.run("box = TQMessageBox:newMessageBox('Sure?')");
    TQMessageBox* box = lua.object<TQMessageBox>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(buttonsTagged(box, ID_YES), 1);
    EXPECT_EQ(buttonsTagged(box, ID_NO), 1); // the close button alone
    EXPECT_EQ(buttonsTagged(box, ID_CANCEL), 0);
    lua.run("three = TQMessageBox:newMessageBox('Sure?', EnumShowMessageType_YESNOCANCEL, 'img/img9971.png')");
    TQMessageBox* three = lua.object<TQMessageBox>("three");
    ASSERT_NE(three, nullptr);
    // The close button carries ID_NO as well, so a box with a No button has two children with that
    // tag.
    EXPECT_EQ(buttonsTagged(three, ID_NO), 2);
    EXPECT_EQ(buttonsTagged(three, ID_CANCEL), 1);
    // The buttons can be changed on a finished box: the count of ID_NO goes from 1 to 2.
    lua.run("box:setButtonNumber(EnumShowMessageType_YESNO)");
    EXPECT_EQ(buttonsTagged(box, ID_NO), 2);
    lua.run("box:setClickCloseOnOut(false)");
    EXPECT_FALSE(box->getClickCloseOnOut());
    lua.run("TQMessageBox:removeAllMessageBox()");
    // The raw pointer is read before any frame is stepped or ended, because the removal may have
    // dropped the last lasting hold on the box.
    EXPECT_EQ(box->getParent(), nullptr);
}

TEST_F(ScriptGameWidgetTest, TheMarqueeQueuesANativeTextUnderTheNoticeKeyFive)
{
    lua.run("tip = TQScrollTip:scrollTip(200, 20, 'ArialRoundedMTBold', 12) ui:addChild(tip)");
    auto* tip = lua.object<TQScrollTip>("tip");
    ASSERT_NE(tip, nullptr);
    auto* notice = new TQString("Sale");
    notice->autorelease();
    give("notice", notice, "TQString");
    lua.run("tip:addTextUnit(notice)");
    // The text now crossing is found by its tag, so a change of node under this tag means that
    // another text has taken over.
    SceneNode* crossing = tip->getChildByTag(TQScrollTip::kCrossingTag);
    ASSERT_NE(crossing, nullptr);
    // The extra hold keeps the interrupted node's memory from being reused. Otherwise its
    // successor could get the same address and the comparison of pointers would mean nothing. The
    // release further down pairs with it.
    crossing->retain();
    // A key above it waits behind it; a key below it interrupts it: its key is five.
    lua.run("tip:addTextUnit('Later', 6)");
    EXPECT_EQ(tip->getChildByTag(TQScrollTip::kCrossingTag), crossing);
    lua.run("tip:addTextUnit('Now', 4)");
    EXPECT_NE(tip->getChildByTag(TQScrollTip::kCrossingTag), crossing);
    // Being different from the old node would also be true of no node at all, so this makes sure
    // that the new text is really crossing.
    EXPECT_NE(tip->getChildByTag(TQScrollTip::kCrossingTag), nullptr);
    crossing->release();

    // A Rect the scripts make is not the qualified one: the one-string variant refuses the surplus argument.
    EXPECT_EQ(lua.error("tip:setBkgImage('kernal/9Atlas0.png', Rect(0, 0, 4, 4))"),
              argumentError("setBkgImage", 3, "Rect", "[no object]"));
    // The fraction in 2.5 shows that the cost time is not cut to a whole number on its way from
    // the script.
    lua.run("tip:setBkgImage('kernal/9Atlas0.png') tip:setBkgFrame(0) tip:setCostTime(2.5)");
    EXPECT_FLOAT_EQ(tip->getCostTime(), 2.5f);
}

TEST_F(ScriptGameWidgetTest, TheTypewriterStepsEverySixHundredthsOfASecondByDefault)
{
    // 26 letters are more than either pace types in the half second stepped below, so neither text
    // is finished when they are compared.
    const char* const text = "abcdefghijklmnopqrstuvwxyz";
    lua.run("v = TQVerbatimDisplayNode:newVerbatimDisplay(300, 50, 'ArialRoundedMTBold', 12) ui:addChild(v)");
    auto* typed = lua.object<TQVerbatimDisplayNode>("v");
    ASSERT_NE(typed, nullptr);
    TQVerbatimDisplayNode* twin = TQVerbatimDisplayNode::newVerbatimDisplay(300, 50, "ArialRoundedMTBold", 12);
    // The slower twin guards the test itself: if the number of frames could not tell 0.06 from
    // 0.12 seconds, the comparison with it would fail.
    TQVerbatimDisplayNode* slower = TQVerbatimDisplayNode::newVerbatimDisplay(300, 50, "ArialRoundedMTBold", 12);
    uiNode()->addChild(twin);
    uiNode()->addChild(slower);
    lua.run(std::string("v:setVerbatimText('") + text + "', true)");
    twin->setVerbatimText(text, true, 0.06f);
    slower->setVerbatimText(text, true, 0.12f);
    // 30 frames are half a second: about eight letters at 0.06 seconds each, about four at 0.12.
    // The three widgets start before the same frames, so their counts can be compared.
    director.step(30);
    EXPECT_EQ(std::string(typed->getText()), twin->getText());
    EXPECT_NE(std::string(typed->getText()), slower->getText());
    // Stopping shows the whole text and answers whether it had stopped already.
    EXPECT_EQ(lua.text("v:stopVerbatim()"), "false");
    EXPECT_EQ(std::string(typed->getText()), text);
    EXPECT_EQ(lua.text("v:stopVerbatim()"), "true");
}

TEST_F(ScriptGameWidgetTest, TheBatchNodeHoldsTwentyNineImagesByDefault)
{
    lua.run("b = TQImageBatchNode:newImageBatchNode('kernal/9Atlas0.png')"
            " c = TQImageBatchNode:newImageBatchNode('kernal/9Atlas0.png', 3)");
    ASSERT_NE(lua.object<TQImageBatchNode>("b"), nullptr);
    EXPECT_EQ(lua.object<TQImageBatchNode>("b")->getCapacity(), 29u);
    // An explicit capacity must get through, so 29 is a default and not a fixed size.
    EXPECT_EQ(lua.object<TQImageBatchNode>("c")->getCapacity(), 3u);
    // These types get their instance functions from TQNode, yet the scripts must still see the
    // type's own name.
    expectTexts({{"tolua.type(TQScissorNode:scissor())", "TQScissorNode"},
                 {"tolua.type(TQVideoNode:video())", "TQVideoNode"}});
}

TEST_F(ScriptGameWidgetTest, ActionNodesRunOnceUnlessAskedAndEndByRemovingOnlyThemselves)
{
    // The holder stands between ui and the action node. If the action node took its parent away
    // with it at the end, the holder would lose ui as its parent, which is checked below.
    lua.run("holder = TQNode:node() ui:addChild(holder) a = TQActionNode:newActionNode() holder:addChild(a)"
            " n = TQNode:node() ui:addChild(n) ended = 0 a:luaActionEndFunction(function() ended = ended + 1 end)");
    auto* target = lua.object<TQNode>("n");
    ASSERT_NE(target, nullptr);
    // The plain-form point: a constant point a node hands out does not pass; a point the scripts make does.
    EXPECT_EQ(lua.error("a:moveBy(n, 0.5, n:getPosition())"), argumentError("moveBy", 4, "const Point", "Point"));
    lua.run("a:moveBy(n, 0.5, Point(10, 0))");
    // 40 frames are about 0.67 seconds, past the half second of the move.
    director.step(40);
    EXPECT_EQ(target->getPosition(), Point(10, 0));
    EXPECT_EQ(target->numberOfRunningActions(), 0u);
    // The counter shows that the end handler ran exactly once, which a plain flag could not.
    EXPECT_EQ(lua.text("ended"), "1");
    // At the end the action node left its parent, which stays.
    EXPECT_EQ(lua.object<TQNode>("holder")->getParent(), uiNode());
    endFrame();
    EXPECT_EQ(lua.object<TQActionNode>("a"), nullptr);

    struct Run {
        const char* call;
        unsigned int runningAfterASecond;
    };
    // The 0.2 second actions are long over after 60 frames, so a count of 1 means that the action
    // repeats. The trailing true asks for that; without it the count must be 0.
    const Run runs[] = {
        {"scaleAction(m, 0.2, 2, 2)", 0},   {"scaleAction(m, 0.2, 2, 2, true)", 1},
        {"rotateBy(m, 0.2, 90)", 0},        {"moveBy(m, 0.2, Point(1, 1), true)", 1},
        {"BezierBy(m, 0.2, Point(4, 0), Point(1, 2), Point(3, 2))", 0},
        {"jumpBy(m, 0.2, Point(4, 0), 5, 2)", 0},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.call);
        // The call is appended to "b:", which gives for example b:rotateBy(m, 0.2, 90). The target
        // m is a sibling of the action node, so it stays readable after b has removed itself.
        lua.run(std::string("h = TQNode:node() ui:addChild(h) m = TQNode:node() h:addChild(m)"
                            " b = TQActionNode:newActionNode() h:addChild(b) b:") +
                run.call);
        director.step(60);
        EXPECT_EQ(lua.object<TQNode>("m")->numberOfRunningActions(), run.runningAfterASecond);
        // Removing the holder takes m and a still repeating action with it, so the next run starts
        // afresh.
        lua.run("h:removeFromParentAndCleanup(true)");
        endFrame();
    }
    // Without its flags a turn runs once, against the angle's sign.
    lua.run("m = TQNode:node() ui:addChild(m) b = TQActionNode:newActionNode() ui:addChild(b) b:rotateBy(m, 0.2, 90)");
    director.step(30);
    EXPECT_FLOAT_EQ(lua.object<TQNode>("m")->getRotation(), -90.0f);
    // A new action node is needed, since b left its parent when its turn ended. With false and
    // true the turn runs once with the angle's sign, so -90 plus 90 gives 0.
    lua.run("c = TQActionNode:newActionNode() ui:addChild(c) c:rotateBy(m, 0.2, 90, false, true)");
    director.step(30);
    EXPECT_FLOAT_EQ(lua.object<TQNode>("m")->getRotation(), 0.0f);
}

TEST_F(ScriptGameWidgetTest, ACallFuncNCallsItsHandlerWithTheTagOfTheNodeItRunsOn)
{
    const int before = handlers();
    lua.run("heard = nil f = TQCallFuncN:newCallFuncN(function(tag) heard = tag end)");
    auto* action = lua.object<TQCallFuncN>("f");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(lua.text("tolua.type(f)"), "TQCallFuncN");
    EXPECT_EQ(handlers(), before + 1);
    lua.run("n = TQNode:node() n:setTag(42) ui:addChild(n)");
    // The action is run from native code before any frame has passed, so it gets an owner in time
    // and the handler is reached through the native path.
    lua.object<TQNode>("n")->runAction(action);
    director.step(2);
    EXPECT_EQ(lua.text("heard"), "42");
    endFrame();
    // The finished action goes with its handler.
    EXPECT_EQ(lua.object<TQCallFuncN>("f"), nullptr);
    EXPECT_EQ(handlers(), before);
}
