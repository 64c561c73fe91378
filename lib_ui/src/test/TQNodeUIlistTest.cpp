// The tag path of a node, as messages show it.
#include "HeadlessDirector.h"
#include "Scene.h"
#include "TQBaseScene.h"
#include "TQNode.h"

#include <gtest/gtest.h>

using namespace TQEngine;

namespace {

// Without a parent the node stays loose and becomes the top of its own path.
TQNode* tagged(int tag, TQNode* parent = nullptr)
{
    TQNode* node = TQNode::node();
    node->setTag(tag);
    if (parent)
        parent->addChild(node);
    return node;
}

TEST(TQNodeUIlistTest, ThePathReadsFromBelowTheUINodeDownToTheNode)
{
    HeadlessDirector director;
    TQBaseScene* scene = TQBaseScene::scene();
    scene->setTag(40);
    director.runScene(scene);
    TQNode* ui = scene->getUINode();
    // The 99 appears in no expected path, which shows that the UI node's own tag is left out.
    ui->setTag(99);
    TQNode* window = tagged(3, ui);
    TQNode* panel = tagged(12, window);
    TQNode* label = tagged(7, panel);
    // The walk goes up from 7 over 12 to 3 and stops below the UI node, but the tags are joined
    // from the top down.
    EXPECT_EQ("3-12-7", std::string(TQNode::getUIlist(label).getData()));
    EXPECT_EQ("3", std::string(TQNode::getUIlist(window).getData()));
    EXPECT_EQ("", std::string(TQNode::getUIlist(ui).getData()));
    EXPECT_EQ("", std::string(TQNode::getUIlist(nullptr).getData()));

    // Outside the UI node: every tag up to the topmost ancestor, the scene's own included.
    TQNode* beside = TQNode::node();
    beside->setTag(5);
    // The qualified call picks the engine's add-child form, making this node a direct child of the
    // scene, beside the UI node.
    scene->SceneNode::addChild(beside, 0, 5);
    EXPECT_EQ("40-5-8", std::string(TQNode::getUIlist(tagged(8, beside)).getData()));
    TQNode* loose = tagged(2);
    EXPECT_EQ("2-6", std::string(TQNode::getUIlist(tagged(6, loose)).getData()));
}

TEST(TQNodeUIlistTest, WithoutARunningGameSceneThePathIsEmpty)
{
    HeadlessDirector director;
    TQNode* node = tagged(7);
    EXPECT_EQ("", std::string(TQNode::getUIlist(node).getData()));
    // A plain scene does not count as a running game scene, so the path stays empty, though a
    // loose node has one while a game scene runs.
    director.runScene(Scene::node());
    EXPECT_EQ(nullptr, TQBaseScene::getRunningScene());
    EXPECT_EQ("", std::string(TQNode::getUIlist(node).getData()));
}

} // namespace
