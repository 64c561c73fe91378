// The map character's animations: the group tick and its events, the layers and their frame rectangle, the
// drawing in a map and in its host node, copies, and the role's lifetime on the scheduler.
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "RoleFixtures.h"
#include "TQNode.h"
#include "TQRoleNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace TQEngine;

namespace {

// Counts the code-side display events and how many script calls had been made when each came.
class DisplayTarget : public EngineObject {
public:
    // Holds the recorder by reference, so the recorder must outlive this target. Each onBegin
    // stores the number of script calls made so far, which later shows whether the code side or
    // the script side was told first in a tick.
    explicit DisplayTarget(const RecordingScriptEngine& script) : m_script(script) {}
    void onBegin(TQRole*) { begins.push_back(static_cast<int>(m_script.calls().size())); }
    void onEnd(TQRole*) { ++ends; }
    std::vector<int> begins;
    int ends = 0;

private:
    const RecordingScriptEngine& m_script;
};

// Builds the text the recording script engine keeps for one handler call, such as
// "callHandlerWithInt(3,7)" for handler 3 and tag 7. The tests compare whole strings, so this must
// match the recorder's format exactly.
std::string call(int handler, int tag) { return "callHandlerWithInt(" + std::to_string(handler) + "," + std::to_string(tag) + ")"; }

// A started role in group mode with the layer, its display handlers set, held by the test.
struct GroupRole {
    // Only configures the role. The tests call startup() themselves, so a frame rate or the hold
    // mode can be set before the first tick. The extra retain keeps the role alive across director
    // steps, and tag 7 is the number that begins() and ends() look for in the recorded calls.
    GroupRole(RoleStage& stage, int group, unsigned int animation) : stage(stage)
    {
        role = TQRole::role();
        role->retain();
        role->setTag(7);
        begin = stage.script.newHandler();
        end = stage.script.newHandler();
        role->luaSetSelectorOnDisplayBegin(begin);
        role->luaSetSelectorOnDisplayEnd(end);
        role->setAnimationForDisplay(1, group, animation);
        role->setDisplayUseAnimationGroup(true);
    }
    ~GroupRole()
    {
        // cleanup() has to come before release(): a started role is also held by the scheduler
        // through its group tick, so a release alone would leave it alive and still ticking. A
        // test may already have called cleanup() itself, so this can be the second call.
        role->cleanup();
        role->release();
    }
    // Counts the begin calls recorded since the stage was made, not since the last query, so the
    // tests compare running totals.
    int begins() const { return stage.script.countCalls(call(begin, 7)); }
    int ends() const { return stage.script.countCalls(call(end, 7)); }

    // A reference, so the stage must be declared before the GroupRole and thus be destroyed after
    // it.
    RoleStage& stage;
    TQRole* role;
    int begin;
    int end;
};

} // namespace

// Runs one four-frame layer past the end of its cycle, once wrapping and once holding the last
// frame, with script handlers and code-side selectors both listening. The totals must agree
// between the two sides, and only the frame index may differ between the two cases.
TEST(TQRole, BeginFiresEveryTickAndEndEveryTickOnceACycleHasPlayed)
{
    const struct {
        bool hold;
        unsigned int index;
    } cases[] = {{false, 1}, {true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hold ? "holding the last frame" : "wrapping");
        RoleStage stage;
        GroupRole group(stage, 1, 1);
        DisplayTarget target(stage.script);
        group.role->setSelectorOnDisplayBegin(&target, roleCallbackSelector(&DisplayTarget::onBegin));
        group.role->setSelectorOnDisplayEnd(&target, roleCallbackSelector(&DisplayTarget::onEnd));
        // Four frames of 0.1 s: a cycle is 24 ticks.
        group.role->setDisplayFps(10);
        if (c.hold)
            group.role->setDisplayLastFrameOnCompleted();
        group.role->startup();
        // One tick short of the cycle: 23/60 s is 0.383 s, which is frame 3 with no end event yet.
        stage.director.step(23);
        EXPECT_EQ(group.begins(), 23);
        EXPECT_EQ(group.ends(), 0);
        EXPECT_EQ(group.role->getCurrentFrameIndex(), 3u);
        stage.director.step(7);
        const int ends = group.ends();
        // The 24th tick lands on 0.4 s, where float rounding decides whether the cycle already
        // counts as played. Ends from tick 24 to 30 make 7, from tick 25 they make 6, so both are
        // accepted and the later check builds on the number actually seen.
        EXPECT_TRUE(ends == 6 || ends == 7) << ends << " ends from the 24th or 25th tick";
        stage.director.step(5);
        EXPECT_EQ(group.begins(), 35);
        EXPECT_EQ(group.ends(), ends + 5) << "on every tick";
        // 35 ticks are 0.583 s, so five whole frames have passed: 5 modulo 4 is frame 1 when
        // wrapping, while holding stays on frame 3.
        EXPECT_EQ(group.role->getCurrentFrameIndex(), c.index) << "0.583 s into four frames of 0.1 s";
        EXPECT_EQ(stage.script.calls().back(), call(group.end, 7)) << "begin, then end, in one tick";
        ASSERT_EQ(target.begins.size(), 35u);
        // Zero script calls had been recorded when the first code-side begin came, so the selector
        // runs before the script handler within the tick.
        EXPECT_EQ(target.begins[0], 0) << "the code side first";
        EXPECT_EQ(target.ends, group.ends());
    }
}

// The layer's animation keeps its full 260 frames, but the role reports 260 modulo 256, which is
// 4, and the cycle length and the wrap follow that smaller number.
TEST(TQRole, AFirstLayerOf260FramesCountsFourAndWrapsEveryFourFrames)
{
    RoleStage stage;
    GroupRole group(stage, kLongGroup, 1);
    ASSERT_NE(group.role->getAnimationWithLayerId(1), nullptr);
    EXPECT_EQ(group.role->getAnimationWithLayerId(1)->getFramesCount(), 260u);
    EXPECT_EQ(group.role->getFramesCount(), 4u);
    EXPECT_EQ(group.role->aniGroupLayerCount(), 1u);
    group.role->setDisplayFps(30);
    group.role->startup();
    // Two ticks a frame.
    const struct {
        // The ticks are added to those of the earlier rows, giving totals of 3, 7, 9 and 11. Odd
        // totals fall in the middle of a two-tick frame, away from rounding at its edges: 9 ticks
        // are 4.5 frames, which wraps to index 0 after a full cycle.
        int ticks;
        unsigned int index;
        bool ended;
    } steps[] = {{3, 1, false}, {4, 3, false}, {2, 0, true}, {2, 1, true}};
    for (const auto& s : steps) {
        stage.director.step(s.ticks);
        EXPECT_EQ(group.role->getCurrentFrameIndex(), s.index);
        EXPECT_EQ(group.ends() > 0, s.ended) << "a cycle is four frames, not 260";
    }
    // The layer is still set, but with group mode off the role reports neither its frames nor its
    // layer count.
    group.role->setDisplayUseAnimationGroup(false);
    EXPECT_EQ(group.role->getFramesCount(), 0u);
    EXPECT_EQ(group.role->aniGroupLayerCount(), 0u);
}

// Ticks that pass during the pause are not made up afterwards: 5 begins before it and 2 after it
// give 7, although the director has stepped 27 times.
TEST(TQRole, PauseStopsTheEventsAndResumeRestartsThem)
{
    RoleStage stage;
    GroupRole group(stage, 1, 1);
    group.role->setDisplayFps(10);
    group.role->startup();
    stage.director.step(5);
    group.role->pause();
    const unsigned int index = group.role->getCurrentFrameIndex();
    stage.director.step(20);
    EXPECT_EQ(group.begins(), 5);
    EXPECT_EQ(group.role->getCurrentFrameIndex(), index);
    group.role->resume();
    stage.director.step(2);
    EXPECT_EQ(group.begins(), 7);
}

// The mode is already on when it is set again, so the reset comes from the call itself and not
// from a change of value. Without it the 31st tick would be at 0.517 s, giving frame 1 and another
// end event.
TEST(TQRole, SettingTheGroupModeStartsThePlayTimeOver)
{
    RoleStage stage;
    GroupRole group(stage, 1, 1);
    group.role->setDisplayFps(10);
    group.role->startup();
    stage.director.step(30);
    const int ends = group.ends();
    ASSERT_GT(ends, 0);
    group.role->setDisplayUseAnimationGroup(true);
    stage.director.step();
    EXPECT_EQ(group.ends(), ends) << "the cycle starts again";
    EXPECT_EQ(group.role->getCurrentFrameIndex(), 0u);
}

// The begin event does not depend on the rate and comes on each of the 30 ticks. The end event and
// the frame index do depend on it. With a rate of zero no cycle ever completes, so the hold mode
// has nothing to hold and the index stays 0.
TEST(TQRole, ARateOfZeroOrBelowHoldsTheFirstFrameCleanly)
{
    const struct {
        float fps;
        bool hold;
        int ends;
        unsigned int index;
    } cases[] = {
        {0, false, 0, 0},
        {0, true, 0, 0},
        // A negative duration: every play time counts as a played cycle.
        {-5, false, 30, 0},
        {-5, true, 30, 3},
        {std::numeric_limits<float>::quiet_NaN(), false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << (c.hold ? ", holding" : ""));
        RoleStage stage;
        GroupRole group(stage, 1, 1);
        group.role->setDisplayFps(c.fps);
        if (c.hold)
            group.role->setDisplayLastFrameOnCompleted();
        group.role->startup();
        stage.director.step(30);
        EXPECT_EQ(group.begins(), 30);
        EXPECT_EQ(group.ends(), c.ends);
        EXPECT_EQ(group.role->getCurrentFrameIndex(), c.index);
    }
}

// The default rate is observable only through the frame duration, so the tick count is chosen to
// tell 0.033 s from 1/30 s: the indices would be 51 modulo 4, which is 3, against 50 modulo 4,
// which is 2.
TEST(TQRole, StartsWithItsDefaults)
{
    RoleStage stage;
    GroupRole group(stage, 1, 1);
    EXPECT_EQ(group.role->getDisplayFps(), 30.0f);
    EXPECT_EQ(group.role->getColor(), Color4B(255, 255, 255, 255));
    EXPECT_FALSE(group.role->getTransMirror());
    EXPECT_TRUE(group.role->getIsVisibled());
    group.role->startup();
    // 101 ticks: 1.683 s is frame 51 at 0.033 s a frame (it would be 50 at 1/30 s).
    stage.director.step(101);
    EXPECT_EQ(group.role->getCurrentFrameIndex(), 51u % 4);
}

// Works the union out in points with y growing downwards. At scale 1 the foot-anchored frame
// covers y 18 to 50 and the centred one y 46 to 54, so the union is 36 high. At scale 2 the same
// pictures measure half as many points, 32x16 and 4x4, which gives y 34 to 52 and a height of 18.
TEST(TQRole, TheGroupFrameRectangleIsTheUnionOfTheLayers)
{
    const struct {
        float contentScale;
        Rect frame;
    } cases[] = {
        // The 64x32 frame standing on its foot at (100, 50) and the 8x8 one centred there.
        {1, Rect(68, 18, 64, 36)},
        {2, Rect(84, 34, 32, 18)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentScale);
        RoleStage stage(c.contentScale);
        TQRole* role = TQRole::role();
        role->setDisplayUseAnimationGroup(true);
        // Layer 3 is set before layer 1 on purpose: the "first layer" in the checks below is the
        // one with the lowest id, not the one set first.
        role->setAnimationForDisplay(3, 2, 1, EnumFrameAnchorCenter);
        role->setAnimationForDisplay(1, 1, 1, EnumFrameAnchorFoot);
        role->setPosition(Point(100, 50));
        EXPECT_EQ(role->getFrameRect(), c.frame);
        const float s = c.contentScale;
        // The pixel rectangle scales the origin as well as the size.
        EXPECT_EQ(role->getFrameRectInPixels(),
                  Rect(c.frame.origin.x * s, c.frame.origin.y * s, c.frame.size.width * s, c.frame.size.height * s));
        EXPECT_EQ(role->getSourceFrameRect(), role->getAnimationWithLayerId(1)->getSourceFrameRect())
            << "from the first layer";
        EXPECT_EQ(role->getSourceFrameRectInPixels(), role->getAnimationWithLayerId(1)->getSourceFrameRectInPixels());
        EXPECT_EQ(role->getAnimation(), role->getAnimationWithLayerId(1));
        EXPECT_EQ(role->getTitleNode()->getContentSize(), c.frame.size) << "sized when the last layer came";
        EXPECT_EQ(role->getSortKey(), 50);
    }
}

// The sort key is y cut towards zero, so -2.5 gives -2 and not -3, and values beyond the range of
// int stop at its limits. The position itself keeps the unrounded floats.
TEST(TQRole, PositionAndSortKey)
{
    RoleStage stage;
    TQRole* role = TQRole::roleWithAnimation(AnimationStage::make(1, 1, EnumFrameAnchorFoot));
    const struct {
        Point at;
        int key;
    } cases[] = {{Point(3.7f, 41.9f), 41}, {Point(0, -2.5f), -2}, {Point(5, 1e20f), std::numeric_limits<int>::max()},
                 {Point(5, -1e20f), std::numeric_limits<int>::min()}};
    for (const auto& c : cases) {
        role->setPosition(c.at);
        EXPECT_EQ(role->getSortKey(), c.key);
        EXPECT_EQ(role->getPosition(), c.at);
        EXPECT_EQ(role->getAnimation()->getPosition(), c.at);
    }
    role->setPosition(30, 40);
    EXPECT_EQ(role->getAnimation()->getPosition(), Point(30, 40)) << "the integer form moves the animation too";
    EXPECT_EQ(role->getSortKey(), 40);
    // The 64x32 frame stands with the middle of its bottom edge on (30, 40): x is 30 - 32 = -2 and
    // y is 40 - 32 = 8.
    EXPECT_EQ(role->getFrameRect(), Rect(-2, 8, 64, 32));

    // Group mode without layers: nothing moves at all.
    role->setDisplayUseAnimationGroup(true);
    // This move is dropped altogether, so position and sort key still hold the values from the
    // integer call above.
    role->setPosition(Point(90, 90));
    EXPECT_EQ(role->getPosition(), Point(30, 40));
    EXPECT_EQ(role->getSortKey(), 40);
    EXPECT_EQ(role->getAnimation(), nullptr) << "group mode shows the layers only";
}

// Follows a layer through being set, replaced by one that cannot be made, removed and cleared. A
// failed replacement still drops the old animation, so the layer ends up empty instead of keeping
// its former picture.
TEST(TQRole, ALayerWhoseAnimationCannotBeMadeIsLeftEmpty)
{
    RoleStage stage;
    TQRole* role = TQRole::role();
    role->setDisplayUseAnimationGroup(true);
    int changes = 0;
    struct Counter : EngineObject {
        int* count;
        void onChange(TQRole*) { ++*count; }
    } counter;
    counter.count = &changes;
    role->setSelectorOnAnimationChange(&counter, roleCallbackSelector(&Counter::onChange));
    role->setAnimationForDisplay(4, 1, 1);
    role->setAnimationForDisplay(6, 2, 1);
    EXPECT_EQ(changes, 2);
    TQAnimation* replaced = role->getAnimationWithLayerId(4);
    // Replacing the layer gives up the role's hold on the old animation. This retain keeps the
    // object alive so that isStarted() can still be read afterwards.
    replaced->retain();
    role->setAnimationForDisplay(4, 1, 3); // its picture is missing
    EXPECT_EQ(role->getAnimationWithLayerId(4), nullptr);
    EXPECT_FALSE(replaced->isStarted()) << "the old one was stopped";
    replaced->release();
    // Only layer 6 is left: an empty layer is not counted.
    EXPECT_EQ(role->aniGroupLayerCount(), 1u);
    EXPECT_EQ(changes, 2) << "no change reported for an empty layer";
    // Removing an id that was never set must change nothing; the next line then takes the last
    // real layer.
    role->removeAnimationWithLayerId(99);
    role->removeAnimationWithLayerId(6);
    EXPECT_EQ(role->aniGroupLayerCount(), 0u);
    role->setAnimationForDisplay(1, 1, 1);
    role->clearAnimationGroup();
    EXPECT_EQ(role->aniGroupLayerCount(), 0u);
    EXPECT_EQ(role->getCurrentFrameIndex(), 0u);
}

// Layer 5 is added before layer 2, so the drawing order can only come from the ids. With group
// mode off, the layers stay set but are not drawn, and just the single animation and the title
// appear.
TEST(TQRole, LayersDrawInAscendingIdAndTheTitleBeforeThemOrAfterTheSingleAnimation)
{
    for (bool group : {true, false}) {
        SCOPED_TRACE(group ? "group mode" : "single animation");
        RoleStage stage;
        FrameCapture capture;
        TQRole* role = TQRole::roleWithAnimation(AnimationStage::make(2, 1));
        role->setAnimationForDisplay(5, 2, 1);
        role->setAnimationForDisplay(2, 1, 1);
        role->setDisplayUseAnimationGroup(group);
        TQNode* title = TQNode::node();
        title->setContentSize(Size(4, 4));
        // The background makes the otherwise empty title node draw a polygon, which is how the
        // loop below tells it from the textured animation frames.
        title->setBackgroundColor(Color4B(0, 255, 0, 255));
        role->getTitleNode()->addChild(title);
        TQRoleNode* node = TQRoleNode::nodeWithRole(role);
        ASSERT_NE(node, nullptr);
        stage.director.director()->getRunningScene()->addChild(node);
        stage.director.step();
        std::vector<std::string> drawn;
        for (const DrawCommand& command : capture.recorder().commands()) {
            if (command.kind == DrawCommand::Polygon)
                drawn.push_back("title");
            else if (command.kind == DrawCommand::TexturedQuad)
                drawn.push_back(command.textureSource.substr(command.textureSource.rfind('/') + 1));
        }
        EXPECT_EQ(drawn, group ? (std::vector<std::string>{"title", "strip.png", "other.png"})
                               : (std::vector<std::string>{"other.png", "title"}));
    }
}

// Map y runs downwards from the scene's top edge while the frame buffer's y runs upwards, so the
// role at map (50, 80) has its foot at screen (150, 114). Its 64x32 frame then covers x 118 to 182
// and y 114 to 146, and the probes below lie inside or just outside these edges.
TEST(TQRole, DrawsInMapCoordinatesWithItsTitleAboveIt)
{
    RoleStage stage;
    FrameCapture capture;
    TQMainScene* scene = mapScene(std::vector<std::string>(6, "......"));
    ASSERT_NE(scene, nullptr);
    scene->setPosition(Point(100, 50));
    stage.director.director()->getRunningScene()->addChild(scene);
    TQRole* role = TQRole::roleWithAnimation(AnimationStage::make(1, 1, EnumFrameAnchorFoot));
    TQNode* title = TQNode::node();
    title->setContentSize(Size(10, 6));
    title->setBackgroundColor(Color4B(0, 255, 0, 255));
    role->getTitleNode()->addChild(title);
    role->setPosition(Point(50, 80));
    scene->addElement(role);
    stage.director.step();
    // Sampled in a corner outside the scene, as the reference for pixels where nothing was drawn.
    const uint32_t clear = framePixel(2, 2);
    // The 144-point scene at (100, 50): the frame's foot 80 below its top edge, at y 50 + 144 - 80.
    EXPECT_EQ(framePixel(130, 140), 0xff0000ffu) << "the frame's top left";
    EXPECT_EQ(framePixel(170, 120), 0xff00ffffu) << "its bottom right";
    EXPECT_EQ(framePixel(130, 112), clear) << "nothing below its foot";
    // The title stands 2 points above the frame, its left edge on the frame's.
    EXPECT_EQ(framePixel(122, 151), 0x00ff00ffu);
    EXPECT_EQ(framePixel(116, 151), clear);

    // The colour changes while the role is about to be hidden, so the tint must survive a step
    // without drawing. Magenta times blue leaves blue, which is why the bottom right corner is
    // probed afterwards; the red corner would turn black.
    role->setColor(Color4B(0, 0, 255, 255));
    role->setIsVisibled(false);
    stage.director.step();
    EXPECT_EQ(framePixel(130, 140), clear) << "an invisible role is not drawn";
    role->setIsVisibled(true);
    stage.director.step();
    EXPECT_EQ(framePixel(170, 120), 0x0000ffffu) << "tinted at the next draw";
}

// Separates what a copy shares from what it owns. The title node is the same object in both, the
// single animation and the layers are new objects with the same ids, and the display rate is not
// taken over.
TEST(TQRole, ACopySharesTheTitleNodeAndStandsWhereTheRoleStands)
{
    RoleStage stage;
    TQRole* role = TQRole::roleWithAnimation(AnimationStage::make(1, 1, EnumFrameAnchorFoot));
    role->setAnimationForDisplay(2, 2, 1);
    role->setAnimationForDisplay(1, 1, 2);
    role->setPosition(Point(40, 60));
    role->setTag(5);
    role->setColor(Color4B(1, 2, 3, 4));
    role->setTransMirror(true);
    role->setMoveInterval(9);
    role->luaSetSelectorOnMove(stage.script.newHandler());
    role->setDisplayFps(12);

    CopyZone zone;
    auto* copy = static_cast<TQRole*>(role->copyWithZone(&zone));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTitleNode(), role->getTitleNode());
    EXPECT_EQ(copy->getPosition(), Point(40, 60));
    EXPECT_EQ(copy->getTag(), 5);
    EXPECT_EQ(copy->getAnimation()->getPosition(), Point(40, 60));
    EXPECT_NE(copy->getAnimation(), role->getAnimation());
    for (int id : {1, 2}) {
        ASSERT_NE(copy->getAnimationWithLayerId(id), nullptr);
        EXPECT_NE(copy->getAnimationWithLayerId(id), role->getAnimationWithLayerId(id));
        // The copied layers are running already, although startup() was called on neither role.
        EXPECT_TRUE(copy->getAnimationWithLayerId(id)->isStarted());
        EXPECT_EQ(copy->getAnimationWithLayerId(id)->getAnimationId(), role->getAnimationWithLayerId(id)->getAnimationId());
    }
    EXPECT_EQ(copy->getFrameRect(), role->getFrameRect());
    EXPECT_EQ(copy->getColor(), Color4B(1, 2, 3, 4));
    EXPECT_TRUE(copy->getTransMirror());
    EXPECT_EQ(copy->getMoveInterval(), 9);
    EXPECT_EQ(copy->getDisplayFps(), 30.0f) << "the frame rate stays behind";

    // Into a role given by the zone: its own layers give way to the copied ones.
    TQRole* into = TQRole::role();
    into->setAnimationForDisplay(7, 2, 1);
    zone.object = into;
    EXPECT_EQ(role->copyWithZone(&zone), into);
    EXPECT_EQ(into->getAnimationWithLayerId(7), nullptr);
    EXPECT_NE(into->getAnimationWithLayerId(1), nullptr);
    EXPECT_EQ(into->getTitleNode(), role->getTitleNode());
    // One hold each by the role, the first copy and the zone's role.
    EXPECT_EQ(role->getTitleNode()->retainCount(), 3u);
}

// The node takes its size from the animation and puts the role where the anchor needs it so that
// the frame fills the node: a foot anchor goes to the middle of the bottom edge, (32, 32) for
// 64x32, and a centre anchor to (32, 16).
TEST(TQRoleNode, PlacesItsRoleFromTheAnimationsFrameAndFollowsAChange)
{
    const struct {
        EnumFrameAnchor anchor;
        unsigned int id;
        Size size;
        Point at;
    } cases[] = {
        {EnumFrameAnchorFoot, 1, Size(64, 32), Point(32, 32)},
        {EnumFrameAnchorCenter, 1, Size(64, 32), Point(32, 16)},
        // The source box when the frame rectangle is not in use: 100x60, the frame 5 points up in it.
        {EnumFrameAnchorCenter, 2, Size(100, 60), Point(50, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.id << ", anchor " << c.anchor);
        RoleStage stage;
        FrameCapture capture;
        TQRole* role = TQRole::roleWithAnimation(AnimationStage::make(1, c.id, c.anchor));
        TQRoleNode* node = TQRoleNode::nodeWithRole(role);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getRole(), role);
        EXPECT_TRUE(role->isStarted());
        EXPECT_EQ(node->getContentSize(), c.size);
        EXPECT_EQ(role->getPosition(), c.at);
        // An outside call cannot resize the node; the size comes back unchanged.
        node->setContentSize(Size(3, 3));
        EXPECT_EQ(node->getContentSize(), c.size) << "the size follows the animation only";
        // Pixels are probed only for animation 1, whose frame fills the node. The node covers x
        // 200 to 264 and y 100 to 132, so the two probes fall in opposite quarters.
        if (c.id == 1) {
            node->setPosition(200, 100);
            stage.director.director()->getRunningScene()->addChild(node);
            stage.director.step();
            // The frame fills the node: its top left red, its bottom right magenta.
            EXPECT_EQ(framePixel(216, 124), 0xff0000ffu);
            EXPECT_EQ(framePixel(248, 108), 0xff00ffffu);
        }
        // Changing the role's animation later resizes the node and moves the role at once, without
        // a director step: the 8x8 frame on its foot stands at (4, 8).
        role->setAnimation(AnimationStage::make(2, 1, EnumFrameAnchorFoot));
        EXPECT_EQ(node->getContentSize(), Size(8, 8));
        EXPECT_EQ(role->getPosition(), Point(4, 8));
    }
}

// Replacing a role stops both the role and its animation, and also cuts the node's link to its
// animation changes.
TEST(TQRoleNode, ANewRoleReplacesTheOldOneWhichIsCleanedUp)
{
    RoleStage stage;
    TQRole* first = TQRole::roleWithAnimation(AnimationStage::make(1, 1));
    TQRoleNode* node = TQRoleNode::nodeWithRole(first);
    ASSERT_NE(node, nullptr);
    TQRole* second = TQRole::roleWithAnimation(AnimationStage::make(2, 1));
    node->setRole(second);
    EXPECT_FALSE(first->isStarted());
    EXPECT_FALSE(first->getAnimation()->isStarted());
    // The 64x32 animation would resize the node if the link were still there; the node must keep
    // the 8x8 of the second role.
    first->setAnimation(AnimationStage::make(1, 1));
    EXPECT_EQ(node->getContentSize(), Size(8, 8)) << "the old role no longer moves the node";
    node->setRole(nullptr);
    EXPECT_EQ(node->getRole(), nullptr);
    EXPECT_FALSE(second->isStarted());
}

// Covers three owners of a started role: the test itself, a host node, and the scheduler alone.
// Each part steps the director after the release point, so that a leftover tick or hold would
// show.
TEST(TQRole, AfterCleanupNoEventFiresAndALetGoRoleIsFreed)
{
    RoleStage stage;
    // The counter is static and shared by the whole test process, so it is reset before it is
    // compared.
    CountingRole::destroyed() = 0;
    {
        GroupRole group(stage, 1, 1);
        group.role->setDisplayFps(10);
        group.role->startup();
        stage.director.step(30);
        group.role->cleanup();
        const size_t calls = stage.script.calls().size();
        stage.director.step(10);
        EXPECT_EQ(stage.script.calls().size(), calls);
        // The one remaining hold is the fixture's own retain, which its destructor gives back.
        EXPECT_EQ(group.role->retainCount(), 1u) << "the scheduler holds it no more";
    }

    // A role held only by its host node goes with the node.
    CountingRole* role = CountingRole::create();
    role->setAnimationForDisplay(1, 1, 1);
    role->setDisplayUseAnimationGroup(true);
    role->luaSetSelectorOnDisplayBegin(stage.script.newHandler());
    TQRoleNode* node = TQRoleNode::nodeWithRole(role);
    Scene* scene = stage.director.director()->getRunningScene();
    scene->addChild(node);
    stage.director.step(3);
    node->removeFromParentAndCleanup(true);
    // Further steps show that nothing ticks the role once the node has gone, and give pending
    // autoreleases time to be carried out.
    stage.director.step(2);
    EXPECT_EQ(CountingRole::destroyed(), 1);

    // And one that only the scheduler held once started.
    CountingRole* alone = new CountingRole();
    alone->startup();
    // Gives up the creating reference. From here the pointer is valid only because the scheduler
    // holds the role.
    alone->release();
    stage.director.step(2);
    EXPECT_EQ(CountingRole::destroyed(), 1) << "held by its group tick";
    // Drops the scheduler's hold, which is the last one, so the role is destroyed within this call
    // and must not be touched afterwards.
    alone->cleanup();
    EXPECT_EQ(CountingRole::destroyed(), 2);
}
