// The typewriter text: what each step reveals in word and character mode, the markup taken whole, the bounded
// steps at a text's end, the end of the reveal and stopping it early.
#include "TQVerbatimDisplayNode.h"

#include "ChatColorTable.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "RichTextContents.h"
#include "Scene.h"
#include "TQPath.h"
#include "TQRuntimeClass.h"
#include "TQText.h"
#include "TQTextParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Steps a typewriter text box by hand and checks what it shows after each frame. The fixture puts
// the box on the running scene with an end handler, and a recording script engine keeps the
// handler's calls so that tests can count them. A test that depends on word or character mode sets
// the language first, then loads a text and steps the director. The script engine is declared
// first because the handler's initializer calls it, and so it also outlives the director at
// teardown.
struct VerbatimTest : PoolDrainingTest {
    void SetUp() override
    {
        scene = director.runScene();
        box = TQVerbatimDisplayNode::newVerbatimDisplay(300, 100, "ArialRoundedMTBold", 14);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // box.
        ASSERT_NE(box, nullptr);
        box->setTag(9);
        box->luaDialogueEnd(handler);
        scene->addChild(box);
    }

    // Writes into the process-wide path singleton, so the value outlasts the test; set it before
    // loading a text whose steps depend on it.
    void setLanguage(const char* language) { TQPath::getSingleton()->m_language = TQString(language); }

    // Steps a frame at a time (the reveal at interval 0 runs once a frame) and notes what each step showed,
    // until the reveal stops; the stopping step is not noted.
    std::vector<std::string> reveal(const std::string& text)
    {
        box->setVerbatimText(text.c_str(), true, 0);
        std::vector<std::string> shown;
        // The cap of 64 frames turns a reveal that never stops into a failed comparison instead of
        // a hang; a longer case would need a higher cap.
        for (int frame = 0; frame < 64 && !box->getIsStopped(); ++frame) {
            director.step();
            if (!box->getIsStopped())
                shown.push_back(box->getText());
        }
        return shown;
    }

    // Matches the recorded call exactly: this handler with the box's tag 9 as its argument. Calls
    // to another handler are not counted.
    int endCalls() const { return scripts.countCalls("callHandlerWithInt(" + std::to_string(handler) + ",9)"); }

    RecordingScriptEngine scripts;
    int handler = scripts.newHandler();
    HeadlessDirector director;
    Scene* scene = nullptr;
    TQVerbatimDisplayNode* box = nullptr;
};

TEST_F(VerbatimTest, MadeWithTheSharedParserNoScrollingAndTheTextBoxRecord)
{
    EXPECT_EQ(box->getParserDelegate(), TQTextParser::_singleton);
    EXPECT_FALSE(box->getScrollVertical());
    EXPECT_FALSE(box->getScrollHorizontal());
    EXPECT_EQ(box->getRuntimeClass(), &TQTextBox::classTQTextBox);
}

// Each entry of steps is the whole text shown after that step, not just the part added.
struct RevealCase {
    const char* language;
    std::string text;
    std::vector<std::string> steps;
};

// With "en" or "en_GB" a step takes a word and the spaces after it, so "a  b" shows "a  " first,
// yet Arabic letters still come one by one, two bytes each. With "fa" a step takes one character
// plus the markup before it: "*12ab" gives "*12a", then "*12ab". An unclosed "#(1,2" comes out in
// one step.
TEST_F(VerbatimTest, EachStepShowsTheNextWordOrCharacterWithItsMarkupWhole)
{
    const std::string alef = "\xD8\xA7", be = "\xD8\xA8", pe = "\xD9\xBE";
    const std::string salam = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85";
    const RevealCase cases[] = {
        {"en", "aa bb cc", {"aa ", "aa bb ", "aa bb cc"}},
        {"en_GB", "a  b", {"a  ", "a  b"}},
        {"fa", alef + be + pe, {alef, alef + be, alef + be + pe}},
        {"en", salam, {salam.substr(0, 2), salam.substr(0, 4), salam.substr(0, 6), salam}},
        {"fa", "aa bb", {"a", "aa", "aa ", "aa b", "aa bb"}},
        {"fa", "*12ab", {"*12a", "*12ab"}},
        {"fa", "#(1,2", {"#(1,2"}},
        {"fa", "#(5)x#(6)", {"#(5)x", "#(5)x#(6)"}},
        {"fa", "_*12a_", {"_", "_*12a", "_*12a_"}},
        {"fa", "a_b", {"a", "a_b"}},
        // A look-ahead never passes the text's end.
        {"fa", "ab*1", {"a", "ab", "ab*1"}},
        {"fa", "ab*", {"a", "ab", "ab*"}},
        {"fa", "a_", {"a", "a_"}},
        {"fa", "a\xD8", {"a", "a\xD8"}},
        {"fa", "a*\xE2\x82", {"a", "a*\xE2\x82"}},
        {"fa", "", {}},
    };
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.text);
        setLanguage(c.language);
        // One box and one recorder serve all the cases, so the calls are cleared for the count of
        // 1 to belong to this case alone.
        scripts.clearCalls();
        EXPECT_EQ(reveal(c.text), c.steps);
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(endCalls(), 1);
    }
}

TEST_F(VerbatimTest, TheRevealedMarkupIsRenderedAndEveryStepReplacesTheText)
{
    setLanguage("fa");
    box->setVerbatimText("*05ab", true, 0);
    director.step();
    // The digits 05 in the markup pick entry 5 of the colour table.
    const Color3B& five = ChatColorTable::kColors[5];
    const std::string colour = std::to_string(five.r) + "," + std::to_string(five.g) + "," + std::to_string(five.b);
    EXPECT_EQ(richTextSummary(box->getTextControl()), "text \"a\" " + colour);
    director.step();
    // One run "ab" is expected, not "a" followed by another run, because the second step renders
    // "*05ab" afresh.
    EXPECT_EQ(richTextSummary(box->getTextControl()), "text \"ab\" " + colour);
}

TEST_F(VerbatimTest, TheEndFiresTheHandlerOnTheStepAfterTheWholeTextShows)
{
    setLanguage("en");
    box->setVerbatimText("aa bb cc", true, 0);
    // Three words take three frames; the fourth frame finds nothing left, stops the reveal and
    // calls the handler.
    director.step(3);
    EXPECT_EQ(box->getText(), std::string("aa bb cc"));
    EXPECT_EQ(endCalls(), 0);
    director.step();
    EXPECT_TRUE(box->getIsStopped());
    EXPECT_EQ(endCalls(), 1);
    director.step(5);
    EXPECT_EQ(endCalls(), 1);
}

TEST_F(VerbatimTest, TheDefaultIntervalIsSixHundredthsOfASecond)
{
    setLanguage("fa");
    // No interval is passed here. At interval 0 the "a" would already show on the first frame;
    // with the default it takes the fourth.
    box->setVerbatimText("abc", true);
    director.step(3);
    EXPECT_EQ(box->getText(), std::string());
    director.step();
    EXPECT_EQ(box->getText(), std::string("a"));
}

TEST_F(VerbatimTest, StopShowsEverythingFiresEachTimeAndAnswersWhetherItHadStopped)
{
    setLanguage("en");
    box->setVerbatimText("aa bb cc", true, 0);
    director.step();
    EXPECT_EQ(box->getText(), std::string("aa "));
    EXPECT_FALSE(box->stopVerbatim());
    EXPECT_EQ(box->getText(), std::string("aa bb cc"));
    EXPECT_EQ(endCalls(), 1);
    // The second stop returns true because the first had already stopped the reveal, but it still
    // calls the handler, which brings the count to 2.
    EXPECT_TRUE(box->stopVerbatim());
    EXPECT_EQ(endCalls(), 2);
    director.step(5);
    EXPECT_EQ(box->getText(), std::string("aa bb cc"));
    EXPECT_EQ(endCalls(), 2);
}

TEST_F(VerbatimTest, ALoadedTextWaitsForStartAndGoesOnFromWhereItStood)
{
    setLanguage("en");
    box->setText("before", Color4B(255, 255, 255, 255));
    // Passing false only loads the text: the box keeps showing "before" and counts as stopped
    // until startVerbatim.
    box->setVerbatimText("aa bb cc", false, 0);
    director.step(3);
    EXPECT_EQ(box->getText(), std::string("before"));
    EXPECT_TRUE(box->getIsStopped());
    box->startVerbatim(0);
    director.step();
    EXPECT_EQ(box->getText(), std::string("aa "));
    EXPECT_FALSE(box->getIsStopped());
    // A new text starts again from its beginning.
    box->setVerbatimText("dd ee", true, 0);
    director.step();
    EXPECT_EQ(box->getText(), std::string("dd "));
}

TEST_F(VerbatimTest, TheHandlerIsReleasedWhenReplacedAndWithTheBox)
{
    const int next = scripts.newHandler();
    box->luaDialogueEnd(next);
    EXPECT_EQ(scripts.releaseCount(handler), 1);
    // The scene gives up the box here, so the pointer must not be used afterwards. The step and
    // the pool drain come before the count is read, as references may be held until then.
    box->removeFromParentAndCleanup(true);
    director.step();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(scripts.releaseCount(next), 1);
}

} // namespace
