// TQLabel as the scripts see it: its factory, its text, and the colours of the text, its outline and its shadow
// as they are drawn.
#include "ScriptWidgetFixture.h"
#include "TQLabel.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace TQEngine;

namespace {
// Takes script-made labels through creation, a text change, an outline and a shadow, then checks
// the argument errors. Lua snippets drive each label, while the native pointer and the colours
// captured from drawn frames confirm the result. The fixture publishes the font name before the
// test body needs it, and a label has to hang under ui before its colours can be read.
const QuadColour kRed{200, 0, 0, 255};
const QuadColour kBlue{0, 0, 200, 255};
const QuadColour kGreen{0, 200, 0, 255};

class ScriptLabelTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        lua.run(std::string("font = '") + kDefaultFontName + "'");
    }
};
} // namespace

TEST_F(ScriptLabelTest, TheTextAndItsColoursReachTheLabel)
{
    FrameCapture capture;
    lua.run("l = TQLabel:labelWithStringFont('Go', font, 14) ui:addChild(l)");
    auto* label = lua.object<TQLabel>("l");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(lua.text("l:getText()"), "Go");
    lua.run("l:setText('Bag')");
    EXPECT_STREQ(label->getText(), "Bag");
    EXPECT_EQ(lua.text("l:getText()"), "Bag");

    lua.run("l:setColor(Color4B(200, 0, 0, 255))");
    EXPECT_EQ(drawnColours(capture), std::set<QuadColour>{kRed});
    lua.run("l:setDoubleRenderWithColor(Color4B(0, 0, 200, 255))");
    EXPECT_EQ(drawnColours(capture), (std::set<QuadColour>{kRed, kBlue}));
    // The first label leaves the scene before the second joins; otherwise its blue outline would
    // still be in the compared set.
    lua.run("l:removeFromParentAndCleanup(true) shadowed = TQLabel:labelWithStringFont('Go', font, 14)"
            " shadowed:setColor(Color4B(200, 0, 0, 255)) shadowed:setProjection(Color4B(0, 200, 0, 255))"
            " ui:addChild(shadowed)");
    EXPECT_EQ(drawnColours(capture), (std::set<QuadColour>{kRed, kGreen}));

    expectTexts({
        {"TQLabel:labelWithStringFont(nil, font, 14)", "nil"},
        {"TQLabel:labelWithStringFont('Go', nil, 14)", "nil"},
    });
    // Positions count the receiver as 1, so with 'Go' at 2 and font at 3 a missing size is
    // reported at 4. "[no object]" as the found type means a missing argument, as the expected
    // type a surplus one.
    expectErrors({
        {"TQLabel:labelWithStringFont({}, font, 14)", argumentError("labelWithStringFont", 2, "table", "string")},
        {"TQLabel:labelWithStringFont('Go', font)", argumentError("labelWithStringFont", 4, "[no object]", "number")},
        {"shadowed:setColor(Point(1, 2))", argumentError("setColor", 2, "Point", "const Color4B")},
        {"shadowed:setText('a', 'b')", argumentError("setText", 3, "string", "[no object]")},
        {"TQLabel.getText(nil)", selfError("getText")},
    });
}
