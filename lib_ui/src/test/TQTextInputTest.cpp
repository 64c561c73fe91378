// Keyboard input of the rich text through the IME: the character count, a tap inside the inherited clip
// rectangle, the owning box's delegate and handlers, the limit, deletion, the shared lock and the cursor.
#include "AutoreleasePool.h"
#include "FrameCapture.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "IMEDispatcher.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQTextBoxDelegate.h"
#include "TQTextInput.h"
#include "TQUtf8.h"
#include "TextFixtures.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TQEngine;
using namespace textfixtures;

namespace {

// The expected count is kept beside the raw bytes, because malformed UTF-8 has no obvious length:
// the rows pin how lead bytes, stray bytes and cut sequences are counted.
struct CountCase {
    const char* name;
    const char* text;
    unsigned int count;
};

// A character is stepped over by its lead byte alone. FC and five bytes after it make one step,
// then "a" makes 2, while FD is a step of one byte, so FD, "a", "b" give 3. E4 announces three
// bytes but the text ends after two, which still counts once: "a" plus the cut one is 2. The
// literals are split before "a" because a hex escape would otherwise swallow it as another digit.
const CountCase kCountCases[] = {
    {"ASixByteLeadStepsOverFiveBytes", "\xFC\x80\x80\x80\x80\x80" "a", 2},
    {"FeIsASixByteLeadToo", "\xFE\x80\x80\x80\x80\x80" "a", 2},
    {"FdCountsAsOneByte", "\xFD" "ab", 3},
    {"AStrayContinuationByteCountsAsOne", "\x80\xBF" "a", 3},
    {"ASequenceCutByTheTerminatorEndsTheCount", "a\xE4\xB8", 2},
    {"AFiveByteLeadStepsOverFourBytes", "\xF8\x80\x80\x80\x80" "a", 2},
    {"PlainText", "h\xC3\xA9llo", 5},
};

struct CharCount : ::testing::TestWithParam<CountCase> {};

// Two counters exist, one for the text control and one in the engine core. Each row checks the
// first against a fixed number and then against the second, so changing one without the other
// fails here.
TEST_P(CharCount, AgreesWithTheEngineCoresCountByLeadByte)
{
    EXPECT_EQ(_calcCharCount(GetParam().text), GetParam().count);
    EXPECT_EQ(_calcCharCount(GetParam().text), TQUtf8::charCount(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, CharCount, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(CharCountNull, IsZero) { EXPECT_EQ(_calcCharCount(nullptr), 0u); }

// One tap, with the rectangle optionally moved between press and lift; attaches says whether the
// keyboard should be up afterwards.
struct TapCase {
    const char* name;
    bool clipped;
    Point tapAt;      // world points
    Point clipMoveBy; // during the tap
    bool attaches;
};

// The clip rectangle is (40, 40) to (340, 240) in world points.
const TapCase kTapCases[] = {
    {"ATapInsideTheClipRectangleAttaches", true, Point(100, 90), Point(0, 0), true},
    {"AClipMovedByTenStillCountsAsATap", true, Point(100, 90), Point(10, -10), true},
    {"AClipMovedByElevenAcrossCancelsTheTap", true, Point(100, 90), Point(11, 0), false},
    {"AClipMovedByElevenUpCancelsTheTap", true, Point(100, 90), Point(0, 11), false},
    {"ATapOutsideTheClipRectangleDoesNothing", true, Point(20, 90), Point(0, 0), false},
    {"ATextWithoutAClipRectangleNeverAttaches", false, Point(100, 90), Point(0, 0), false},
};

struct TQTextTap : ::testing::TestWithParam<TapCase> {};

// The finger stays on one point and the clip rectangle moves instead, which imitates a box
// scrolling under the finger. A shift of (10, -10) still attaches although its diagonal is about
// 14, and 11 along one axis cancels, so the limit applies to each axis rather than to the
// distance.
TEST_P(TQTextTap, OnlyATapEndingInsideTheInheritedClipRectangleStartsInput)
{
    const TapCase& c = GetParam();
    TempResourceRoots roots;
    HeadlessDirector director;
    Scene* scene = director.runScene();
    TQNode* container = TQNode::node();
    scene->addChild(container);
    TQText* text = TQText::textWithWidth(200);
    text->setPosition(Point(50, 100));
    text->setIsTouchEnabled(true);
    container->addChild(text);
    director.step(2);
    // Without this branch the text has no clip rectangle at all, which is the last row: the same
    // tap point then attaches nothing.
    if (c.clipped) {
        text->setIsClip(true);
        text->setClipRect(Rect(40, 40, 300, 200));
    }
    WorldTouch finger(director);
    // The press must come before the second setClipRect, since the shift is measured from where
    // the rectangle stood when the finger went down. The move repeats the same point, so the
    // finger itself adds no distance.
    finger.press(c.tapAt.x, c.tapAt.y);
    if (c.clipped)
        text->setClipRect(Rect(40 + c.clipMoveBy.x, 40 + c.clipMoveBy.y, 300, 200));
    finger.move(c.tapAt.x, c.tapAt.y);
    finger.lift(c.tapAt.x, c.tapAt.y);
    // The text's own flag, the dispatcher's holder and the view's keyboard have to change
    // together; checking one alone would miss a half-finished attach.
    EXPECT_EQ(text->getIsInputing(), c.attaches);
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getHolder() == text, c.attaches);
    EXPECT_EQ(director.view()->isKeyboardShown(), c.attaches);
}

INSTANTIATE_TEST_SUITE_P(Cases, TQTextTap, ::testing::ValuesIn(kTapCases),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// Notes the box events in order and consumes insertions while asked to.
struct InputLog : TQTextBoxDelegate {
    explicit InputLog(RecordingScriptEngine& engine) : engine(engine) {}
    void onTextBoxBeginInput(TQTextBox*) override { note("begin"); }
    void onTextBoxEndInput(TQTextBox*) override { note("end"); }
    // The returned flag decides the fate of the insertion: true means the delegate took it and the
    // text must not add it. The length is logged apart from the string, which is read up to its
    // terminator.
    bool onTextBoxInsertText(TQTextBox*, const char* text, int length) override
    {
        note("insert " + std::string(text) + " " + std::to_string(length));
        return consume;
    }
    // Each event is stamped with the number of script calls made so far, which puts delegate
    // events and Lua handler calls on one time line: "begin after 0" proves the delegate came
    // before the first handler.
    void note(const std::string& event) { events.push_back(event + " after " + std::to_string(engine.calls().size())); }

    RecordingScriptEngine& engine;
    std::vector<std::string> events;
    bool consume = false;
};

// A box of 600 by 100 points on a running scene with input switched on. Tests reach the text
// through the box's own control, so the delegate, handlers and limit of the box all take part.
struct TQTextInputTest : ::testing::Test {
    TQTextInputTest()
    {
        Scene* scene = director.runScene();
        box = TQTextBox::boxWithWidthHeight(600, 100);
        // The tag is handed to the box's handlers as an argument and shows up as the 9 in the
        // expected calls.
        box->setTag(9);
        scene->addChild(box);
        box->setInputEnabled(true);
        text = box->getTextControl();
        director.step();
    }
    // The lock is shared by all texts, so a test that leaves it closed would break the next one.
    // This body runs before the members are destroyed, so the lock is also open while the director
    // goes down.
    ~TQTextInputTest() override { s_can_detach_input = true; }

    // Goes through the director as keyboard input does, then steps one frame so that what is drawn
    // has caught up with the text.
    void type(const std::string& typed)
    {
        director.typeText(typed);
        director.step();
    }

    // Members are destroyed in reverse order: the director goes first, while the script engine and
    // the resource folders still exist.
    TempResourceRoots roots;
    RecordingScriptEngine engine;
    HeadlessDirector director;
    TQTextBox* box = nullptr;
    TQText* text = nullptr;
};

TEST_F(TQTextInputTest, TheBoxsDelegateHearsFirstThenItsHandlerAndTypedTextReachesTheBoxInWhite)
{
    InputLog log(engine);
    box->setInputDelegate(&log);
    const int begin = engine.newHandler(), end = engine.newHandler(), insert = engine.newHandler();
    const int node = engine.newHandler();
    box->luaSetSelectorOnBeginInput(begin);
    box->luaSetSelectorOnEndInput(end);
    box->luaSetSelectorOnInsertText(insert);
    box->registerScriptHandler(node);
    // Both keyboard settings are made before attaching and read back from the view afterwards,
    // since attaching is what brings the keyboard up.
    box->setKeyboardType(TQKeyboardTypeNumberPad);
    box->setReturnKeyType(TQReturnKeySend);

    ASSERT_TRUE(text->attachWithIME());
    EXPECT_TRUE(box->getIsInputing());
    EXPECT_TRUE(director.view()->isKeyboardShown());
    EXPECT_EQ(director.view()->getKeyboardType(), TQKeyboardTypeNumberPad);
    EXPECT_EQ(director.view()->getReturnKeyType(), TQReturnKeySend);
    type("hi");
    EXPECT_STREQ(box->getText(), "hi");
    EXPECT_EQ(box->getCharCount(), 2u);
    EXPECT_EQ(glyphColors(lastRun(text)).at(0), kWhite);
    box->stopInput();
    EXPECT_FALSE(box->getIsInputing());
    EXPECT_FALSE(director.view()->isKeyboardShown());

    // The insert handler gets the tag, the byte length 2 and the text, while the node's general
    // script handler gets 0 and the text and follows it. Beginning and ending pass just the tag.
    const std::vector<std::string> calls = {
        "callHandlerWithInt(" + std::to_string(begin) + ",9)",
        "callHandlerWithTwoIntsString(" + std::to_string(insert) + ",9,2,hi)",
        "callHandlerWithIntString(" + std::to_string(node) + ",0,hi)",
        "callHandlerWithInt(" + std::to_string(end) + ",9)",
    };
    EXPECT_EQ(engine.calls(), calls);
    // At the start and at the end the delegate is heard before the box's handler: 0 calls before
    // begin, 3 before end. For the insertion the count is 2, so the begin and insert handlers have
    // already run and the node's general handler has not.
    const std::vector<std::string> events = {"begin after 0", "insert hi 2 after 2", "end after 3"};
    EXPECT_EQ(log.events, events);
}

// Consumption has to stop the insertion before anything is changed, so the kept text, the count
// and the glyph runs are all checked.
TEST_F(TQTextInputTest, AnInsertionTheDelegateConsumesIsNotAddedNorCounted)
{
    InputLog log(engine);
    log.consume = true;
    box->setInputDelegate(&log);
    ASSERT_TRUE(text->attachWithIME());
    type("hi");
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getCharCount(), 0u);
    EXPECT_EQ(text->getRuns().count(), 0u);
}

TEST_F(TQTextInputTest, AnInsertionPassingTheMaximumIsDroppedWhole)
{
    ASSERT_TRUE(text->attachWithIME());
    type(std::string(9999, 'a'));
    EXPECT_EQ(box->getCharCount(), 9999u);
    // 9999 and 2 more would be 10001, over the limit of 10000. The insertion is refused as a
    // whole; "b" alone would have fitted but is not taken.
    type("bc");
    EXPECT_EQ(box->getCharCount(), 9999u);
    EXPECT_EQ(std::string(box->getText()).size(), 9999u);
    // The limit itself may be reached: 9999 and 1 make exactly 10000.
    type("d");
    EXPECT_EQ(box->getCharCount(), 10000u);
    EXPECT_EQ(std::string(box->getText()).back(), 'd');
    box->setMaxCharCount(3);
    EXPECT_EQ(box->getMaxCharCount(), 3u);
}

// Each character here is two bytes, C3 A9. One press must take both bytes, so the text shrinks
// from four bytes to two and the count from 2 to 1; removing a single byte would leave a broken
// sequence.
TEST_F(TQTextInputTest, DeletingBackwardOnTwoTwoByteCharactersLeavesTheFirstAndACountOfOne)
{
    ASSERT_TRUE(text->attachWithIME());
    type("\xC3\xA9\xC3\xA9");
    EXPECT_EQ(box->getCharCount(), 2u);
    director.pressDelete();
    director.step();
    EXPECT_STREQ(box->getText(), "\xC3\xA9");
    EXPECT_EQ(box->getCharCount(), 1u);
    // The run of the remaining character stays, and the next press takes the last run away with
    // the last character.
    EXPECT_EQ(text->getRuns().count(), 1u);
    director.pressDelete();
    director.step();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getCharCount(), 0u);
    EXPECT_EQ(text->getRuns().count(), 0u);
    // A press on an already empty text must change nothing.
    director.pressDelete();
    director.step();
    EXPECT_STREQ(box->getText(), "");
}

TEST_F(TQTextInputTest, AByteLengthBeyondTheTextReadsOnlyTheTextAndANegativeOneAddsNothing)
{
    // Exactly the bytes and the terminator on the heap, so a read past them is caught.
    std::unique_ptr<char[]> typed(new char[3]{'a', 'b', '\0'});
    // Insertion is called directly, without a keyboard attached. A length of 100 for two bytes is
    // cut at the terminator.
    text->insertText(typed.get(), 100);
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(box->getCharCount(), 2u);
    // A length shorter than the string is respected: one byte of "ab" is appended, giving "aba".
    text->insertText(typed.get(), 1);
    EXPECT_STREQ(box->getText(), "aba");
    // Neither a negative length nor a null pointer with a positive length may touch the text or
    // the count, which stays at 3.
    text->insertText(typed.get(), -5);
    text->insertText(nullptr, 4);
    EXPECT_STREQ(box->getText(), "aba");
    EXPECT_EQ(box->getCharCount(), 3u);
}

TEST_F(TQTextInputTest, TypingAfterTheHolderWasDestroyedReachesNothing)
{
    ASSERT_TRUE(text->attachWithIME());
    box->removeFromParentAndCleanup(true);
    // Draining lets go of references still waiting in the pool. The box and text pointers must not
    // be used from here on, so the checks ask the dispatcher instead.
    AutoreleasePool::shared().drain();
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getHolder(), nullptr);
    type("late");
    director.pressDelete();
    director.step();
    EXPECT_STREQ(IMEDispatcher::sharedDispatcher()->getContentText(), "");
}

TEST_F(TQTextInputTest, WhileTheSharedLockIsClosedTheKeyboardNeitherComesNorGoes)
{
    // A refused attach must also leave the text not inputting; a flag set before the lock is
    // looked at would fail here.
    s_can_detach_input = false;
    EXPECT_FALSE(text->attachWithIME());
    EXPECT_FALSE(text->getIsInputing());
    s_can_detach_input = true;
    ASSERT_TRUE(text->attachWithIME());
    // Closed while the text is attached, the lock now blocks the opposite direction: detaching
    // reports false and the text remains the holder.
    s_can_detach_input = false;
    EXPECT_FALSE(text->detachWithIME());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getHolder(), text);
    // An accepted insertion opens the lock again.
    type("x");
    EXPECT_TRUE(s_can_detach_input);
    EXPECT_TRUE(text->detachWithIME());
}

TEST_F(TQTextInputTest, TheContentTextIsTheBoxsKeptTextAndNullWithoutABox)
{
    box->setText("kept", kWhite);
    EXPECT_STREQ(text->getContentText(), "kept");
    // A text outside a box has no kept text to return, yet inserting still counts characters and
    // makes a run.
    TQText* loose = TQText::textWithWidth(100);
    EXPECT_EQ(loose->getContentText(), nullptr);
    loose->insertText("ab", 2);
    EXPECT_EQ(loose->getCharCount(), 2u);
    EXPECT_EQ(loose->getRuns().count(), 1u);
}

TEST_F(TQTextInputTest, TheCursorBlinksEveryHalfSecondAtThePenWhileInputting)
{
    FrameCapture capture;
    ASSERT_TRUE(text->attachWithIME());
    // Collects the line commands of the latest frame; the cursor is the line this scene is
    // expected to draw.
    auto cursorLines = [&] {
        std::vector<DrawCommand> lines;
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::Line)
                lines.push_back(command);
        return lines;
    };
    // Sixty frames cover one second, a whole blink of half a second shown and half a second
    // hidden. Counting over a full period gives 30 and 30 wherever in the blink the test starts.
    int shownFrames = 0, hiddenFrames = 0;
    for (int frame = 0; frame < 60; ++frame) {
        director.step();
        (cursorLines().empty() ? hiddenFrames : shownFrames)++;
    }
    EXPECT_EQ(shownFrames, 30);
    EXPECT_EQ(hiddenFrames, 30);
    // The count may end on a hidden frame, so frames are stepped until there is a line to examine.
    while (cursorLines().empty())
        director.step();
    const DrawCommand line = cursorLines().at(0);
    EXPECT_EQ(line.colors.at(0), Color4B(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(line.lineWidth, 2);
    box->setInputEnabled(false);
    director.step(40);
    EXPECT_TRUE(cursorLines().empty());
}

} // namespace
