// The parallax map on the 667-point window: its bounds and map-end handler, the layers' speeds, drags, and the
// inertia after a release either way.
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQDiffSpeedMap.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The tests use a map 2000 points wide on a 667-point window. A call to setOffset takes a step,
// not a position, and getOffset returns the clamped sum, which stays between 667 - 2000 = -1333
// and 0. The middle layer follows that offset one to one, the front layer at 1.5 times and the
// back layer at half of it. A drag feeds the finger's steps into the map, and a release goes on
// with shrinking steps, one a frame, until the coast dies out or a new press stops it.
constexpr int kTag = 12;

struct TQDiffSpeedMapTest : ::testing::Test {
    void SetUp() override
    {
        scene = director.runScene();
        map = TQDiffSpeedMap::diffSeepMap();
        map->setMaxWidth(2000);
        map->setTag(kTag);
        map->luaSetOnMapEnd(mapEnd);
        scene->addChild(map);
        director.step();
    }

    SceneNode* layer(int tag) const { return map->getChildByTag(tag); }
    // The x of the front, middle and back layers.
    std::vector<float> layerXs() const
    {
        return {layer(1)->getPosition().x, layer(2)->getPosition().x, layer(3)->getPosition().x};
    }
    int mapEnds() const { return engine.countCalls("callHandlerWithInt(" + std::to_string(mapEnd) + ","); }

    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    int mapEnd = engine.newHandler();
    Scene* scene = nullptr;
    TQDiffSpeedMap* map = nullptr;
};

TEST_F(TQDiffSpeedMapTest, ThreeLayersBackToFrontWithTheBackOneRaisedAndNoRecordOfItsOwn)
{
    // The child list is the drawing order, so the back layer, tag 3, comes first and the front
    // layer, tag 1, last.
    ASSERT_EQ(3u, map->getChildrenCount());
    EXPECT_EQ(3, map->getChildren()->objectAtIndex(0)->getTag());
    EXPECT_EQ(2, map->getChildren()->objectAtIndex(1)->getTag());
    EXPECT_EQ(1, map->getChildren()->objectAtIndex(2)->getTag());
    EXPECT_EQ(map->getMidNode(), layer(2));
    EXPECT_EQ(0, layer(3)->getPosition().x);
    EXPECT_FLOAT_EQ(170.0f * 750 / 640, layer(3)->getPosition().y);
    EXPECT_EQ(&TQNode::classTQNode, map->getRuntimeClass());
    EXPECT_FLOAT_EQ(1.5f, map->getSpeedF());
    EXPECT_FLOAT_EQ(0.5f, map->getSpeedB());

    TQNode* front = TQNode::node();
    TQNode* middle = TQNode::node();
    TQNode* back = TQNode::node();
    map->addFNode(front);
    map->addMNode(middle);
    map->addBNode(back);
    EXPECT_EQ(layer(1), front->getParent());
    EXPECT_EQ(layer(2), middle->getParent());
    EXPECT_EQ(layer(3), back->getParent());
}

TEST_F(TQDiffSpeedMapTest, AStepMovesTheLayersAtTheirSpeedsBetweenTheStartAndTheRightEnd)
{
    map->setOffset(-100);
    EXPECT_FLOAT_EQ(-100, map->getOffset());
    const std::vector<float> before = layerXs();
    map->setOffset(10);
    const std::vector<float> after = layerXs();
    EXPECT_FLOAT_EQ(10, after[1] - before[1]);
    EXPECT_FLOAT_EQ(15, after[0] - before[0]);
    EXPECT_FLOAT_EQ(5, after[2] - before[2]);
    EXPECT_FLOAT_EQ(-90, map->getOffset());
    EXPECT_FALSE(map->getIsMapEnd());

    // Past the start: back to 0 and no further.
    map->setOffset(500);
    EXPECT_FLOAT_EQ(0, map->getOffset());
    EXPECT_FLOAT_EQ(0, layer(2)->getPosition().x);
    EXPECT_EQ(0, mapEnds());

    // Past the right end: its end stops at the window's right edge, 667 - 2000.
    map->setOffset(-1500);
    EXPECT_FLOAT_EQ(-1333, map->getOffset());
    EXPECT_FLOAT_EQ(-1333, layer(2)->getPosition().x);
    // The front layer runs on to -1999.5, since its speed applies to the whole clamped offset.
    EXPECT_FLOAT_EQ(-1333 * 1.5f, layer(1)->getPosition().x);
    EXPECT_EQ(1, mapEnds());
    EXPECT_TRUE(map->getIsMapEnd());
    // Each move that reaches the end reports it.
    map->setOffset(-1);
    EXPECT_FLOAT_EQ(-1333, map->getOffset());
    EXPECT_EQ(2, mapEnds());
}

TEST_F(TQDiffSpeedMapTest, ADragMovesTheMapWithTheFingerExceptPastTheStart)
{
    finger.press(300, 100);
    finger.move(350, 100);
    EXPECT_EQ((std::vector<float>{0, 0, 0}), layerXs());
    // The step is taken from the last finger point, not from the press: 250 - 350 is -100, and the
    // 50 points refused at the start are not owed back.
    finger.move(250, 100);
    EXPECT_FLOAT_EQ(-100, map->getOffset());
    EXPECT_FLOAT_EQ(-100, layer(2)->getPosition().x);
    finger.lift(250, 100);
}

TEST_F(TQDiffSpeedMapTest, AReleaseCoastsByFiveStepsFallingBy093WhicheverWayTheMapMoved)
{
    struct Case {
        float lastStep;
        float coast;
    };
    for (const Case& c : {Case{5, 15.7f}, Case{-5, -15.7f}}) {
        SCOPED_TRACE(c.lastStep);
        // Back to 0 whatever the last case's coast left, then to -500, far enough from both ends
        // that no clamp can cut the coast short.
        map->setOffset(-map->getOffset());
        map->setOffset(-500);
        finger.press(300, 100);
        finger.move(300 + c.lastStep, 100);
        const float released = map->getOffset();
        // Ended through the director so that the loop below runs and measures the coasting frames
        // itself.
        director.touchEnded(WorldTouch::screen(300 + c.lastStep, 100));
        std::vector<float> steps;
        float previous = released;
        for (int frame = 0; frame < 10; ++frame) {
            director.step();
            if (map->getOffset() != previous)
                steps.push_back(map->getOffset() - previous);
            previous = map->getOffset();
        }
        ASSERT_EQ(5u, steps.size());
        const float sign = c.lastStep > 0 ? 1.0f : -1.0f;
        // Each step is 0.93 shorter than the one before; the five add up to 15.7, and the sixth,
        // 0.35, is not taken.
        const float expected[] = {5, 4.07f, 3.14f, 2.21f, 1.28f};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(sign * expected[i], steps[i], 1e-4) << i;
        EXPECT_NEAR(c.coast, map->getOffset() - released, 1e-4);
    }
}

TEST_F(TQDiffSpeedMapTest, APressDuringInertiaStopsItAtTheNextFrame)
{
    map->setOffset(-500);
    finger.press(300, 100);
    finger.move(250, 100);
    finger.lift(250, 100);
    director.step(2);
    const float coasting = map->getOffset();
    finger.press(300, 100);
    EXPECT_FLOAT_EQ(coasting, map->getOffset());
    // Ten further frames with the finger down show that the rest of the coast was dropped, not
    // just held for a frame.
    director.step(10);
    EXPECT_FLOAT_EQ(coasting, map->getOffset());
}

TEST_F(TQDiffSpeedMapTest, AMapScaledToNothingStaysWhereItIs)
{
    map->setScale(0);
    map->setOffset(-100);
    // The exact comparison also fails on a NaN or an infinity, which a division by the zero scale
    // would produce.
    EXPECT_EQ(0, map->getOffset());
    EXPECT_EQ((std::vector<float>{0, 0, 0}), layerXs());
}

} // namespace
