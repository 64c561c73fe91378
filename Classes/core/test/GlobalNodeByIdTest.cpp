// Global's node lookup by a path of child tags from the UI node of the running scene or from a given node.
#include "Global.h"

#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "Scene.h"
#include "TQBaseScene.h"
#include "TQNode.h"

#include <gtest/gtest.h>

using TQEngine::TQBaseScene;
using TQEngine::TQNode;

namespace {

TQNode* childOf(TQNode* parent, int tag)
{
    TQNode* child = TQNode::node();
    child->setTag(tag);
    parent->addChild(child);
    return child;
}

struct GlobalNodeById : PoolDrainingTest {
    HeadlessDirector director;
};

TEST_F(GlobalNodeById, APathWalksDownTheChildTagsFromTheUINode)
{
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    TQNode* five = childOf(scene->getUINode(), 5);
    TQNode* eight = childOf(five, 8);
    TQNode* zero = childOf(five, 0);
    TQNode* deep = childOf(eight, 2147483647);
    struct Case {
        const char* path;
        TQNode* start;
        TQNode* found;
    };
    const Case cases[] = {
        {"5", nullptr, five},
        {"5-8", nullptr, eight},
        // A piece that is no number looks for the tag 0; a huge one holds to the int range.
        {"5-x", nullptr, zero},
        {"5-8-99999999999", nullptr, deep},
        {"8", five, eight},
        {"5-9", nullptr, nullptr},
        {"9-8", nullptr, nullptr},
        {"5-8-1-1", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_EQ(Global::getNodeByID(c.path, c.start), c.found);
    }
}

TEST_F(GlobalNodeById, WithoutARunningGameSceneNothingIsFound)
{
    EXPECT_EQ(Global::getNodeByID("5", nullptr), nullptr);
    director.runScene();
    EXPECT_EQ(Global::getNodeByID("5", nullptr), nullptr);
}

} // namespace
