// The text box: its text control, the kept text, the plain road with the default-colour rule and the parser
// delegate road, a content height that only grows, the node script handler's notifications, removal of the
// top line, and its handlers.
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;
using namespace textfixtures;

namespace {

// Differs from every default colour used below and from white, so the colour drawn shows where it
// came from.
const Color4B kPassed(10, 20, 30, 255);

// Fixture with a box in a running scene. The script engine is declared before the director and so
// outlives it, which lets nodes that go with the director still release their handlers. The view
// is only 10 high, so a few lines of text outgrow it.
struct TQTextBoxTest : ::testing::Test {
    TQTextBoxTest()
    {
        writePictures(roots);
        scene = director.runScene();
        box = TQTextBox::boxWithWidthHeight(200, 10);
        scene->addChild(box);
    }

    TempResourceRoots roots;
    RecordingScriptEngine engine;
    HeadlessDirector director;
    Scene* scene = nullptr;
    TQTextBox* box = nullptr;
};

TEST(TQTextBoxMade, HoldsATextControlOfItsWidthAtItsTopInTheScaledDefaultFont)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        TempResourceRoots roots;
        HeadlessDirector director(scale);
        TQTextBox* box = TQTextBox::boxWithWidthHeight(120, 80);
        ASSERT_NE(box, nullptr);
        TQText* text = box->getTextControl();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getOwningBox(), box);
        EXPECT_EQ(text->getWidth(), 120u);
        EXPECT_STREQ(text->getFontName(), "ArialRoundedMTBold");
        // The default size follows the content scale, 13 at scale 1 and 26 at scale 2, whereas the
        // width and the position stay in points.
        EXPECT_EQ(text->getFontSize(), 13 * scale);
        EXPECT_EQ(text->getPosition(), Point(0, 80));
        EXPECT_EQ(box->getContentSize(), Size(120, 80));
        EXPECT_FALSE(box->getScrollHorizontal());
        EXPECT_FALSE(box->getIncreaseRender());
        // A new box already has one line record, although its text is empty.
        EXPECT_EQ(box->getLineCount(), 1u);
        EXPECT_STREQ(box->getText(), "");
        EXPECT_STREQ(box->getRuntimeClass()->m_name, "TQTextBox");
        EXPECT_EQ(box->getRuntimeClass()->m_baseClass, &TQScrollBox::classTQScrollBox);
        TQTextBox* sized = TQTextBox::boxWithWidthHeightFont(50, 40, "ArialRoundedMTBold", 9);
        ASSERT_NE(sized, nullptr);
        // A size given by the caller is used as it is: 9 at both scales.
        EXPECT_EQ(sized->getTextControl()->getFontSize(), 9);
    }
}

struct ColourCase {
    const char* name;
    Color4B defaultColour;
    int operation; // 0 setText, 1 addText, 2 addLine
    Color4B drawn;
};

// The pairs sit on either side of the limit: alpha 0 means that no default is set, and alpha 1,
// though almost invisible, already replaces the passed colour.
const ColourCase kColourCases[] = {
    {"SetTextWithADefaultOfAlphaZeroUsesThePassedColour", Color4B(200, 0, 0, 0), 0, kPassed},
    {"SetTextWithADefaultOfAlphaOneUsesTheDefault", Color4B(200, 0, 0, 1), 0, Color4B(200, 0, 0, 1)},
    {"AddTextWithADefaultOfAlphaZeroUsesThePassedColour", Color4B(200, 0, 0, 0), 1, kPassed},
    {"AddTextWithADefaultOfAlphaOneUsesTheDefault", Color4B(200, 0, 0, 1), 1, Color4B(200, 0, 0, 1)},
    {"AddLineWithADefaultOfAlphaZeroUsesThePassedColour", Color4B(200, 0, 0, 0), 2, kPassed},
    {"AddLineWithADefaultOfAlphaOneUsesTheDefault", Color4B(200, 0, 0, 1), 2, Color4B(200, 0, 0, 1)},
};

struct TQTextBoxColour : ::testing::TestWithParam<ColourCase> {};

TEST_P(TQTextBoxColour, PlainTextTakesTheDefaultColourWhenItsAlphaIsNotZero)
{
    const ColourCase& c = GetParam();
    TempResourceRoots roots;
    HeadlessDirector director;
    TQTextBox* box = TQTextBox::boxWithWidthHeight(200, 50);
    box->setDefColor(c.defaultColour);
    EXPECT_EQ(box->getDefColor(), c.defaultColour);
    if (c.operation == 0)
        box->setText("Hi", kPassed);
    else if (c.operation == 1)
        box->addText("Hi", kPassed);
    else
        box->addLine("Hi", kPassed);
    const std::vector<Color4B> colours = glyphColors(lastRun(box->getTextControl()));
    // Without this check a run with no glyphs would pass, because the loop below would compare
    // nothing.
    ASSERT_FALSE(colours.empty());
    for (const Color4B& colour : colours)
        EXPECT_EQ(colour, c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, TQTextBoxColour, ::testing::ValuesIn(kColourCases),
                         [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST_F(TQTextBoxTest, ThePlainRoadKeepsTheTextWithLineBreaksAndLaysEachLineOnARecordOfItsOwn)
{
    box->setText("a", kPassed);
    box->addText("b", kPassed);
    box->addLine("c", kPassed);
    EXPECT_STREQ(box->getText(), "ab\nc");
    EXPECT_EQ(box->getLineCount(), 2u);
    // Setting and adding text make one run each, while addLine makes two, so the three calls give
    // 1 + 1 + 2 = 4.
    EXPECT_EQ(box->getTextControl()->getRuns().count(), 4u);
    box->setText("d", kPassed);
    EXPECT_STREQ(box->getText(), "d");
    EXPECT_EQ(box->getLineCount(), 1u);
    // The argument is the box's own kept text, so setText must not lose the string while replacing
    // it.
    box->setText(box->getText(), kPassed);
    EXPECT_STREQ(box->getText(), "d");
    EXPECT_EQ(box->getTextControl()->getRuns().count(), 1u);
    // Null is ignored and not taken as an empty text, so "d" survives all three calls.
    box->setText(nullptr, kPassed);
    box->addText(nullptr, kPassed);
    box->addLine(nullptr, kPassed);
    EXPECT_STREQ(box->getText(), "d");
}

TEST_F(TQTextBoxTest, WithAParserDelegateTheTextGoesToItAndIsStillKept)
{
    FakeParser parser;
    box->setParserDelegate(&parser);
    EXPECT_EQ(box->getParserDelegate(), &parser);
    box->setText("x", kPassed);
    box->addText("y", kPassed);
    box->addLine("z", kPassed);
    // The line goes to the delegate as one addLine call without a line break; the box adds the
    // break to its kept text itself.
    const std::vector<std::string> calls = {"setText x", "addText y", "addLine z"};
    EXPECT_EQ(parser.calls, calls);
    EXPECT_STREQ(box->getText(), "xy\nz");
    // The run is white and not kPassed: on this road the colour comes from the parser.
    EXPECT_EQ(glyphColors(lastRun(box->getTextControl())).at(0), kWhite);
    // The box still fits its content height to what the parser has laid out.
    EXPECT_EQ(box->getContentSize().height, static_cast<float>(box->getTextControl()->getTextHeight()));
}

TEST_F(TQTextBoxTest, TheContentHeightGrowsToTheTextAndNeverShrinks)
{
    box->setText("a", kPassed);
    box->addLine("b", kPassed);
    box->addLine("c", kPassed);
    const float tall = static_cast<float>(box->getTextControl()->getTextHeight());
    ASSERT_GT(tall, 10);
    EXPECT_EQ(box->getContentSize(), Size(200, tall));
    // Clearing empties the text and its height but not the content height, which keeps the largest
    // value reached so far.
    box->clear();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(box->getTextControl()->getTextHeight(), 0u);
    EXPECT_EQ(box->getContentSize().height, tall);
    box->setText("a", kPassed);
    EXPECT_EQ(box->getContentSize().height, tall);

    TQText* text = box->getTextControl();
    // These lines go straight to the text control, past the box, so the content height does not
    // follow until resetContentSize is called. One line plus four more is taller than the three
    // measured before.
    for (int i = 0; i < 4; ++i)
        text->addNormalText("\nmore", kPassed);
    EXPECT_EQ(box->getContentSize().height, tall);
    box->resetContentSize();
    EXPECT_EQ(box->getContentSize().height, static_cast<float>(text->getTextHeight()));
    EXPECT_GT(box->getContentSize().height, tall);
}

TEST_F(TQTextBoxTest, SetAndAddReachTheNodesScriptHandlerWithOneAndZeroAndAddLineDoesNot)
{
    const int handler = engine.newHandler();
    box->registerScriptHandler(handler);
    box->setText("one", kPassed);
    box->addText("two", kPassed);
    box->addLine("three", kPassed);
    // The number tells the script whether the text was replaced (1) or extended (0). The whole
    // list is compared, so a call made by addLine would fail the test.
    const std::vector<std::string> calls = {
        "callHandlerWithIntString(" + std::to_string(handler) + ",1,one)",
        "callHandlerWithIntString(" + std::to_string(handler) + ",0,two)",
    };
    EXPECT_EQ(engine.calls(), calls);
}

struct TopLineCase {
    const char* name;
    std::vector<const char*> lines;
    const char* kept;
    unsigned int records;
};

// "a\nb\nc" loses "a" and its break, which leaves two records. Without a break the whole text
// counts as the top line. Even the empty box ends with no record, although a new one starts with
// one.
const TopLineCase kTopLineCases[] = {
    {"ThreeLinesKeepTheLastTwo", {"a", "b", "c"}, "b\nc", 2},
    {"ATextWithoutALineBreakLeavesNothing", {"abc"}, "", 0},
    {"AnEmptyBoxStaysEmpty", {}, "", 0},
};

struct TQTextBoxTopLine : ::testing::TestWithParam<TopLineCase> {};

TEST_P(TQTextBoxTopLine, RemovingTheTopLineDropsTheKeptTextUpToAndIncludingItsFirstLineBreak)
{
    const TopLineCase& c = GetParam();
    TempResourceRoots roots;
    HeadlessDirector director;
    TQTextBox* box = TQTextBox::boxWithWidthHeight(200, 50);
    for (size_t i = 0; i < c.lines.size(); ++i) {
        // addLine puts its break before the new text, so the first line goes in through setText to
        // keep a break from standing at the front.
        if (i == 0)
            box->setText(c.lines[i], kPassed);
        else
            box->addLine(c.lines[i], kPassed);
    }
    box->removeTopLine();
    EXPECT_STREQ(box->getText(), c.kept);
    EXPECT_EQ(box->getLineCount(), c.records);
}

INSTANTIATE_TEST_SUITE_P(Cases, TQTextBoxTopLine, ::testing::ValuesIn(kTopLineCases),
                         [](const ::testing::TestParamInfo<TopLineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TQTextBoxTest, EnablingOrDisablingInputDropsTheParserDelegateAndSwitchesTheTextsTouches)
{
    FakeParser parser;
    for (bool enabled : {true, false}) {
        // Set again on each pass because setInputEnabled drops it; otherwise the second pass would
        // prove nothing about disabling.
        box->setParserDelegate(&parser);
        box->setInputEnabled(enabled);
        EXPECT_EQ(box->getParserDelegate(), nullptr);
        EXPECT_EQ(box->getTextControl()->getIsTouchEnabled(), enabled);
    }
}

TEST_F(TQTextBoxTest, TheForwardersReachTheTextControl)
{
    TQText* text = box->getTextControl();
    box->setMaxCharCount(12);
    EXPECT_EQ(text->getMaxCharCount(), 12u);
    box->setKeyboardType(TQKeyboardTypeEmailAddress);
    EXPECT_EQ(text->getKeyboardType(), TQKeyboardTypeEmailAddress);
    EXPECT_EQ(box->getKeyboardType(), TQKeyboardTypeEmailAddress);
    box->setReturnKeyType(TQReturnKeyEmergencyCall);
    EXPECT_EQ(box->getReturnKeyType(), TQReturnKeyEmergencyCall);
    // Pins the numeric values, so that adding or moving an enumerator ahead of these two is
    // noticed here.
    EXPECT_EQ(static_cast<int>(TQReturnKeyEmergencyCall), 10);
    EXPECT_EQ(static_cast<int>(TQKeyboardTypeEmailAddress), 7);
}

TEST(TQTextBoxHandlers, EachSetterReleasesThePreviousHandlerAndTheBoxReleasesAllThreeWhenItGoes)
{
    TempResourceRoots roots;
    // Declared outside the inner block so that it outlives the director and can still be asked
    // about the handlers at the end.
    RecordingScriptEngine engine;
    // Two handlers for each of the three setters: the first three are replaced by the last three,
    // and a replaced one must be released at once and not when the box goes.
    int handlers[6];
    for (int& handler : handlers)
        handler = engine.newHandler();
    {
        HeadlessDirector director;
        TQTextBox* box = TQTextBox::boxWithWidthHeight(100, 40);
        box->retain();
        box->luaSetSelectorOnBeginInput(handlers[0]);
        box->luaSetSelectorOnEndInput(handlers[1]);
        box->luaSetSelectorOnInsertText(handlers[2]);
        box->luaSetSelectorOnBeginInput(handlers[3]);
        box->luaSetSelectorOnEndInput(handlers[4]);
        box->luaSetSelectorOnInsertText(handlers[5]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(engine.isLive(handlers[i]));
        for (int i = 3; i < 6; ++i)
            EXPECT_TRUE(engine.isLive(handlers[i]));
        TQText* text = box->getTextControl();
        // The text would go with its box, so the test holds a reference of its own. The step after
        // the box's release lets references still waiting in the autorelease pool go, so that the
        // box is really destroyed.
        text->retain();
        box->release();
        director.step();
        // The text outlives its box and no longer reaches it.
        EXPECT_EQ(text->getOwningBox(), nullptr);
        // Typing into the orphaned text must not follow a pointer to the old box, whose insert
        // handler is gone as well.
        text->insertText("x", 1);
        text->deleteBackward();
        EXPECT_EQ(text->getContentText(), nullptr);
        text->release();
    }
    for (int handler : handlers)
        EXPECT_FALSE(engine.isLive(handler));
}

} // namespace
