// TQEdit as the scripts see it: its factories and settings, the text counted by characters, the colours it hands
// out by reference, keyboard input through the IME with its handlers, and the lengths insertText is given.
#include "ScriptWidgetFixture.h"
#include "TQEdit.h"
#include "TQTextInput.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// "Salam" in Persian: four characters in eight bytes.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";

// Gives every test one edit field inside the ui node, known to the scripts as e and to C++ as
// field. Its tag 6 is the number the input handlers receive.
class ScriptEditTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        // Set before each test, so that a value left behind by an earlier one does not carry over.
        s_can_detach_input = true;
        lua.run(std::string("font = '") + kDefaultFontName + "' persian = '" + kPersian + "'");
        lua.run("e = TQEdit:editWithFont(font, 20) e:setTag(6) ui:addChild(e)");
        field = lua.object<TQEdit>("e");
        // A fatal failure in SetUp makes Google Test skip the test body, so the bodies may use
        // field without checking it.
        ASSERT_NE(field, nullptr);
    }

    // Not owned: the field lives as long as its parent holds it, and the pointer must not be used
    // once it was removed.
    TQEdit* field = nullptr;
};
} // namespace

TEST_F(ScriptEditTest, SettingsAndTheTextReachTheField)
{
    EXPECT_EQ(field->getFontSize(), 20);
    EXPECT_EQ(lua.text("tolua.type(TQEdit:edit())"), "TQEdit");
    // Each row is a call and a condition that must hold after it. The rows build on one another:
    // setContentText(nil) is expected to leave the Persian text of the row before it, while an
    // empty string does clear the field.
    expectEffects({
        {"e:setMaxCharCount(12)", "e:getMaxCharCount() == 12"},
        {"e:setMinCharCount(2)", "e:getMinCharCount() == 2"},
        {"e:setMinCharCount(0)", "e:getMinCharCount() == 0"},
        {"e:setIsPasswordText(true)", "e:getIsPasswordText()"},
        {"e:setIsPasswordText(false)", "not e:getIsPasswordText()"},
        {"e:setIsNumberText(true)", "e:getIsNumberText()"},
        {"e:setIsNumberText(false)", "not e:getIsNumberText()"},
        {"e:setKeyboardType(TQKeyboardTypeEmailAddress)", "e:getKeyboardType() == TQKeyboardTypeEmailAddress"},
        {"e:setReturnKeyType(TQReturnKeySend)", "e:getReturnKeyType() == TQReturnKeySend"},
        {"e:setContentText('hero')", "e:getContentText() == 'hero' and e:getCharCount() == 4"},
        // Characters, not bytes.
        {"e:setContentText(persian)", "e:getContentText() == persian and e:getCharCount() == 4"},
        {"e:setContentText(nil)", "e:getContentText() == persian"},
        {"e:setContentText('')", "e:getContentText() == '' and type(e:getCharCount()) == 'number'"},
    });
    // The placeholder shows in the font colour while the field is empty.
    FrameCapture capture;
    lua.run("e:setFontColor(Color4B(200, 0, 0, 255)) e:setPlaceHolder('name')");
    // The placeholder takes red, green and blue from the font colour, but its alpha falls from 255
    // to 76, about three tenths.
    EXPECT_EQ(drawnColours(capture), (std::set<QuadColour>{{200, 0, 0, 76}}));
    // With margins of 4 on every side of a 12 by 12 picture, a middle of 4 by 4 remains, which
    // gives the three by three pieces of the frame.
    const std::string png = skins.roots().writePng("kernal/9Atlas5.png", 12, 12, [](int, int) { return 0x336699ffu; });
    const std::string txt = skins.roots().writeResource("kernal/9Atlas5.txt", "left = 4\nright = 4\ntop = 4\nbottom = 4\n");
    // The frame's nine quads are drawn untinted.
    lua.run("e:setFrameWithFile('" + png + "', '" + txt + "')");
    // The colours are collected in a set, so nine white quads add a single entry beside the
    // placeholder's.
    EXPECT_EQ(drawnColours(capture), (std::set<QuadColour>{{200, 0, 0, 76}, {255, 255, 255, 255}}));

    // Surplus arguments are refused as well: getCharCount(1) fails because nothing was expected at
    // position 2.
    expectErrors({
        {"TQEdit:editWithFont({}, 20)", argumentError("editWithFont", 2, "table", "string")},
        {"TQEdit:editWithFont(font)", argumentError("editWithFont", 3, "[no object]", "number")},
        {"e:setMaxCharCount('x')", argumentError("setMaxCharCount", 2, "string", "number")},
        {"e:setFontColor(Point(1, 2))", argumentError("setFontColor", 2, "Point", "const Color4B")},
        {"e:setFrameWithFile('a')", argumentError("setFrameWithFile", 3, "[no object]", "string")},
        {"e:insertText('abc')", argumentError("insertText", 3, "[no object]", "number")},
        {"e:getCharCount(1)", argumentError("getCharCount", 2, "number", "[no object]")},
        {"TQEdit.getContentText(nil)", selfError("getContentText")},
        {"TQEdit.setContentText(nil, 'a')", selfError("setContentText")},
    });
}

TEST_F(ScriptEditTest, TheColourGettersGiveTheFieldsOwnColours)
{
    // Fetched before any colour is set, so the later reads prove that these refer to the field and
    // are not copies. The global font now holds a colour and no longer the font name from SetUp.
    lua.run("bottom, font, cursor = e:getBottomColor(), e:getFontColor(), e:getCursorColor()");
    EXPECT_EQ(lua.text("tolua.type(bottom) .. tolua.type(font) .. tolua.type(cursor)"),
              "const Color4Bconst Color4Bconst Color4B");
    lua.run("e:setBottomColor(Color4B(1, 2, 3, 4)) e:setFontColor(Color4B(5, 6, 7, 8))"
            " e:setCursorColor(Color4B(9, 10, 11, 12))");
    EXPECT_EQ(lua.text("table.concat({bottom.r, bottom.a, font.g, font.a, cursor.b, cursor.a}, ',')"), "1,4,6,8,11,12");
    // A change made from C++ shows through the same reference, and the two checks after it make
    // sure that the other colours were left alone.
    field->setFontColor(Color4B(20, 30, 40, 50));
    EXPECT_EQ(lua.text("font.r .. ',' .. font.a"), "20,50");
    EXPECT_EQ(field->getBottomColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(field->getCursorColor(), Color4B(9, 10, 11, 12));

    // Kept past the field, each is voided with it.
    lua.run("e:removeFromParentAndCleanup(true)");
    // The frame has to end before the field is gone; from then on field dangles and is not used
    // again.
    endFrame();
    EXPECT_EQ(lua.object<TQEdit>("e"), nullptr);
    // Reading a bare field is no Lua statement, hence the "return" in front. Such a read names the
    // variable in its error, while the method calls below report the self error of the method.
    for (const auto& [read, variable] : {std::pair{"bottom.r", "r"}, {"font.g", "g"}, {"cursor.a", "a"}})
        EXPECT_EQ(lua.error(std::string("return ") + read),
                  std::string("snippet:1: invalid 'self' in accessing variable '") + variable + "'")
            << read;
    EXPECT_EQ(lua.error("e:getFontColor()"), selfError("getFontColor"));
    EXPECT_EQ(lua.error("e:setFontColor(Color4B(1, 2, 3, 4))"), selfError("setFontColor"));
}

TEST_F(ScriptEditTest, InputThroughTheImeReachesTheHandlers)
{
    lua.run("heard = {}"
            " e:luaSetSelectorOnBeginInput(function(tag) heard[#heard + 1] = 'begin ' .. tag end)"
            " e:luaSetSelectorOnEndInput(function(tag) heard[#heard + 1] = 'end ' .. tag end)"
            " e:luaSetSelectorOnInsertText(function(tag, length, text)"
            "     heard[#heard + 1] = 'insert ' .. tag .. ' ' .. length .. ' ' .. text end)");
    EXPECT_EQ(lua.text("e:getIsInputing()"), "false");
    EXPECT_EQ(lua.text("e:attachWithIME()"), "true");
    EXPECT_EQ(lua.text("e:getIsInputing()"), "true");
    // The length counts bytes and is cut to the text, so 100 reaches the handler as 8.
    // deleteBackward takes a whole character, here two bytes, which leaves 2 + 4 - 1 = 5
    // characters.
    lua.run("e:insertText('ab', 2) e:insertText(persian, 100) e:deleteBackward()");
    EXPECT_EQ(lua.text("e:getContentText()"), "ab\xd8\xb3\xd9\x84\xd8\xa7");
    EXPECT_EQ(lua.number("e:getCharCount()"), 5);
    EXPECT_EQ(lua.text("e:detachWithIME()"), "true");
    EXPECT_EQ(lua.text("e:getIsInputing()"), "false");
    // Asking is not free of effects: canAttachWithIME calls the begin handler and canDetachWithIME
    // the end handler, which accounts for the second "begin 6 | end 6" in the list.
    EXPECT_EQ(lua.text("e:canAttachWithIME()"), "true");
    EXPECT_EQ(lua.text("e:canDetachWithIME()"), "true");
    EXPECT_EQ(lua.text("table.concat(heard, ' | ')"), "begin 6 | insert 6 2 ab | insert 6 8 " + std::string(kPersian) +
                                                          " | end 6 | begin 6 | end 6");

    // Under its minimum the field keeps the keyboard lock: neither agreement is given.
    lua.run("e:setMinCharCount(9) e:deleteBackward()");
    // The deletion left 4 characters, fewer than the 9 now required.
    EXPECT_EQ(lua.text("e:canDetachWithIME()"), "false");
    EXPECT_EQ(lua.text("e:canAttachWithIME()"), "false");
    // With the minimum at 0 the 3 remaining characters are enough, and the field lets go again.
    lua.run("e:setMinCharCount(0) e:deleteBackward()");
    EXPECT_EQ(lua.text("e:canDetachWithIME()"), "true");
}

TEST_F(ScriptEditTest, InsertTextTakesTheLengthAsGivenAndNeverReadsPastTheText)
{
    struct Case {
        const char* call;
        const char* content;
    };
    // A length beyond the text is cut to it, and a negative one inserts nothing. -2147483649 and
    // 1e300 lie outside the 32-bit range and must behave like any other negative or oversized
    // length instead of wrapping round.
    const Case cases[] = {
        {"e:insertText('abc', 100)", "abc"},
        {"e:insertText('abc', 2)", "ab"},
        {"e:insertText('abc', -1)", ""},
        {"e:insertText('abc', 0)", ""},
        {"e:insertText('abc', -2147483649)", ""},
        {"e:insertText('abc', 1e300)", "abc"},
        {"e:insertText(nil, 5)", ""},
        // Past the maximum of 5 the whole input is refused, with the alert.
        {"e:insertText('abcdef', 100)", ""},
    };
    // Five leaves room for 'abc' in every case, so only the six characters of 'abcdef' exceed it.
    // The expected result there is empty, not 'abcde'.
    lua.run("e:setMaxCharCount(5)");
    for (const Case& c : cases) {
        // Clearing the text first keeps the cases independent; otherwise the content would add up
        // and reach the maximum.
        lua.run("e:setContentText('') e:attachWithIME() " + std::string(c.call));
        EXPECT_EQ(lua.text("e:getContentText()"), c.content) << c.call;
    }
}
