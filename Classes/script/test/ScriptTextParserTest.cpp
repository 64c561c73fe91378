// TQTextParser as the scripts see it: the shared parser as the delegate of boxes and texts, the entry points and
// which addLine a target reaches, the script's string left alone, the collected symbol copies, and the purge
// that keeps the parser alive and releases its script-button handler.
#include "ChatColorTable.h"
#include "RichTextContents.h"
#include "ScriptWidgetFixture.h"
#include "TQButton.h"
#include "TQText.h"
#include "TQTextBox.h"
#include "TQTextParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
class ScriptTextParserTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        lua.run("p = TQTextParser:getSingleton()"
                " box = TQTextBox:boxWithWidthHeight(600, 200) ui:addChild(box) box:setParserDelegate(p)"
                " t = TQText:textWithWidth(600) ui:addChild(t) t:setParserDelegate(p)");
        box = lua.object<TQTextBox>("box");
        text = lua.object<TQText>("t");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(text, nullptr);
    }
    // The parser outlives the engine: it must not keep a handle of this state.
    void TearDown() override
    {
        lua.run("TQTextParser:purgeSingleton()");
        ScriptWidgetFixture::TearDown();
    }

    // Clicks the script button that the markup laid into the text control.
    void click(TQText* control)
    {
        auto* button = dynamic_cast<TQButton*>(control->getChildByTag(0));
        ASSERT_NE(button, nullptr);
        control->onButtonClicked(button);
    }

    TQTextBox* box = nullptr;
    TQText* text = nullptr;
};

// A run of the summary in the colour of a markup code (0 is white).
std::string run(const std::string& text, int code = 0)
{
    const Color3B& c = ChatColorTable::kColors[code];
    return "text \"" + text + "\" " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
std::string scriptButton(const std::string& label, int number, int code = 0)
{
    const std::string colour = run("", code).substr(run("", code).rfind(' ') + 1);
    return "button \"" + label + "\" " + colour + " tag 0 data " + std::to_string(number + 100) + " underline";
}
} // namespace

TEST_F(ScriptTextParserTest, TheSharedParserIsTheDelegateOfBoxesAndTexts)
{
    EXPECT_EQ(lua.object<TQTextParser>("p"), TQTextParser::getSingleton());
    EXPECT_EQ(lua.text("rawequal(p, TQTextParser:getSingleton())"), "true");
    EXPECT_EQ(box->getParserDelegate(), TQTextParser::getSingleton());
    EXPECT_EQ(text->getParserDelegate(), TQTextParser::getSingleton());
    EXPECT_EQ(lua.text("rawequal(box:getParserDelegate(), p)"), "true");
    EXPECT_EQ(lua.text("tolua.type(box:getParserDelegate())"), "TQTextParser");
    EXPECT_EQ(lua.text("TQTextBox:boxWithWidthHeight(10, 10):getParserDelegate()"), "nil");

    // The box passes white; the markup's colours apply from where they stand, each "_"-piece and call afresh.
    lua.run("box:setText('ab*05cd_ef') box:addText('gh') box:addLine('*02ij')");
    EXPECT_EQ(richTextSummary(box->getTextControl()),
              run("ab") + " | " + run("cd", 5) + " | break | " + run("ef") + " | " + run("gh") + " | break | " +
                  run("ij", 2));
    EXPECT_EQ(lua.text("box:getText()"), "ab*05cd_efgh\n*02ij");
    lua.run("box:setInputEnabled(true)");
    EXPECT_EQ(lua.text("box:getParserDelegate()"), "nil");
    EXPECT_EQ(lua.text("p.getTag"), "nil");
}

TEST_F(ScriptTextParserTest, TheEntryPointsAndTheTwoAddLines)
{
    struct Case {
        const char* call;
        // What the box's text control and the text then hold.
        std::string inBox;
        std::string inText;
    };
    const Case cases[] = {
        {"p:setText(box, '*05ab_cd')", run("ab", 5) + " | break | " + run("cd"), ""},
        {"p:addText(box, 'ab')", run("ab"), ""},
        {"p:addContent(box, '*05ab_cd')", run("ab", 5) + " | break | " + run("cd"), ""},
        // A text reaches the text-control variant, a box fails its test and reaches the box variant.
        {"p:addLine(t, '*05ab_cd')", "", "break | " + run("ab", 5) + " | break | " + run("cd", 5)},
        {"p:addLine(box, '*05ab')", "break | " + run("ab", 5), ""},
        // A direct parse keeps its colour across its line breaks, and lays no link string.
        {"p:parser(t, '*05ab_cd#(3,Go)^link')",
            "", run("ab", 5) + " | break | " + run("cd", 5) + " | " + scriptButton("Go", 3, 5)},
        {"p:parser(t, nil) p:addLine(nil, 'a') p:setText(nil, 'a') p:addContent(nil, 'a')", "", ""},
    };
    for (const Case& c : cases) {
        box->getTextControl()->clear();
        text->clear();
        lua.run(c.call);
        EXPECT_EQ(richTextSummary(box->getTextControl()), c.inBox) << c.call;
        EXPECT_EQ(richTextSummary(text), c.inText) << c.call;
    }
    // The entry points lay into the box's control and leave its kept text alone.
    EXPECT_EQ(lua.text("box:getText()"), "");

    lua.run("source = '*05ab#(3,Go)^link' kept = source p:parser(t, source)");
    EXPECT_EQ(lua.text("source == '*05ab#(3,Go)' .. '^link' and rawequal(source, kept)"), "true");

    expectErrors({
        {"p:addLine(5, 'a')", argumentError("addLine", 2, "number", "TQTextBox")},
        {"p:addLine(TQNode:node(), 'a')", argumentError("addLine", 2, "TQNode", "TQTextBox")},
        // The text variant refuses a missing string, and the error is the box variant's.
        {"p:addLine(t)", argumentError("addLine", 2, "TQText", "TQTextBox")},
        {"p:setText(t, 'a')", argumentError("setText", 2, "TQText", "TQTextBox")},
        {"p:parser(box, 'a')", argumentError("parser", 2, "TQTextBox", "TQText")},
        {"p:addContent(box)", argumentError("addContent", 3, "[no object]", "string")},
        {"TQTextParser.addLine(nil, t, 'a')", selfError("addLine")},
        {"TQTextParser.parser(nil, t, 'a')", selfError("parser")},
        {"TQTextParser.getSingleton()", argumentError("getSingleton", 1, "[no object]", "TQTextParser")},
    });
}

TEST_F(ScriptTextParserTest, TheSymbolHelpersGiveCopiesTheCollectorFrees)
{
    expectTexts({
        {"p:beforeSpecificSymbol('ab*12cd'):getData()", "ab*1"},
        {"p:afterSpecificSymbol('ab*12cd'):getData()", "2cd"},
        {"p:beforeSpecificSymbol('ab*'):getData()", "ab*"},
        {"p:afterSpecificSymbol('ab*'):getData()", ""},
        {"p:beforeSpecificSymbol('abc'):getData()", ""},
        {"p:afterSpecificSymbol(nil):getData()", ""},
        {"tolua.type(p:beforeSpecificSymbol('a*b'))", "TQString"},
    });
    lua.run("weak = setmetatable({}, {__mode = 'v'})"
            " weak[1] = p:beforeSpecificSymbol('ab*12cd') weak[2] = p:afterSpecificSymbol('ab*12cd')");
    EXPECT_EQ(lua.text("weak[1]:getData() .. ' ' .. weak[2]:getData()"), "ab*1 2cd");
    lua.run("collectgarbage() collectgarbage()");
    EXPECT_EQ(lua.text("tostring(weak[1]) .. tostring(weak[2])"), "nilnil");
    expectErrors({
        {"p:beforeSpecificSymbol({})", argumentError("beforeSpecificSymbol", 2, "table", "string")},
        {"TQTextParser:afterSpecificSymbol('a*b')", argumentError("afterSpecificSymbol", 1, "class TQTextParser", "const TQTextParser")},
        {"TQTextParser.beforeSpecificSymbol(nil, 'a*b')", selfError("beforeSpecificSymbol")},
    });
}

TEST_F(ScriptTextParserTest, TheScriptButtonHandlerHearsTheNumberAndIsReleasedWhenReplacedOrPurged)
{
    const int before = handlers();
    lua.run("heard = {} p:luaSetOnScriptButtonClicked(function(n) heard[#heard + 1] = 'first ' .. n end)");
    lua.run("p:luaSetOnScriptButtonClicked(function(n) heard[#heard + 1] = 'second ' .. n end)");
    EXPECT_EQ(handlers(), before + 1);
    lua.run("box:setText('#(5,Hi)')");
    click(box->getTextControl());
    EXPECT_EQ(lua.text("table.concat(heard, ' | ')"), "second 5");

    // A nil parser and a wrong argument take no handle.
    expectErrors({
        {"TQTextParser.luaSetOnScriptButtonClicked(nil, function() end)", selfError("luaSetOnScriptButtonClicked")},
        {"p:luaSetOnScriptButtonClicked(5)", argumentError("luaSetOnScriptButtonClicked", 2, "number", "LUA_FUNCTION")},
        {"p:luaSetOnScriptButtonClicked()", argumentError("luaSetOnScriptButtonClicked", 2, "[no object]", "LUA_FUNCTION")},
    });
    EXPECT_EQ(handlers(), before + 1);
    lua.run("TQTextParser:purgeSingleton()");
    EXPECT_EQ(handlers(), before);
    lua.run("TQTextParser:purgeSingleton()");
    EXPECT_EQ(handlers(), before);
}

TEST_F(ScriptTextParserTest, AfterThePurgeTheOneParserStaysWithoutAHandler)
{
    TQTextParser* shared = TQTextParser::getSingleton();
    const int before = handlers();
    lua.run("heard = {} p:luaSetOnScriptButtonClicked(function(n) heard[#heard + 1] = n end)"
            " TQTextParser:purgeSingleton() q = TQTextParser:getSingleton()");
    EXPECT_EQ(lua.object<TQTextParser>("q"), shared);
    EXPECT_EQ(shared->getScriptButtonHandler(), 0);

    // The box made before the purge still lays out through the parser, and a click calls nothing.
    lua.run("box:setText('*05ab#(5,Hi)')");
    EXPECT_EQ(richTextSummary(box->getTextControl()), run("ab", 5) + " | " + scriptButton("Hi", 5, 5));
    click(box->getTextControl());
    EXPECT_EQ(lua.text("#heard"), "0");
    // A new handler is heard again, also by the text that holds the parser itself.
    lua.run("q:luaSetOnScriptButtonClicked(function(n) heard[#heard + 1] = n end) q:parser(t, '#(8,Go)')");
    click(box->getTextControl());
    click(text);
    EXPECT_EQ(lua.text("table.concat(heard, ' ')"), "5 8");

    // A handler that purges the parser while it runs releases itself safely.
    lua.run("q:luaSetOnScriptButtonClicked(function(n) heard[#heard + 1] = 'last ' .. n"
            "     TQTextParser:purgeSingleton() collectgarbage() end)");
    click(text);
    click(text);
    EXPECT_EQ(lua.text("heard[#heard]"), "last 8");
    EXPECT_EQ(lua.text("#heard"), "3");
    EXPECT_EQ(handlers(), before);
}
