// TQText and TQTextBox as the scripts see them: what the adders lay out, the qualified colour of text buttons,
// the lengths insertText is given, the box's plain texts in white, its own text control and its two getLineCount
// registrations; and the classes the scripts only hold.
#include "EngineKinds.h"
#include "RichTextContents.h"
#include "ScriptWidgetFixture.h"
#include "TQText.h"
#include "TQTextAtlas.h"
#include "TQTextBox.h"
#include "TQTextBoxDelegate.h"
#include "TQTextInput.h"
#include "UiMetrics.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// "Salam" in Persian: four characters in eight bytes.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";

// Adds to the widget fixture a picture for the rich-text adders, the Lua globals `font` and
// `persian`, and a one-line summary of a text's contents that the tests compare as a string.
class ScriptTextTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it starts the Lua side and the running scene whose UI
        // node becomes `ui`.
        ScriptWidgetFixture::SetUp();
        s_can_detach_input = true;
        // The only icon written, so 'icon/501.png' loads while 'icon/none.png' stands for a
        // missing picture.
        skins.roots().writePng("icon/501.png", 8, 8, [](int, int) { return 0xff8000ffu; });
        // Both values are pasted between single quotes into Lua source, so neither may contain a
        // quote or a backslash. The Persian bytes pass through unchanged.
        lua.run(std::string("font = '") + kDefaultFontName + "' persian = '" + kPersian + "'");
    }

    // Evaluates a Lua expression to a native text and summarises its elements in order, joined by
    // " | ". A cleared text gives the empty string.
    std::string contents(const std::string& expression) { return richTextSummary(lua.object<TQText>(expression)); }
};

// The summary expected for a run added without a colour of its own, for example white("ab") is:
// text "ab" 255,255,255.
std::string white(const std::string& text) { return "text \"" + text + "\" 255,255,255"; }
} // namespace

TEST_F(ScriptTextTest, TheAddersLayOutARichTextAndHandNoButtonBack)
{
    // Lives on the stack and is handed to Lua by address, so it has to outlast each script call
    // that uses `qualified`.
    EngineKinds::Color4B qualified(10, 20, 30, 255);
    give("qualified", &qualified, "EngineKinds::Color4B");
    lua.run("t = TQText:textWithWidthFont(600, font, 14) ui:addChild(t)");
    ASSERT_NE(lua.object<TQText>("t"), nullptr);
    // select('#', ...) counts the returned values, so "0" means nothing at all came back; a
    // returned nil would count as 1.
    EXPECT_EQ(lua.text("select('#', t:addTextButton('Go', qualified, 7))"), "0");
    lua.run("t:addNormalText('ab', Color4B(200, 0, 0, 255))");
    EXPECT_EQ(lua.text("select('#', t:addImageButton('icon/501.png', 8))"), "0");
    lua.run("t:addNormalImage('icon/501.png')");
    // Missing pictures add nothing and report nothing.
    lua.run("t:addImageButton('icon/none.png', 9) t:addNormalImage('icon/none.png') t:addNormalImage(nil)");
    // The elements stand in the order they were added. Tag 9 is absent because its picture is
    // missing, and no empty element marks its place.
    EXPECT_EQ(contents("t"), "button \"Go\" 10,20,30 tag 7 data 0 underline | text \"ab\" 200,0,0 | "
                             "imagebutton icon/501.png tag 8 data 0 underline | image icon/501.png");
    EXPECT_GT(lua.number("t:getTextHeight()"), 0);
    lua.run("t:clear()");
    EXPECT_EQ(contents("t"), "");
    EXPECT_EQ(lua.text("tolua.type(TQText:text()) .. tolua.type(TQText:textWithWidth(50))"), "TQTextTQText");

    // Positions in the messages count the object as argument 1 of a colon call: in
    // t:addTextButton('Go', colour, 7) the text is 2, the colour 3 and the tag 4. An argument too
    // many is reported as expecting "[no object]".
    expectErrors({
        // The only variant wants the qualified colour, which a colour the scripts make is not.
        {"t:addTextButton('Go', Color4B(1, 2, 3, 4), 7)",
            argumentError("addTextButton", 3, "Color4B", "const EngineKinds::Color4B")},
        {"t:addTextButton('Go', qualified)", argumentError("addTextButton", 4, "[no object]", "number")},
        {"t:addNormalText('ab', qualified)", argumentError("addNormalText", 3, "EngineKinds::Color4B", "const Color4B")},
        {"t:addNormalText('ab', Color4B(1, 2, 3, 4), 1)", argumentError("addNormalText", 4, "number", "[no object]")},
        {"t:addNormalText({}, Color4B(1, 2, 3, 4))", argumentError("addNormalText", 2, "table", "string")},
        {"t:addImageButton('icon/501.png')", argumentError("addImageButton", 3, "[no object]", "number")},
        {"TQText:textWithWidthFont(600, 5)", argumentError("textWithWidthFont", 4, "[no object]", "number")},
        {"TQText.addNormalImage(nil, 'icon/501.png')", selfError("addNormalImage")},
        {"TQText.addTextButton(nil, 'Go', qualified, 7)", selfError("addTextButton")},
    });
}

TEST_F(ScriptTextTest, SettingsCountsAndTheCursorColourOfAText)
{
    // `cursor` is fetched before the colour is set, so the later check on cursor.r shows that the
    // scripts hold a reference to the text's own colour and not a copy.
    lua.run("t = TQText:textWithWidth(600) t:setPosition(0, 300) ui:addChild(t) cursor = t:getCursorColor()");
    // Each pair is a call and a Lua condition that must hold after it. The maximum of 5 set here
    // stays in force for the insert cases below.
    expectEffects({
        {"t:setMaxCharCount(5)", "t:getMaxCharCount() == 5"},
        {"t:setKeyboardType(TQKeyboardTypeNumberPad)", "t:getKeyboardType() == TQKeyboardTypeNumberPad"},
        {"t:setReturnKeyType(TQReturnKeyDone)", "t:getReturnKeyType() == TQReturnKeyDone"},
        {"t:setCursorColor(Color4B(1, 2, 3, 4))", "cursor.r == 1 and cursor.a == 4"},
        {"t:setParserDelegate(nil)", "true"},
    });
    EXPECT_EQ(lua.text("tolua.type(cursor)"), "const Color4B");
    EXPECT_EQ(lua.object<TQText>("t")->getCursorColor(), Color4B(1, 2, 3, 4));

    // At most the given bytes, never past the text, and nothing for a length below 1 or past the maximum of 5.
    struct Case {
        const char* call;
        const char* added;
    };
    // With the maximum at 5, 'abcdef' adds nothing instead of being cut to 'abcde'. A length of 2
    // does cut 'abc' to 'ab', so the given length shortens a text while the maximum refuses it.
    const Case cases[] = {
        {"t:insertText('abc', 100)", "text \"abc\" 255,255,255"},
        {"t:insertText('abc', 2)", "text \"ab\" 255,255,255"},
        {"t:insertText('abc', -1)", ""},
        {"t:insertText('abc', 0)", ""},
        {"t:insertText(nil, 3)", ""},
        {"t:insertText('abcdef', 100)", ""},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty text; otherwise characters left by an earlier case would
        // count towards the maximum of 5.
        lua.run("t:clear() " + std::string(c.call));
        EXPECT_EQ(contents("t"), c.added) << c.call;
    }
    // Characters, not bytes.
    lua.run("t:clear() t:insertText(persian, 100)");
    // The maximum is still 5, so a count by bytes would have refused these eight bytes; four
    // characters fit.
    EXPECT_EQ(lua.number("t:getCharCount()"), 4);

    EXPECT_EQ(lua.text("t:canAttachWithIME()"), "true");
    EXPECT_EQ(lua.text("t:canDetachWithIME()"), "true");
    // Attaching has to come before the detach on the next line, which ends the input begun here.
    EXPECT_EQ(lua.text("t:attachWithIME()"), "true");
    EXPECT_EQ(lua.text("t:detachWithIME()"), "true");
    // The text has just been detached from the input, and the delete leaves its four characters in
    // place.
    lua.run("t:deleteBackward()");
    EXPECT_EQ(lua.number("t:getCharCount()"), 4);

    expectErrors({
        {"t:insertText('abc')", argumentError("insertText", 3, "[no object]", "number")},
        {"t:setParserDelegate(Point(1, 2))", argumentError("setParserDelegate", 2, "Point", "TQTextParserDelegate")},
        {"t:setCursorColor(Size(1, 2))", argumentError("setCursorColor", 2, "Size", "const Color4B")},
        {"TQText.getCharCount(nil)", selfError("getCharCount")},
    });
}

TEST_F(ScriptTextTest, ABoxLaysItsPlainTextsInWhiteAndKeepsThem)
{
    // The tag 4 is what the input handlers below receive as their first argument.
    lua.run("box = TQTextBox:boxWithWidthHeightFont(600, 100, font, 14) box:setTag(4) ui:addChild(box)"
            " control = box:getTextControl()");
    auto* box = lua.object<TQTextBox>("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(lua.object<TQText>("control"), box->getTextControl());
    // rawequal compares the Lua objects themselves, so asking for the control twice must give the
    // very same one.
    EXPECT_EQ(lua.text("tolua.type(control) .. tostring(rawequal(control, box:getTextControl()))"), "TQTexttrue");

    lua.run("box:setText('ab') box:addText('cd') box:addLine('ef')");
    // addText continues the current line, while addLine puts a break before its text. That makes
    // two lines, "abcd" and "ef", and getText shows the break as a newline.
    EXPECT_EQ(contents("control"), white("ab") + " | " + white("cd") + " | break | " + white("ef"));
    EXPECT_EQ(lua.text("box:getText()"), "abcd\nef");
    EXPECT_EQ(lua.number("box:getLineCount()"), 2);
    lua.run("box:removeTopLine()");
    // Removing the top line takes both of its runs, "ab" and "cd", and the break after them, so no
    // leading newline remains.
    EXPECT_EQ(lua.text("box:getText()"), "ef");
    EXPECT_EQ(lua.number("box:getLineCount()"), 1);
    // A default colour replaces white.
    lua.run("box:setDefColor(Color4B(0, 200, 0, 255)) box:setText('gh')");
    EXPECT_EQ(contents("control"), "text \"gh\" 0,200,0");

    // The maximum set on the box must reach its control too. A nil text is ignored rather than
    // treated as empty, so 'gh' from the step above survives.
    expectEffects({
        {"box:setMaxCharCount(7)", "box:getMaxCharCount() == 7 and control:getMaxCharCount() == 7"},
        {"box:setKeyboardType(TQKeyboardTypeURL)", "box:getKeyboardType() == TQKeyboardTypeURL"},
        {"box:setReturnKeyType(TQReturnKeyGo)", "box:getReturnKeyType() == TQReturnKeyGo"},
        {"box:setText(nil)", "box:getText() == 'gh'"},
        {"box:stopInput()", "not box:getIsInputing()"},
    });

    // Typing reaches the insert handler and the kept text, counted by characters.
    lua.run("box:setMaxCharCount(100) box:setText('')"
            " heard = {} box:luaSetSelectorOnInsertText(function(tag, length, text)"
            "     heard[#heard + 1] = tag .. ' ' .. length end)"
            " box:luaSetSelectorOnBeginInput(function(tag) heard[#heard + 1] = 'begin ' .. tag end)"
            " box:luaSetSelectorOnEndInput(function(tag) heard[#heard + 1] = 'end ' .. tag end)"
            " control:attachWithIME() control:insertText(persian, 100) control:detachWithIME()");
    // The handler's length is in bytes: the tag 4 is followed by 8 for four Persian characters,
    // whereas getCharCount below gives 4. Begin and end each come once, around the insert.
    EXPECT_EQ(lua.text("table.concat(heard, ' | ')"), "begin 4 | 4 8 | end 4");
    EXPECT_EQ(lua.text("box:getText()"), kPersian);
    EXPECT_EQ(lua.number("box:getCharCount()"), 4);
    lua.run("box:setInputEnabled(false)");
    // Disabling input on the box shows on its inner control, which stops taking touches.
    EXPECT_FALSE(box->getTextControl()->getIsTouchEnabled());

    // The box's addLine takes a text alone, so a colour is an argument too many. The control is
    // refused as parser delegate because a TQText is not of that type.
    expectErrors({
        {"TQTextBox:boxWithWidthHeightFont(600, 100, font)",
            argumentError("boxWithWidthHeightFont", 5, "[no object]", "number")},
        {"box:setText(Point(1, 2))", argumentError("setText", 2, "Point", "string")},
        {"box:addLine('a', Color4B(1, 2, 3, 4))", argumentError("addLine", 3, "Color4B", "[no object]")},
        {"box:setDefColor(5)", argumentError("setDefColor", 2, "number", "const Color4B")},
        {"box:setParserDelegate(control)", argumentError("setParserDelegate", 2, "TQText", "TQTextParserDelegate")},
        {"TQTextBox.getTextControl(nil)", selfError("getTextControl")},
    });
}

TEST_F(ScriptTextTest, GetLineCountFallsToItsEarlierRegistrationForTheError)
{
    lua.run("box = TQTextBox:boxWithWidthHeight(300, 100) ui:addChild(box) box:addLine('a')");
    // addLine puts its break first even in an empty box, so one added line counts as two: an empty
    // one and 'a'.
    EXPECT_EQ(lua.number("box:getLineCount()"), 2);
    // The second call uses a dot, so the Point itself arrives as argument 1, where the box is
    // expected.
    expectErrors({
        {"box:getLineCount(1)", argumentError("getLineCount", 2, "number", "[no object]")},
        {"box.getLineCount(Point(1, 2))", argumentError("getLineCount", 1, "Point", "const TQTextBox")},
        {"TQTextBox.getLineCount(nil)", selfError("getLineCount")},
    });
}

TEST_F(ScriptTextTest, TheBoxsTextControlDiesWithIt)
{
    lua.run("box = TQTextBox:boxWithWidthHeight(300, 100) ui:addChild(box) control = box:getTextControl()"
            " box:setText('ab') box:removeFromParentAndCleanup(true)");
    // Removal alone need not destroy the box; the frame end drains the autorelease pool, and after
    // it the handles must read as dead.
    endFrame();
    EXPECT_EQ(lua.object<TQTextBox>("box"), nullptr);
    // The scripts still hold `control`, but that does not keep it alive: the box takes its control
    // along, and both handles then raise the object error instead of reaching freed memory.
    EXPECT_EQ(lua.object<TQText>("control"), nullptr);
    EXPECT_EQ(lua.error("box:getText()"), selfError("getText"));
    EXPECT_EQ(lua.error("control:addNormalText('a', Color4B(1, 2, 3, 4))"), selfError("addNormalText"));
}

TEST_F(ScriptTextTest, TheHeldClassesHaveNoFunctionsAndPassOnlyTheirOwnTests)
{
    // A listener whose overrides do nothing, there only to give the scripts an object of the
    // delegate type.
    struct Held : TQTextBoxDelegate {
        void onTextBoxBeginInput(TQTextBox*) override {}
        void onTextBoxEndInput(TQTextBox*) override {}
        bool onTextBoxInsertText(TQTextBox*, const char*, int) override { return false; }
    } listener;
    // Made with a plain new, so the test owns the reference and gives it back with the release at
    // the end.
    auto* run = new TQTextAtlas();
    give("run", run, "TQTextAtlas");
    // The cast hands over the address of the base part, matching the type name the pointer is
    // registered under.
    give("listener", static_cast<TQTextBoxDelegate*>(&listener), "TQTextBoxDelegate");
    EXPECT_EQ(lua.text("tolua.type(run) .. ' ' .. tolua.type(listener)"), "TQTextAtlas TQTextBoxDelegate");
    // getTag serves as a sample of the node functions: looking it up on either object gives nil,
    // so neither inherits them.
    EXPECT_EQ(lua.text("tostring(run.getTag) .. tostring(listener.getTag)"), "nilnil");
    lua.run("box = TQTextBox:boxWithWidthHeight(300, 100)");
    expectErrors({
        {"ui:addChild(run)", argumentError("addChild", 2, "TQTextAtlas", "TQNode")},
        {"box:setParserDelegate(listener)", argumentError("setParserDelegate", 2, "TQTextBoxDelegate", "TQTextParserDelegate")},
    });
    run->release();
}

TEST_F(ScriptTextTest, ANilOrUnknownFontStillMakesWidgetsThatTakeText)
{
    // The strings are Lua source, not font names: the first passes a real nil, the second a quoted
    // name.
    for (const std::string font : {"nil", "'NoSuchFont'"}) {
        SCOPED_TRACE(font);
        lua.run("e = TQEdit:editWithFont(" + font + ", 20) t = TQText:textWithWidthFont(300, " + font +
                ", 14) box = TQTextBox:boxWithWidthHeightFont(300, 100, " + font + ", 14)"
                " ui:addChild(e) ui:addChild(t) ui:addChild(box)"
                " e:setContentText('ab') t:addNormalText('cd', Color4B(1, 2, 3, 255)) box:setText('ef')");
        // A whole frame runs with the three widgets attached, so the font must also hold up past
        // their making.
        endFrame();
        EXPECT_EQ(lua.text("e:getContentText() .. box:getText()"), "abef");
        // The widgets go before the next font is tried, so each round starts without those of the
        // one before.
        lua.run("e:removeFromParentAndCleanup(true) t:removeFromParentAndCleanup(true)"
                " box:removeFromParentAndCleanup(true)");
        endFrame();
    }
}
