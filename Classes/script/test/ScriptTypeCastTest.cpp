// The down-casts as the scripts call them: each gives a node of its class back typed as that class, nil for nil
// and for a node of another class (the native cast's box shown for the latter), and refuses what is no node.
#include "AFKNode.h"
#include "BattleFigher.h"
#include "ScriptWidgetFixture.h"
#include "TQAnimationNode.h"
#include "TQArmature.h"
#include "TQButton.h"
#include "TQDigitNode.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQListBox.h"
#include "TQMessageBox.h"
#include "TQMultiPage.h"
#include "TQPageHint.h"
#include "TQPageScrollBox.h"
#include "TQProgressBar.h"
#include "TQScissorNode.h"
#include "TQScrollBox.h"
#include "TQScrollTip.h"
#include "TQSpine.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTextBox.h"
#include "TQTimeNode.h"
#include "TQWindow.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <string>

using namespace TQEngine;

namespace {

// A node of the class after its no-argument init: the casts look at the class alone.
template <class T>
TQNode* bareNode()
{
    return TQNode::autoreleasedAfterInit<TQNode>(new T());
}

struct CastCase {
    const char* function;
    const char* type;
    TQNode* (*make)();
};

// In the order the class registers them.
const CastCase kCasts[] = {
    {"castNodeToAnimationNode", "TQAnimationNode", bareNode<TQAnimationNode>},
    {"castNodeToButton", "TQButton", bareNode<TQButton>},
    {"castNodeToDragNode", "TQDragNode", bareNode<TQDragNode>},
    {"castNodeToEdit", "TQEdit", bareNode<TQEdit>},
    {"castNodeToImage", "TQImage", bareNode<TQImage>},
    {"castNodeToLabel", "TQLabel", bareNode<TQLabel>},
    {"castNodeToListBox", "TQListBox", bareNode<TQListBox>},
    {"castNodeToMultiPage", "TQMultiPage", bareNode<TQMultiPage>},
    {"castNodeToPageHint", "TQPageHint", bareNode<TQPageHint>},
    {"castNodeToPageScrollBox", "TQPageScrollBox", bareNode<TQPageScrollBox>},
    {"castNodeToTable", "TQTable", bareNode<TQTable>},
    {"castNodeToTableBox", "TQTableBox", bareNode<TQTableBox>},
    {"castNodeToTextBox", "TQTextBox", bareNode<TQTextBox>},
    {"castNodeToWindow", "TQWindow", bareNode<TQWindow>},
    {"castNodeToProgressBar", "TQProgressBar", bareNode<TQProgressBar>},
    {"castNodeToDigitNode", "TQDigitNode", bareNode<TQDigitNode>},
    {"castNodeToScrollBox", "TQScrollBox", bareNode<TQScrollBox>},
    {"castNodeToScrollTip", "TQScrollTip", bareNode<TQScrollTip>},
    {"castNodeToMessageBox", "TQMessageBox", bareNode<TQMessageBox>},
    {"castNodeToArmature", "TQArmature", bareNode<TQArmature>},
    {"castNodeToBattleFigher", "BattleFigher", bareNode<BattleFigher>},
    {"castNodeToTimeNode", "TQTimeNode", bareNode<TQTimeNode>},
    {"castNodeToScissorNode", "TQScissorNode", bareNode<TQScissorNode>},
    {"castNodeToSpine", "TQSpine", bareNode<TQSpine>},
    {"castNodeToAFKNode", "AFKNode", bareNode<AFKNode>},
};

class ScriptTypeCastTest : public ScriptWidgetFixture {
protected:
    void SetUp() override
    {
        ScriptWidgetFixture::SetUp();
        widgetart::writePictures(skins.roots(), widgetart::messageBoxPictures());
    }
    void TearDown() override
    {
        TQMessageBox::removeAllMessageBox();
        ScriptWidgetFixture::TearDown();
    }
    // The boxes shown since the last call; the shown ones are closed.
    size_t boxesShown()
    {
        const size_t shown = TQMessageBox::m_allMessgeBox.size();
        TQMessageBox::removeAllMessageBox();
        return shown;
    }
};

} // namespace

TEST_F(ScriptTypeCastTest, EachCastGivesItsClassBackTypedAndNilForNilOrAnotherClass)
{
    TQNode* plain = bareNode<TQNode>();
    give("plain", plain, "TQNode");
    for (const CastCase& c : kCasts) {
        SCOPED_TRACE(c.function);
        const std::string call = std::string("TQTypeCast:") + c.function;
        TQNode* node = c.make();
        // A message box counts itself among the boxes from its making on.
        boxesShown();
        give("n", node, "TQNode");
        lua.run("r = " + call + "(n)");
        EXPECT_EQ(lua.object<TQNode>("r"), node);
        EXPECT_EQ(lua.text("tolua.type(r)"), c.type);
        EXPECT_EQ(lua.text("rawequal(r, n)"), "true");
        EXPECT_EQ(boxesShown(), 0u);

        EXPECT_EQ(lua.text(call + "(nil) == nil"), "true");
        EXPECT_EQ(boxesShown(), 0u);
        EXPECT_EQ(lua.text(call + "(plain) == nil"), "true");
        EXPECT_EQ(boxesShown(), 1u);

        EXPECT_EQ(lua.error(call + "(5)"), argumentError(c.function, 2, "number", "TQNode"));
        EXPECT_EQ(lua.error(call + "()"), argumentError(c.function, 2, "[no object]", "TQNode"));
        EXPECT_EQ(lua.error(call + "(n, n)"), argumentError(c.function, 3, c.type, "[no object]"));
        EXPECT_EQ(lua.error(std::string("TQTypeCast.") + c.function + "(nil, n)"),
                  argumentError(c.function, 1, "nil", "TQTypeCast"));
        EXPECT_EQ(boxesShown(), 0u);
    }
}

// A fighter's record stands under the node's, so the image cast reports it; the answer is the fighter as an
// image all the same.
TEST_F(ScriptTypeCastTest, TheImageCastOfAFighterShowsTheBoxAndGivesTheFighterAsAnImage)
{
    TQNode* fighter = bareNode<BattleFigher>();
    give("f", fighter, "TQNode");
    lua.run("r = TQTypeCast:castNodeToImage(f)");
    EXPECT_EQ(boxesShown(), 1u);
    EXPECT_EQ(lua.object<TQNode>("r"), fighter);
    EXPECT_EQ(lua.text("tolua.type(r)"), "TQImage");
    // The scripts get the fighter back from its own cast.
    EXPECT_EQ(lua.text("tolua.type(TQTypeCast:castNodeToBattleFigher(r))"), "BattleFigher");
    EXPECT_EQ(boxesShown(), 0u);
}

// A node the scripts kept after it went casts as no node at all.
TEST_F(ScriptTypeCastTest, ADeadNodeCastsToNilWithNoBox)
{
    lua.run("b = TQButton:button() ui:addChild(b) b:removeFromParentAndCleanup(true)");
    endFrame();
    ASSERT_EQ(lua.object<TQNode>("b"), nullptr);
    EXPECT_EQ(lua.text("TQTypeCast:castNodeToButton(b) == nil"), "true");
    EXPECT_EQ(lua.text("TQTypeCast:castNodeToImage(b) == nil"), "true");
    EXPECT_EQ(boxesShown(), 0u);
}
