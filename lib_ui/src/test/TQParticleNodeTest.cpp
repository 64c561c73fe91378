// The particle node: an empty node for no file, null for an unreadable one, a finished burst leaving the node
// empty but in place, the same points for the same seed, and TQNode's runtime class.
#include "AutoreleasePool.h"
#include "DrawRecorder.h"
#include "FigureArt.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "ParticleSystem.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "SeededRandomSource.h"
#include "TQArmature.h"
#include "TQParticleNode.h"
#include "TQScissorNode.h"
#include "TQSpine.h"
#include "TQVideoNode.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <vector>

using namespace TQEngine;

namespace {

// The members are built in the order they are declared: the running director first, the seeded
// source near the end. The constructor body then writes the spark files and installs the source,
// so nothing is drawn from it before a test makes its first node.
struct TQParticleNodeTest : ::testing::Test {
    TQParticleNodeTest()
    {
        writeSparks(roots);
        RandomSource::install(&random);
    }
    ~TQParticleNodeTest() override
    {
        // The destructor body runs before the members go, so the source is uninstalled while it
        // still exists and no pointer to a dead object stays behind. The pool is drained next,
        // with the director still alive.
        RandomSource::install(nullptr);
        AutoreleasePool::shared().drain();
    }
    // The points drawn over the frames of one spark.
    std::vector<Point> sparkPoints()
    {
        // The points are gathered frame by frame and command by command, so two runs compare equal
        // only if they also draw in the same order.
        TQParticleNode* node = TQParticleNode::newParticleNode("fx/spark.plist");
        scene->addChild(node);
        std::vector<Point> points;
        for (int i = 0; i < 8; ++i) {
            director.step();
            for (const DrawCommand& command : capture.recorder().commands())
                points.insert(points.end(), command.points.begin(), command.points.end());
        }
        // The node goes away so that a second call captures its own spark and nothing left from
        // this one.
        node->removeFromParentAndCleanup(true);
        return points;
    }

    HeadlessDirector director;
    FrameCapture capture;
    TempResourceRoots roots;
    SeededRandomSource random{3};
    Scene* scene = director.runScene();
};
} // namespace

TEST_F(TQParticleNodeTest, NoFileGivesAnEmptyNodeAndAnUnreadableOneNoNode)
{
    TQParticleNode* empty = TQParticleNode::newParticleNode(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // This file exists and holds a dictionary, but with a duration as its one key. It must end
    // like the missing file below: null, not a node without children.
    roots.writeResource("fx/bad.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>");
    EXPECT_EQ(TQParticleNode::newParticleNode("fx/bad.plist"), nullptr);
    EXPECT_EQ(TQParticleNode::newParticleNode("fx/missing.plist"), nullptr);
}

TEST_F(TQParticleNodeTest, AFinishedBurstLeavesTheNodeEmptyButInPlace)
{
    TQParticleNode* node = TQParticleNode::newParticleNode("fx/spark.plist");
    scene->addChild(node);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    auto* system = dynamic_cast<ParticleSystem*>(node->getChildren()->objectAtIndex(0));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPosition(), Point());
    // The system takes itself out when it finishes. That is how the child count falls to 0 below
    // while the node stays in the scene.
    EXPECT_TRUE(system->isAutoRemoveOnFinish());
    director.step(17); // 0.2833 s
    EXPECT_EQ(node->getChildrenCount(), 1u);
    // With the 17 frames before, this makes 19 frames of 1/60 s, about 0.317 s, so the 0.3 s mark
    // is crossed.
    director.step(2); // 0.3 s: duration and lifespan have passed
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(node->getParent(), scene);
}

TEST_F(TQParticleNodeTest, TheSameSeedDrawsTheSamePoints)
{
    const std::vector<Point> first = sparkPoints();
    // Two empty lists would also compare equal, so the first run must have drawn something.
    EXPECT_FALSE(first.empty());
    // The first run has used up numbers from the source. Seeding it again with the fixture's own 3
    // starts the sequence over.
    random.seed(3);
    EXPECT_EQ(sparkPoints(), first);
}

TEST_F(TQParticleNodeTest, ItIsOnlyATQNodeAndKeepsNoEndHandler)
{
    TQParticleNode* node = TQParticleNode::newParticleNode(nullptr);
    EXPECT_EQ(node->getRuntimeClass(), &TQNode::classTQNode);
    EXPECT_TRUE(node->isKindOfClass(&TQNode::classTQNode));
    for (const TQRuntimeClass* other : {&TQSpine::classTQSpine, &TQArmature::classTQArmature,
                                        &TQScissorNode::classTQScissorNode, &TQVideoNode::classTQVideoNode})
        EXPECT_FALSE(node->isKindOfClass(other)) << other->m_name;
    RecordingScriptEngine scripts;
    const int handler = scripts.newHandler();
    // The handler is let go within this call, although no burst was played.
    node->luaPlayEnd(handler);
    EXPECT_FALSE(scripts.isLive(handler));
}
