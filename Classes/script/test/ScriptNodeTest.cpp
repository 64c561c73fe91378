// TQNode as the scripts see it: its overloads in their order of tries, the members it hands out by reference,
// its children, and its errors, on a running Director.
#include "AutoreleasePool.h"
#include "HeadlessDirector.h"
#include "ObjectArray.h"
#include "ScriptFixture.h"
#include "TQNode.h"
#include "TQString.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {
// Exercises one script-made node, n, through Lua calls and checks the outcome on the native
// pointer to the same object. SetUp fills both before each test, and node does not own what it
// points to. endFrame destroys nodes without a parent, so native access to them must come before
// it, and afterwards just their Lua handles may be probed. The error tables pair a snippet with
// its exact message, which also reveals which overload rejected the call.
class ScriptNodeTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        lua.run("n = TQNode:node()");
        node = lua.object<TQNode>("n");
        // A fatal failure here keeps googletest from running the test body, so the tests may use
        // node without checking it again.
        ASSERT_NE(node, nullptr);
    }

    // Lets the nodes nobody attached go, as the next frame does.
    void endFrame()
    {
        director.step();
        // Draining releases the pool's hold: a node with a parent survives through the parent's
        // reference, one without is destroyed.
        AutoreleasePool::shared().drain();
    }

    HeadlessDirector director;
    TQNode* node = nullptr;
};
} // namespace

TEST_F(ScriptNodeTest, SetPositionTriesThePointFirstAndReportsTheTwoNumberVariant)
{
    lua.run("n:setPosition(Point(3, 4))");
    EXPECT_EQ(node->getPosition(), Point(3, 4));
    lua.run("n:setPosition(5.5, -6)");
    EXPECT_EQ(node->getPosition(), Point(5.5f, -6));
    // Number parameters accept numeric strings, so '7' becomes 7, while 'x' below is refused.
    lua.run("n:setPosition('7', '8')");
    EXPECT_EQ(node->getPosition(), Point(7, 8));
    // Each call first fails the Point test, then the two-number variant reports: for a lone 7,
    // argument 2 is a valid number and the missing y is named at 3.
    const std::pair<const char*, std::string> errors[] = {
        {"n:setPosition(7)", argumentError("setPosition", 3, "[no object]", "number")},
        {"n:setPosition('x', 1)", argumentError("setPosition", 2, "string", "number")},
        {"n:setPosition(Size(1, 2))", argumentError("setPosition", 2, "Size", "number")},
        {"n:setPosition(1, 2, 3)", argumentError("setPosition", 4, "number", "[no object]")},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
    EXPECT_EQ(node->getPosition(), Point(7, 8));
}

TEST_F(ScriptNodeTest, AddChildReachesTheVariantOfItsArgumentCount)
{
    // Each child gets tag 9 beforehand to show what the shorter forms leave alone: one argument
    // gives z-order 0 and tag 9, two give 4 and 9, and the third form replaces the tag with 12.
    lua.run("children = {} for i = 1, 3 do children[i] = TQNode:node() children[i]:setTag(9) end"
            " n:addChild(children[1]) n:addChild(children[2], 4) n:addChild(children[3], 4, 12)");
    const struct {
        int zOrder;
        int tag;
    } expected[] = {{0, 9}, {4, 9}, {4, 12}};
    for (int i = 0; i < 3; ++i) {
        auto* child = lua.object<TQNode>("children[" + std::to_string(i + 1) + "]");
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getParent(), node) << i;
        EXPECT_EQ(child->getZOrder(), expected[i].zOrder) << i;
        EXPECT_EQ(child->getTag(), expected[i].tag) << i;
    }
    EXPECT_TRUE(node->isChildrenDirty());
    // A nil child reaches the natives, which refuse it.
    lua.run("n:addChild(nil) n:addChild(nil, 1) n:addChild(nil, 1, 2)");
    EXPECT_EQ(node->getChildrenCount(), 3u);
    // The one-argument variant is the last tried, so it words the errors: for a valid child
    // followed by 1 and 'x', the extra argument at 3 is reported, not the bad tag at 4.
    const std::pair<const char*, std::string> errors[] = {
        {"n:addChild(5)", argumentError("addChild", 2, "number", "TQNode")},
        {"n:addChild(Point(1, 2), 1, 2)", argumentError("addChild", 2, "Point", "TQNode")},
        {"n:addChild(TQNode:node(), 1, 'x')", argumentError("addChild", 3, "number", "[no object]")},
        {"n:addChild(TQNode:node(), 1, 2, 3)", argumentError("addChild", 3, "number", "[no object]")},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
}

TEST_F(ScriptNodeTest, CallsReachTheirNativeOperations)
{
    lua.run("parent = TQNode:node() parent:addChild(n, 0, 5)");
    auto* parent = lua.object<TQNode>("parent");
    // Rows run in order on the same two nodes and build on each other: setTag(77) replaces tag 5,
    // and the removal by tag and a later check rely on 77. Once that removal has detached n, the
    // rows that need it attached add it back first. No frame ends in between, so n stays alive
    // while it has no parent.
    const struct {
        const char* script;
        const char* check;
        bool (*holds)(const TQNode* node, const TQNode* parent);
    } cases[] = {
        {"n:setBackgroundColor(Color4B(1, 2, 3, 4))", "n:getBackgroundColor().b == 3",
            [](const TQNode* n, const TQNode*) { return n->getBackgroundColor().a == 4; }},
        {"n:setIsTouchEnabled(true)", "n:getIsTouchenabled()",
            [](const TQNode* n, const TQNode*) { return n->getIsTouchEnabled(); }},
        {"n:setTag(77)", "n:getTag() == 77", [](const TQNode* n, const TQNode*) { return n->getTag() == 77; }},
        {"n:setIsVisible(false)", "not n:getIsVisible()", [](const TQNode* n, const TQNode*) { return !n->getIsVisible(); }},
        {"n:setAnchorPoint(Point(0.5, 1))", "n:getAnchorPoint().y == 1",
            [](const TQNode* n, const TQNode*) { return n->getAnchorPoint() == Point(0.5f, 1); }},
        {"n:setContentSize(Size(30, 40))", "n:getContentSize().height == 40",
            [](const TQNode* n, const TQNode*) { return n->getContentSize() == Size(30, 40); }},
        {"n:setIntData(-12)", "n:getIntData() == -12", [](const TQNode* n, const TQNode*) { return n->getIntData() == -12; }},
        {"parent:removeChildByTag(77, true)", "parent:getChildByTag(77) == nil",
            [](const TQNode* n, const TQNode*) { return n->getParent() == nullptr; }},
        {"parent:addChild(n) n:removeFromParentAndCleanup(false)", "parent:getChildren() == nil or parent:getChildren():count() == 0",
            [](const TQNode* n, const TQNode* p) { return n->getParent() == nullptr && p->getChildrenCount() == 0; }},
        {"parent:addChild(n) parent:removeChild(n, false)", "n:getTag() == 77",
            [](const TQNode* n, const TQNode*) { return n->getParent() == nullptr; }},
        {"parent:addChild(n) parent:removeAllChildrenWithCleanup(false)", "parent:getChildren():count() == 0",
            [](const TQNode*, const TQNode* p) { return p->getChildrenCount() == 0; }},
        {"parent:removeChild(nil, true)", "true", [](const TQNode*, const TQNode*) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        lua.run(c.script);
        EXPECT_TRUE(c.holds(node, parent));
        EXPECT_EQ(lua.text(c.check), "true");
    }
}

TEST_F(ScriptNodeTest, ChildrenComeAsEngineObjectsAndChildLookupsAsWidgets)
{
    // new leaves one reference with the test; addChild takes another and release gives up the
    // first, so the parent alone keeps plain alive.
    auto* plain = new SceneNode();
    plain->setTag(7);
    // The qualified call bypasses TQNode's own addChild, so a SceneNode that is no TQNode can
    // become a child.
    node->Layer::addChild(plain);
    plain->release();
    lua.run("child = TQNode:node() n:addChild(child, 0, 5)");
    EXPECT_EQ(lua.text("rawequal(n:getChildByTag(5), child)"), "true");
    // Tag 7 belongs to plain, which is a child but no widget; the answer is the same nil as for
    // tag 6, which no child has.
    EXPECT_EQ(lua.text("n:getChildByTag(7)"), "nil");
    EXPECT_EQ(lua.text("n:getChildByTag(6)"), "nil");

    lua.run("kids = n:getChildren()");
    EXPECT_EQ(lua.text("tolua.type(kids)"), "EngineArray");
    EXPECT_EQ(lua.number("kids:count()"), 2);
    EXPECT_EQ(lua.object<SceneNode>("kids:objectAtIndex(0)"), plain);
    // An EngineArray hands out its elements as EngineObject, even child, which is a TQNode; hence
    // the cast below.
    EXPECT_EQ(lua.text("tolua.type(kids:objectAtIndex(1))"), "EngineObject");
    // The checked cast gives the widget back and refuses the plain node.
    EXPECT_EQ(lua.text("rawequal(tolua.cast(kids:objectAtIndex(1), 'TQNode'), child)"), "true");
    EXPECT_EQ(lua.text("tolua.cast(kids:objectAtIndex(0), 'TQNode')"), "nil");
    // A node that has had no child has no array either, so scripts must expect nil here as well as
    // an empty array.
    EXPECT_EQ(lua.text("TQNode:node():getChildren()"), "nil");

    // An array of widgets hands out its elements as widgets.
    auto* widgets = new ObjectArray<TQNode>();
    widgets->addObject(node);
    give("widgets", widgets, "ObjectArray<TQNode>");
    EXPECT_EQ(lua.text("tolua.type(widgets:objectAtIndex(0))"), "TQNode");
    EXPECT_EQ(lua.text("rawequal(widgets:objectAtIndex(0), n)"), "true");
    widgets->release();
}

TEST_F(ScriptNodeTest, ReferencesFollowTheNodeAndDieWithIt)
{
    lua.run("pos = n:getPosition() size = n:getContentSize() colour = n:getBackgroundColor() anchor = n:getAnchorPoint()");
    EXPECT_EQ(lua.text("tolua.type(pos) .. tolua.type(size) .. tolua.type(colour) .. tolua.type(anchor)"),
              "const Pointconst Sizeconst Color4Bconst Point");
    // These changes are made natively after the scripts took their values; the old handles must
    // read the new numbers: x 8, width 10, green 6, anchor x 1.
    node->setPosition(Point(8, 9));
    node->setContentSize(Size(10, 11));
    node->setBackgroundColor(Color4B(5, 6, 7, 8));
    node->setAnchorPoint(Point(1, 0));
    EXPECT_EQ(lua.text("pos.x .. ',' .. size.width .. ',' .. colour.g .. ',' .. anchor.x"), "8,10,6,1");
    // It passes for an argument taken by constant reference.
    lua.run("other = TQNode:node() other:setPosition(pos)");
    EXPECT_EQ(lua.object<TQNode>("other")->getPosition(), Point(8, 9));

    // Nobody attached the node: the next frame lets it go, and what the scripts kept of it is void.
    endFrame();
    EXPECT_EQ(lua.error("n:getTag()"), selfError("getTag"));
    EXPECT_EQ(lua.error("return pos.x"), "snippet:1: invalid 'self' in accessing variable 'x'");
    // The other nodes died with the frame too, so a new one receives the void reference; the Point
    // variant refuses it and the two-number variant reports it at 2.
    lua.run("fresh = TQNode:node()");
    EXPECT_EQ(lua.error("fresh:setPosition(pos)"), argumentError("setPosition", 2, "const Point", "number"));
}

TEST_F(ScriptNodeTest, StrDataIsTheNodesOwnText)
{
    TQString first("first");
    // The explicit length 7 keeps the zero byte and what follows it; from the literal alone the
    // string would end after "sec".
    TQString second(std::string("sec\0ond", 7));
    give("first", &first, "TQString");
    give("second", &second, "TQString");
    lua.run("n:setStrData(first) text = n:getStrData()");
    EXPECT_EQ(lua.text("tolua.type(text)"), "const TQString");
    EXPECT_EQ(lua.text("text:getData()"), "first");
    // text is not fetched again, so the 7 bytes it now reports show that it refers to the node's
    // text and is no copy of "first".
    lua.run("n:setStrData(second)");
    EXPECT_EQ(lua.number("#text:getData()"), 7);
    EXPECT_EQ(lua.text("text:getData() == 'sec\\0ond'"), "true");
    EXPECT_EQ(node->getStrData().length(), 7u);
    // The text the node handed out passes for a text argument.
    lua.run("other = TQNode:node() other:setStrData(text)");
    EXPECT_EQ(lua.object<TQNode>("other")->getStrData().length(), 7u);
    EXPECT_EQ(lua.error("n:setStrData(nil)"), argumentError("setStrData", 2, "nil", "value"));
    EXPECT_EQ(lua.error("n:setStrData('text')"), argumentError("setStrData", 2, "string", "const TQString"));
}

TEST_F(ScriptNodeTest, ArgumentAndObjectErrorsNameTheFunction)
{
    // The receiver is argument 1. A nil receiver passes the type check and fails as an invalid
    // self, a Point fails the type check itself, and TQNode.node() with a dot lacks the class at
    // 1.
    const std::pair<const char*, std::string> errors[] = {
        {"n:getTag(1)", argumentError("getTag", 2, "number", "[no object]")},
        {"TQNode.setTag(nil, 3)", selfError("setTag")},
        {"n:setTag('x')", argumentError("setTag", 2, "string", "number")},
        {"n:setIsVisible(1)", argumentError("setIsVisible", 2, "number", "boolean")},
        {"n:setContentSize(Point(1, 2))", argumentError("setContentSize", 2, "Point", "const Size")},
        {"n:removeChild(n)", argumentError("removeChild", 3, "[no object]", "boolean")},
        {"TQNode.node()", argumentError("node", 1, "[no object]", "TQNode")},
        {"TQNode.getChildByTag(nil, 1)", selfError("getChildByTag")},
        {"TQNode.getStrData(nil)", selfError("getStrData")},
        {"TQNode.getPosition(Point(1, 2))", argumentError("getPosition", 1, "Point", "const TQNode")},
    };
    for (const auto& [call, message] : errors)
        EXPECT_EQ(lua.error(call), message) << call;
}
