// The checked down-casts: null, a node of the class, and a node of another class with its report and its
// message box.
#include "TQTypeCast.h"

#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQMultiPage.h"
#include "TQWindow.h"
#include "WindowSkins.h"
#include "TQMessageBox.h"
#include "TQTextBox.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace TQEngine;

namespace {

struct TypeCast : PoolDrainingTest {
    HeadlessDirector director;
};

TEST_F(TypeCast, AnImageComesBackAsItselfNullAsNullAndNeitherIsReported)
{
    EngineLog::clearRecent();
    TQImage* image = TQImage::image();
    EXPECT_EQ(TQTypeCast::castNodeToImage(image), image);
    EXPECT_EQ(TQTypeCast::castNodeToImage(nullptr), nullptr);
    EXPECT_FALSE(EngineLog::contains("TQTypeCast"));
}

TEST_F(TypeCast, AButtonIsNoImageAndIsReportedWithItsTagPath)
{
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    TQNode* holder = TQNode::node();
    holder->setTag(5);
    scene->getUINode()->addChild(holder);
    TQButton* button = TQButton::button();
    button->setTag(8);
    holder->addChild(button);
    EngineLog::clearRecent();
    EXPECT_EQ(TQTypeCast::castNodeToImage(button), nullptr);
    EXPECT_TRUE(EngineLog::contains("TQTypeCast: the node 5-8 is no TQImage"));
}

TEST_F(TypeCast, EachCastGivesItsClassBackAndRefusesAnotherWithItsTagPath)
{
    WindowSkins skins;
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    struct Case {
        const char* className;
        std::function<TQNode*()> make;
        std::function<TQNode*(TQNode*)> cast;
    };
    const Case cases[] = {
        {"TQWindow", [] { return TQWindow::window(); }, [](TQNode* n) { return TQTypeCast::castNodeToWindow(n); }},
        {"TQDragNode", [] { return TQDragNode::node(); }, [](TQNode* n) { return TQTypeCast::castNodeToDragNode(n); }},
        {"TQButton", [] { return TQButton::button(); }, [](TQNode* n) { return TQTypeCast::castNodeToButton(n); }},
        {"TQMultiPage", [] { return TQMultiPage::pageWithType(EnumMultiPageTypeLarge); },
         [](TQNode* n) { return TQTypeCast::castNodeToMultiPage(n); }},
        {"TQEdit", [] { return TQEdit::edit(); }, [](TQNode* n) { return TQTypeCast::castNodeToEdit(n); }},
    };
    TQNode* holder = TQNode::node();
    holder->setTag(3);
    scene->getUINode()->addChild(holder);
    TQLabel* other = TQLabel::labelWithStringFont("x", "ArialRoundedMTBold", 12);
    other->setTag(9);
    holder->addChild(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        TQNode* node = c.make();
        ASSERT_NE(node, nullptr);
        EngineLog::clearRecent();
        EXPECT_EQ(c.cast(node), node);
        EXPECT_EQ(c.cast(nullptr), nullptr);
        EXPECT_FALSE(EngineLog::contains("TQTypeCast"));
        EXPECT_EQ(c.cast(other), nullptr);
        EXPECT_TRUE(EngineLog::contains(std::string("TQTypeCast: the node 3-9 is no ") + c.className));
    }
}

TEST_F(TypeCast, AWrongCastShowsOneMessageBoxWithTheTagPathAndANullCastShowsNone)
{
    TempResourceRoots roots;
    widgetart::writePictures(roots, widgetart::messageBoxPictures());
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    TQLabel* label = TQLabel::labelWithStringFont("seven", "ArialRoundedMTBold", 14);
    label->setTag(7);
    scene->getUINode()->addChild(label);

    EXPECT_EQ(TQTypeCast::castNodeToImage(nullptr), nullptr);
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_EQ(TQTypeCast::castNodeToImage(label), nullptr);
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    TQMessageBox* box = TQMessageBox::m_allMessgeBox.front();
    EXPECT_EQ(box->getParent(), scene->getUINode());
    const char* shown = nullptr;
    for (EngineObject* child : box->getChildren()->data())
        if (auto* text = dynamic_cast<TQTextBox*>(child))
            shown = text->getText();
    EXPECT_STREQ(shown, "*067");
}

} // namespace
