// TQImage and TQDragNode as the scripts see them: the three picture forms of the factory and the setter in their
// order of tries, the tint of the plain colour form, and a drag from a real touch to the script's handlers.
#include "ScriptWidgetFixture.h"
#include "SpriteFrameCache.h"
#include "TQAsyncLoadImage.h"
#include "TQAsyncLoader.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TextureCache.h"
#include "UiMetrics.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace TQEngine;

namespace {
// Opened as binary so that picture bytes arrive unchanged on platforms that translate line ends. A
// path that can't be opened raises no error: the result is an empty string.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ScriptImageDragTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        // The sheet "format0" of the picture tests; its frame "trim" has the source size 8x4.
        const std::string data = std::string(QEL_SOURCE_DIR) + "/lib_ui/src/test/data/";
        skins.roots().writeResource("common/ui/plist/format0.plist", readWholeFile(data + "format0.plist"));
        // The picture is sheet.png in the test data but is stored as format0.png, under the same
        // base name as its plist.
        skins.roots().writeResource("common/ui/img/format0.png", readWholeFile(data + "sheet.png"));
        // The sheet's picture is asked for in the background; it waits, so no worker runs.
        TQAsyncLoader::shared()->setManual(true);
    }
    void TearDown() override
    {
        // The base fixture is torn down while the shared loaders and caches still exist; purging
        // them afterwards keeps frames and textures of one test out of the next.
        ScriptWidgetFixture::TearDown();
        TQAsyncLoader::purgeShared();
        TQAsyncLoadImage::purgeShared();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
    }
};
} // namespace

TEST_F(ScriptImageDragTest, ImageWithFileAndSetImageReachTheirThreeForms)
{
    const float s = artScale();
    // A whole picture scales by artScale(), a sheet frame by half of uiScale(): with a ui scale of
    // 1 the 8x4 frame is expected as 4x2. A given rectangle stays 10x6 at any scale; with an art
    // scale of 0.5 its source is 20x12.
    const Size frame(8 * uiScale().x * 0.5f, 4 * uiScale().y * 0.5f);
    const struct {
        const char* arguments;
        Size size;
    } forms[] = {
        {"'kernal/1035.png'", Size(40 * s, 40 * s)},
        {"'kernal/1035.png', Rect(0, 0, 10, 6)", Size(10, 6)},
        {"'format0', 'trim'", frame},
    };
    // The same argument text goes through the factory and, on a fresh image, through the setter,
    // so a size left by an earlier turn can't pass for the new one.
    for (const auto& form : forms) {
        SCOPED_TRACE(form.arguments);
        lua.run(std::string("made = TQImage:imageWithFile(") + form.arguments + ")");
        auto* made = lua.object<TQImage>("made");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getContentSize(), form.size);
        lua.run("i = TQImage:image()");
        EXPECT_EQ(lua.text(std::string("i:setImage(") + form.arguments + ")"), "true");
        EXPECT_EQ(lua.object<TQImage>("i")->getContentSize(), form.size);
    }
    // A rectangle is in display units, as the factory's.
    EXPECT_EQ(lua.object<TQImage>("i:setImage('kernal/1035.png', Rect(0, 0, 10, 6)) and i")->getSourceRect().size,
              Size(10 / s, 6 / s));
    // The factory answers a missing picture with nil, the setter with false. The sheet form fails
    // both for an unknown frame in a known sheet and for an unknown sheet.
    expectTexts({
        {"TQImage:imageWithFile('kernal/none.png')", "nil"},
        {"TQImage:imageWithFile('format0', 'none')", "nil"},
        {"i:setImage('kernal/none.png')", "false"},
        {"i:setImage('kernal/none.png', Rect(0, 0, 1, 1))", "false"},
        {"i:setImage('none', 'trim')", "false"},
    });
    // Argument numbers count the receiver as 1, so the file name is 2. With a Size or Point in
    // place 3 the expected message is that of the form with a file name alone, where nothing may
    // follow the name.
    expectErrors({
        {"TQImage:imageWithFile({})", argumentError("imageWithFile", 2, "table", "string")},
        {"TQImage:imageWithFile('a', Size(1, 2))", argumentError("imageWithFile", 3, "Size", "[no object]")},
        {"TQImage.imageWithFile('kernal/1035.png')", argumentError("imageWithFile", 1, "string", "TQImage")},
        {"i:setImage()", argumentError("setImage", 2, "[no object]", "string")},
        {"i:setImage('a', Point(1, 2))", argumentError("setImage", 3, "Point", "[no object]")},
        {"TQImage.setImage(nil, 'a')", selfError("setImage")},
    });
}

TEST_F(ScriptImageDragTest, TheTintTakesThePlainColourAndTheFlipsTheirFlags)
{
    lua.run("i = TQImage:imageWithFile('kernal/1035.png') i:setTransparency(Color4B(1, 2, 3, 4))"
            " i:setFlipX(true) i:setFlipY(true)");
    auto* image = lua.object<TQImage>("i");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTransparency().b, 3);
    EXPECT_EQ(image->getTransparency().a, 4);
    EXPECT_TRUE(image->isFlipX());
    EXPECT_TRUE(image->isFlipY());
    // The colour a node hands out is a constant reference, which the plain form refuses.
    EXPECT_EQ(lua.error("i:setTransparency(i:getBackgroundColor())"),
              argumentError("setTransparency", 2, "const Color4B", "Color4B"));
    EXPECT_EQ(lua.error("i:setTransparency(nil)"), argumentError("setTransparency", 2, "nil", "value"));
    EXPECT_EQ(lua.error("i:setFlipX('yes')"), argumentError("setFlipX", 2, "string", "boolean"));
    // The refused colours have left the earlier tint in place.
    EXPECT_EQ(image->getTransparency().b, 3);
}

TEST_F(ScriptImageDragTest, ADragNodeTakesItsSettingsAndTellsTheScriptOfADrag)
{
    lua.run("c = TQNode:node() ui:addChild(c) d = TQDragNode:node() d:setContentSize(Size(60, 40))"
            " d:setPosition(100, 80) d:setTag(21) c:addChild(d)");
    auto* drag = lua.object<TQDragNode>("d");
    ASSERT_NE(drag, nullptr);
    // The second row hides the frame, so the check of the last row passes only if its own call
    // shows it again.
    expectEffects({
        {"d:setDragEnabled(true)", "d:getDragEnabled()"},
        {"d:setFrameVisibled(false)", "not d:getFrameVisibled()"},
        {"d:setColor(Color4B(9, 8, 7, 255))", "d:getBackgroundColor().r == 9"},
        {"d:setFrame9AtlasType(14) d:setFrameVisibled(true)", "d:getFrameVisibled()"},
    });
    EXPECT_EQ(drag->getContentSize(), Size(60, 40));
    // The script never switched touches on by a call of its own, yet the finger below has to reach
    // the node.
    EXPECT_TRUE(drag->getIsTouchEnabled());

    lua.run("d:luaSetSelectorOnDragBegin(function(tag) begun = tag end)"
            " d:luaSetSelectorOnDragEnd(function(tag, x, y) dropped = tag .. ':' .. x .. ',' .. y end)");
    director.step();
    WorldTouch finger(director);
    finger.press(130, 100);
    // The begin handler has run at the press alone, before any movement.
    EXPECT_EQ(lua.number("begun"), 21);
    // The finger travels by (20, -10). From 100,80 the lift gives 90,90 and the travel then
    // 110,80, which the end handler must report.
    finger.move(150, 90);
    finger.lift(150, 90);
    // Lifted 10 up and left of its place, then carried by the finger.
    EXPECT_EQ(lua.text("dropped"), "21:110,80");
    // After the drop the node hangs under the same parent as before.
    EXPECT_EQ(drag->getParent(), lua.object<TQNode>("c"));

    expectErrors({
        {"d:setDragEnabled(1)", argumentError("setDragEnabled", 2, "number", "boolean")},
        {"d:setFrame9AtlasType('x')", argumentError("setFrame9AtlasType", 2, "string", "number")},
        {"d:setColor(Point(1, 2))", argumentError("setColor", 2, "Point", "const Color4B")},
        {"d:setFrameWith9AtlasFile('a.png')", argumentError("setFrameWith9AtlasFile", 3, "[no object]", "string")},
        {"TQDragNode.getFrameVisibled(nil)", selfError("getFrameVisibled")},
    });
}
