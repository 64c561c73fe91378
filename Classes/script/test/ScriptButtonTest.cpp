// TQButton as the scripts see it: the four title forms in their order of tries, the touch-force flag, the
// default nine-patch, the pressed picture's namespace-qualified rectangle and a click through a real touch.
#include "EngineKinds.h"
#include "ScriptWidgetFixture.h"
#include "TQButton.h"
#include "UiMetrics.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>

using namespace TQEngine;

namespace {
class ScriptButtonTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        lua.run("b = TQButton:button() ui:addChild(b)");
        button = lua.object<TQButton>("b");
        ASSERT_NE(button, nullptr);
    }

    // Whether the next frame draws a quad of the picture.
    bool drawsPicture(const std::string& relative)
    {
        director.step();
        const std::string path = skins.path(relative);
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad && command.textureSource == path)
                return true;
        return false;
    }

    FrameCapture capture;
    TQButton* button = nullptr;
};
} // namespace

TEST_F(ScriptButtonTest, SetTitleReachesEachFormAndReportsTheFirstRegistered)
{
    const float k = artScale();
    const std::string font = kDefaultFontName;
    const struct {
        std::string call;
        // The title text afterwards; the button's size when the title is a picture; the glyphs' colour when a text.
        const char* title;
        std::optional<Size> size;
        std::optional<std::tuple<int, int, int, int>> colour;
    } cases[] = {
        {"b:setTitle('Go', '" + font + "', 12, Color4B(200, 0, 0, 255))", "Go", std::nullopt,
            std::tuple{200, 0, 0, 255}},
        {"b:setTitle('kernal/1035.png')", "Go", Size(40 * k, 40 * k), std::nullopt},
        {"b:setTitle('kernal/1035.png', Rect(0, 0, 10, 6))", "Go", Size(10 * k, 6 * k), std::nullopt},
        {"b:setTitle('Bag', '" + font + "', 12)", "Bag", std::nullopt, std::tuple{255, 255, 255, 255}},
    };
    EXPECT_EQ(lua.text("b:getTitle()"), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        lua.run(c.call);
        EXPECT_EQ(lua.text("b:getTitle()"), c.title);
        if (c.size) {
            EXPECT_EQ(button->getContentSize(), *c.size);
        }
        if (c.colour) {
            EXPECT_EQ(drawnColours(capture), std::set<QuadColour>{*c.colour});
        }
    }
    expectErrors({
        {"b:setTitle({})", argumentError("setTitle", 2, "table", "string")},
        {"b:setTitle('Go', '" + font + "')", argumentError("setTitle", 4, "[no object]", "number")},
        {"b:setTitle('Go', '" + font + "', 12, Size(1, 2))", argumentError("setTitle", 5, "Size", "[no object]")},
        {"b:setTitle('kernal/1035.png', Rect(0, 0, 1, 1), 3)", argumentError("setTitle", 3, "Rect", "string")},
        {"TQButton.setTitle(nil, 'kernal/1035.png')", selfError("setTitle")},
    });
    EXPECT_STREQ(button->getTitle(), "Bag");
}

TEST_F(ScriptButtonTest, TheTouchForceFlagAndTheDefaultNinePatch)
{
    EXPECT_EQ(lua.text("b:getTouchForce()"), "true");
    lua.run("b:setTouchForce(false)");
    EXPECT_EQ(lua.text("b:getTouchForce()"), "false");
    EXPECT_FALSE(button->getTouchForce());

    // No arguments: skin 0 as the background, which an unpressed button draws.
    lua.run("b:setContentSize(Size(60, 30))");
    EXPECT_FALSE(drawsPicture("kernal/9Atlas0.png"));
    lua.run("b:setButton9AtlasType()");
    EXPECT_TRUE(drawsPicture("kernal/9Atlas0.png"));
    // As the pressed skin it is not drawn until a press.
    lua.run("other = TQButton:button() other:setContentSize(Size(60, 30)) ui:addChild(other)"
            " b:removeFromParentAndCleanup(true) other:setButton9AtlasType(0, false)");
    EXPECT_FALSE(drawsPicture("kernal/9Atlas0.png"));
    lua.run("other:setButton9AtlasType(14)");
    EXPECT_TRUE(drawsPicture("kernal/9Atlas14.png"));
    expectErrors({
        {"other:setTouchForce(1)", argumentError("setTouchForce", 2, "number", "boolean")},
        {"other:setButton9AtlasType('x')", argumentError("setButton9AtlasType", 2, "string", "number")},
        {"other:setButton9AtlasType(0, 1)", argumentError("setButton9AtlasType", 3, "number", "boolean")},
        {"TQButton.getTouchForce(nil)", selfError("getTouchForce")},
        {"TQButton:setIsNeetGuide()", argumentError("setIsNeetGuide", 2, "[no object]", "boolean")},
    });
}

TEST_F(ScriptButtonTest, ThePressedRectangleTakesOnlyTheQualifiedRect)
{
    const float k = artScale();
    EngineKinds::Rect qualified(0, 0, 12, 8);
    give("qualified", &qualified, "EngineKinds::Rect");
    lua.run("b:setSelectedImage('kernal/1035.png', qualified)");
    EXPECT_EQ(button->getContentSize(), Size(12 * k, 8 * k));
    lua.run("b:setSelectedImage('kernal/1035.png')");
    EXPECT_EQ(button->getContentSize(), Size(40 * k, 40 * k));
    // The plain Rect the scripts make fails the qualified test, then the one-string variant's surplus test.
    EXPECT_EQ(lua.error("b:setSelectedImage('kernal/1035.png', Rect(0, 0, 12, 8))"),
              argumentError("setSelectedImage", 3, "Rect", "[no object]"));
    // The background takes the plain one, and not the qualified one.
    lua.run("b:setBackgroundImage('kernal/1035.png', Rect(0, 0, 20, 4))");
    EXPECT_EQ(button->getContentSize(), Size(20 * k, 4 * k));
    EXPECT_EQ(lua.error("b:setBackgroundImage('kernal/1035.png', qualified)"),
              argumentError("setBackgroundImage", 3, "EngineKinds::Rect", "[no object]"));
}

TEST_F(ScriptButtonTest, AClickThroughATouchCallsTheClickHandlerOnce)
{
    lua.run("clicks = 0 b:setTag(6) b:setBackgroundImage('kernal/1035.png')"
            " b:setPosition(100, 100) b:luaSetSelectorOnClicked(function(tag) clicks = clicks + 1 clicked = tag end)");
    director.step();
    WorldTouch(director).tapCentreOf(button);
    EXPECT_EQ(lua.number("clicks"), 1);
    EXPECT_EQ(lua.number("clicked"), 6);
}
