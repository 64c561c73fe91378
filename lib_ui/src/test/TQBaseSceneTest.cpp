// The game scene: its UI node above every other child and its bound window stack.
#include "HeadlessDirector.h"
#include "TQBaseScene.h"
#include "TQNavigationController.h"
#include "TQNode.h"

#include <gtest/gtest.h>

using namespace TQEngine;

// Runs a scene that holds a child at z-order 1000000 and checks that the UI node is still last in
// the list, covers the window and shares a two-way binding with the scene.
TEST(TQBaseSceneTest, TheUINodeCoversTheWindowAboveEveryOtherChild)
{
    HeadlessDirector director;
    TQBaseScene* scene = TQBaseScene::scene();
    ASSERT_NE(nullptr, scene);
    TQNode* other = TQNode::node();
    // The qualified name calls SceneNode's own addChild, past an override in the scene.
    scene->SceneNode::addChild(other, 1000000, 1);
    director.runScene(scene);
    TQNode* ui = scene->getUINode();
    EXPECT_EQ(ui, scene->getChildren()->lastObject());
    EXPECT_EQ(TQBaseScene::kUINodeZOrder, ui->getZOrder());
    EXPECT_EQ(Size(667, 375), ui->getContentSize());
    EXPECT_EQ(Point(0, 0), ui->getPosition());
    EXPECT_EQ(scene, scene->getNavigationController()->bindScene());
    EXPECT_EQ(scene, TQBaseScene::getRunningScene());
    EXPECT_FALSE(scene->init());
}
