// Frame animations: placement by anchor at both content scales, the source box, the clock on the Scheduler's
// tick with its completion call, frame indexes, copies and what drawEx puts where.
#include "AnimationStage.h"
#include "FrameCapture.h"
#include "FrameProbe.h"
#include "Scheduler.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <array>

namespace {
// Derives from EngineObject so that it can be the target of a completion selector.
class CompletionCounter : public EngineObject {
public:
    void onComplete(EngineObject* animation)
    {
        ++calls;
        // Kept only to be compared with the animation, without taking a reference to it.
        last = animation;
    }
    int calls = 0;
    EngineObject* last = nullptr;
};

// Animation id of group 1, held by the stage and reporting its completion to the counter.
TQAnimation* counted(AnimationStage& stage, unsigned int id, CompletionCounter& counter)
{
    TQAnimation* animation = stage.held(1, id);
    // If the stage could not make the animation, null goes back to the caller, whose ASSERT_NE
    // ends the test there.
    if (animation)
        animation->setSelectorOnComplete(&counter, objectCallbackSelector(&CompletionCounter::onComplete));
    return animation;
}

void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

// The colours at the centres of the four quadrants (top left, top right, bottom left, bottom right) of a
// rectangle given in window pixels, y downwards.
std::array<uint32_t, 4> quadrants(const Rect& pixels)
{
    // framePixel counts rows from the bottom, so y has to be turned round: in a window 375 pixels
    // high, y 92 from the top is read at 375 - 92 = 283.
    const float windowHeight = Director::sharedDirector()->getWinSizeInPixels().height;
    // The samples lie at a quarter and three quarters of each side, away from the edges. Rect(68,
    // 84, 64, 32) is read at x 84 and 116 and at y 92 and 108.
    const float xs[2] = {pixels.origin.x + pixels.size.width / 4, pixels.origin.x + pixels.size.width * 3 / 4};
    const float ys[2] = {pixels.origin.y + pixels.size.height / 4, pixels.origin.y + pixels.size.height * 3 / 4};
    std::array<uint32_t, 4> seen{};
    for (int i = 0; i < 4; ++i)
        seen[static_cast<size_t>(i)] = framePixel(static_cast<int>(xs[i % 2]), static_cast<int>(windowHeight - ys[i / 2]));
    return seen;
}

// Colours are written as 0xRRGGBBAA, all of them opaque.
const uint32_t kRed = 0xff0000ffu, kGreen = 0x00ff00ffu, kWhite = 0xffffffffu, kCyan = 0x00ffffffu,
               kMagenta = 0xff00ffffu;
} // namespace

TEST(TQAnimation, TheFrameStandsOnThePositionByItsAnchorInPointsAtEitherContentScale)
{
    // The centre anchor takes off half the size: 100 - 32 = 68 and 50 - 16 = 34. The foot anchor
    // puts the bottom edge on the position, so y is 50 - 32 = 18. At content scale 2 the same
    // pixels measure 32 by 16 points, giving 84 with 42 or 34.
    struct Case {
        float contentScale;
        EnumFrameAnchor anchor;
        Rect expected;
    };
    // A 64x32-pixel frame at (100, 50), y downwards.
    const Case cases[] = {
        {1, EnumFrameAnchorCenter, Rect(68, 34, 64, 32)},
        {1, EnumFrameAnchorFoot, Rect(68, 18, 64, 32)},
        {2, EnumFrameAnchorCenter, Rect(84, 42, 32, 16)},
        {2, EnumFrameAnchorFoot, Rect(84, 34, 32, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "content scale " << c.contentScale << ", anchor " << c.anchor);
        AnimationStage stage(c.contentScale);
        TQAnimation* animation = AnimationStage::make(1, 1, c.anchor);
        ASSERT_NE(animation, nullptr);
        animation->setPosition(Point(100, 50));
        animation->setScale(Point(3, 3)); // the rectangles are unscaled
        EXPECT_TRUE(animation->getUseFrameRect());
        expectRect(animation->getFrameRect(), c.expected);
        expectRect(animation->getSourceFrameRect(), c.expected);
        // Pixels are points times the content scale. (84, 42, 32, 16) at scale 2 becomes (168, 84,
        // 64, 32), so the frame covers 64 by 32 pixels at either scale.
        const float s = c.contentScale;
        expectRect(animation->getFrameRectInPixels(),
                   Rect(c.expected.origin.x * s, c.expected.origin.y * s, c.expected.size.width * s,
                        c.expected.size.height * s));
        expectRect(animation->getSourceFrameRectInPixels(), animation->getFrameRectInPixels());
    }
}

TEST(TQAnimation, WithoutTheFrameRectangleTheSourceBoxStandsOnThePositionAndTheFrameSitsAtItsOffset)
{
    AnimationStage stage;
    TQAnimation* animation = AnimationStage::make(1, 2);
    ASSERT_NE(animation, nullptr);
    animation->setPosition(Point(100, 100));
    EXPECT_FALSE(animation->getUseFrameRect());
    // The 100 by 60 source box is centred on the position: 100 - 50 = 50 and 100 - 30 = 70. The
    // frame's centre is then (110, 105), which puts its corner at 110 - 32 = 78 and 105 - 16 = 89.
    expectRect(animation->getSourceFrameRect(), Rect(50, 70, 100, 60));
    // Offset (10, -5), y upwards: the frame's centre is 10 right of and 5 below the box's.
    expectRect(animation->getFrameRect(), Rect(78, 89, 64, 32));
    // Mirroring turns the x offset round about the position: the centre moves from 110 to 90, so
    // the left edge is 90 - 32 = 58. The y offset and the source box stay as they are.
    animation->setTransMirror(true);
    expectRect(animation->getFrameRect(), Rect(58, 89, 64, 32));
    expectRect(animation->getSourceFrameRect(), Rect(50, 70, 100, 60));
}

TEST(TQAnimation, TheCompletionSelectorFiresOnceAfterTheLastFrameAlsoAtAFasterTimeScale)
{
    // Four frames of 0.1 s: 24 ticks of 1/60 s, 12 at time scale 2.
    struct Case {
        float timeScale;
        int ticks;
    };
    for (const Case& c : {Case{1, 24}, Case{2, 12}}) {
        SCOPED_TRACE(c.timeScale);
        AnimationStage stage;
        // The time scale belongs to the shared scheduler and not to the animation, so each case
        // sets its own before it starts.
        Scheduler::sharedScheduler()->setTimeScale(c.timeScale);
        CompletionCounter counter;
        TQAnimation* animation = counted(stage, 1, counter);
        ASSERT_NE(animation, nullptr);
        animation->startup();
        // One tick short of the end, the clock stands at 23/60 s, or at 22/60 s with time scale 2.
        // Both lie between 0.3 and 0.4 s, so the last frame shows and nothing has been called.
        stage.director.step(c.ticks - 1);
        EXPECT_EQ(animation->getCurrentFrameIndex(), 3u);
        EXPECT_EQ(counter.calls, 0);
        stage.director.step();
        EXPECT_EQ(counter.calls, 1);
        EXPECT_EQ(counter.last, animation);
        // It loops on without calling again.
        EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
        // Three more full rounds, each of which would add a call if the selector fired on every
        // loop.
        stage.director.step(c.ticks * 3);
        EXPECT_EQ(counter.calls, 1);
        EXPECT_TRUE(animation->isStarted());
        animation->cleanup();
    }
}

TEST(TQAnimation, RemoveOnCompleteStopsOnTheLastFrame)
{
    AnimationStage stage;
    CompletionCounter counter;
    TQAnimation* animation = counted(stage, 1, counter);
    ASSERT_NE(animation, nullptr);
    // With this set, the tick that completes the run also stops the animation, and the index stays
    // at 3 where a looping one would go back to 0.
    animation->setAutoremoveOnComplete(true);
    animation->startup();
    stage.director.step(24);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_FALSE(animation->isStarted());
    stage.director.step(30);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 3u);
    EXPECT_EQ(counter.calls, 1);
}

TEST(TQAnimation, AfterCleanupItNeverCallsBackAndStartupPlaysFromTheFirstFrameAgain)
{
    AnimationStage stage;
    CompletionCounter counter;
    TQAnimation* animation = counted(stage, 1, counter);
    ASSERT_NE(animation, nullptr);
    animation->startup();
    // 12 ticks are 0.2 s, just enough for two frames of 0.1 s, so the third frame, index 2, is
    // showing.
    stage.director.step(12);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 2u);
    animation->cleanup();
    EXPECT_FALSE(animation->isStarted());
    // These ticks would play the animation through more than twice if it were still on the
    // scheduler.
    stage.director.step(60);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 2u);
    animation->startup();
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    // One second is longer than the 0.4 s of a whole run, so a target that was still known would
    // have been called by now.
    stage.director.step(60);
    EXPECT_EQ(counter.calls, 0) << "cleanup forgot the target";
    animation->cleanup();
}

TEST(TQAnimation, AStartedAnimationLivesUntilItsCleanup)
{
    AnimationStage stage;
    // Made without the stage holding it, so the references counted below are those of the pool, of
    // startup and of this test.
    TQAnimation* animation = AnimationStage::make(1, 1);
    ASSERT_NE(animation, nullptr);
    animation->startup();
    stage.director.step(); // the pool let go of its reference
    EXPECT_EQ(animation->retainCount(), 1u);
    // cleanup gives up the reference startup took. Without this extra one the animation would be
    // freed there and its count could not be read.
    animation->retain();
    animation->cleanup();
    EXPECT_EQ(animation->retainCount(), 1u);
    // This gives up the last reference, so the animation must not be touched after it.
    animation->release();
}

TEST(TQAnimation, AnIndexPastTheFrameCountIsTakenModuloTheCount)
{
    AnimationStage stage;
    FrameCapture capture;
    TQAnimation* animation = stage.held(1, 1);
    ASSERT_NE(animation, nullptr);
    animation->setPosition(Point(100, 100));
    // The owner draws this animation in each step, which lets the test check the pixels as well as
    // the index.
    stage.owner->animation = animation;
    const struct {
        // The index is one byte, so 255 is the largest that can be asked for: 254 % 4 = 2 and 255
        // % 4 = 3.
        unsigned char index;
        unsigned int shown;
    } cases[] = {{0, 0}, {3, 3}, {4, 0}, {7, 3}, {254, 2}, {255, 3}};
    for (const auto& c : cases) {
        animation->setCurrentFrameIndex(c.index);
        EXPECT_EQ(animation->getCurrentFrameIndex(), c.shown) << int(c.index);
        // The animation has not been started, so this step draws the chosen frame without moving
        // on from it. The top left quadrant carries the colour that differs from frame to frame.
        stage.director.step();
        EXPECT_EQ(quadrants(Rect(68, 84, 64, 32))[0], frameAnimationColours()[c.shown]) << int(c.index);
    }
    // The clock carries on from the frame shown.
    animation->startup();
    // The index has to be set after startup, which goes back to the first frame. Six ticks are 0.1
    // s, one frame's time, so index 2 becomes 3.
    animation->setCurrentFrameIndex(2);
    stage.director.step(6);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 3u);
    animation->cleanup();
}

TEST(TQAnimation, AFrameDurationOfZeroShowsTheFirstFrameAndCompletesAtOnce)
{
    AnimationStage stage;
    CompletionCounter counter;
    TQAnimation* animation = counted(stage, 4, counter);
    ASSERT_NE(animation, nullptr);
    animation->startup();
    // Set to a frame other than the first, so that the 0 expected below must come from the clock
    // and not from startup.
    animation->setCurrentFrameIndex(1);
    stage.director.step(30);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0u);
    EXPECT_EQ(counter.calls, 1);
    animation->cleanup();
}

TEST(TQAnimation, ACopyPlaysOnItsOwn)
{
    AnimationStage stage;
    TQAnimation* original = stage.held(1, 1, EnumFrameAnchorFoot);
    ASSERT_NE(original, nullptr);
    original->setPosition(Point(40, 60));
    original->setTransMirror(true);
    original->setColor(Color4B(10, 20, 30, 40));
    original->setCurrentFrameIndex(1);
    CompletionCounter counter;
    original->setSelectorOnComplete(&counter, objectCallbackSelector(&CompletionCounter::onComplete));
    original->startup();

    TQAnimation* copy = original->copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // The original is running with a completion target at this point, yet the copy takes over
    // neither the running state nor the target.
    EXPECT_FALSE(copy->isStarted());
    EXPECT_EQ(copy->getGroupId(), 1);
    EXPECT_EQ(copy->getAnimationId(), 1u);
    EXPECT_EQ(copy->getFramesCount(), 4u);
    EXPECT_EQ(copy->getAnchor(), EnumFrameAnchorFoot);
    EXPECT_TRUE(copy->getTransMirror());
    EXPECT_EQ(copy->getColor().a, 40);
    // Compared before the copy is moved, since both still have to share position, anchor and
    // mirroring here.
    expectRect(copy->getFrameRect(), original->getFrameRect());

    copy->startup();
    copy->setPosition(Point(0, 0));
    // Stopping the original must leave the copy running. The 24 ticks after it are one whole run
    // of the copy, enough to call a target if it had been copied.
    original->cleanup();
    stage.director.step(24);
    EXPECT_EQ(original->getCurrentFrameIndex(), 0u) << "stopped where startup left it";
    EXPECT_TRUE(copy->isStarted());
    EXPECT_FLOAT_EQ(original->getPosition().x, 40);
    EXPECT_EQ(counter.calls, 0) << "the copy has no completion target";
    copy->cleanup();
}

TEST(TQAnimation, DrawExPutsTheFrameWhereItsRectangleIsScaledAboutThePosition)
{
    struct Case {
        const char* name;
        float contentScale;
        unsigned int id;
        Point scale;
        bool mirror;
        Rect pixels; // where the frame lands, window pixels, y downwards
        std::array<uint32_t, 4> colours;
    };
    // The mirrored order swaps the two colours within each row, and the upside down one swaps the
    // two rows.
    const std::array<uint32_t, 4> upright = {kRed, kWhite, kCyan, kMagenta};
    const std::array<uint32_t, 4> mirrored = {kWhite, kRed, kMagenta, kCyan};
    const std::array<uint32_t, 4> upsideDown = {kCyan, kMagenta, kRed, kWhite};
    // Scaling keeps the position (100, 100) fixed. With scale (2, 0.5) the left edge goes from 32
    // to 64 away, so x is 36, and the top from 16 to 8 away, so y is 92. At content scale 2 the
    // position is pixel (200, 200), so the unscaled frame starts at (168, 184).
    const Case cases[] = {
        {"plain", 1, 1, Point(1, 1), false, Rect(68, 84, 64, 32), upright},
        {"mirrored", 1, 1, Point(1, 1), true, Rect(68, 84, 64, 32), mirrored},
        {"scaled about the position", 1, 1, Point(2, 0.5f), false, Rect(36, 92, 128, 16), upright},
        {"a negative x scale mirrors", 1, 1, Point(-1, 1), false, Rect(68, 84, 64, 32), mirrored},
        {"mirror and a negative x scale cancel", 1, 1, Point(-1, 1), true, Rect(68, 84, 64, 32), upright},
        {"a negative y scale turns it upside down", 1, 1, Point(1, -1), false, Rect(68, 84, 64, 32), upsideDown},
        {"content scale 2", 2, 1, Point(1, 1), false, Rect(168, 184, 64, 32), upright},
        {"trimmed in its source box", 1, 2, Point(1, 1), false, Rect(78, 89, 64, 32), upright},
        {"trimmed and mirrored", 1, 2, Point(1, 1), true, Rect(58, 89, 64, 32), mirrored},
        {"a sheet frame", 1, 5, Point(8, 8), false, Rect(68, 84, 64, 32), upright},
        {"a sheet frame mirrored", 1, 5, Point(8, 8), true, Rect(68, 84, 64, 32), mirrored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationStage stage(c.contentScale);
        FrameCapture capture;
        TQAnimation* animation = stage.held(1, c.id);
        ASSERT_NE(animation, nullptr);
        animation->setPosition(Point(100, 100));
        animation->setScale(c.scale);
        animation->setTransMirror(c.mirror);
        stage.owner->animation = animation;
        for (unsigned char frame = 0; frame < animation->getFramesCount(); ++frame) {
            animation->setCurrentFrameIndex(frame);
            // The animation is not started, so the frame changes only through the index set above
            // and each step draws exactly that frame.
            stage.director.step();
            std::array<uint32_t, 4> expected = c.colours;
            // Red in the expected lists stands for the quadrant whose colour depends on the frame.
            // It is replaced by that frame's own colour, except for animation 5, where it really
            // is red.
            for (uint32_t& colour : expected)
                if (colour == kRed)
                    colour = c.id == 5 ? kRed : frameAnimationColours()[frame];
            EXPECT_EQ(quadrants(c.pixels), expected) << "frame " << int(frame);
            // The texture drawEx answers has to be the one used by the last recorded draw command.
            EXPECT_EQ(stage.owner->drawnTexture, capture.recorder().commands().back().texture);
        }
        // Nothing outside the rectangle.
        EXPECT_EQ(framePixel(static_cast<int>(c.pixels.origin.x) - 2, static_cast<int>((375 - 100) * c.contentScale)),
                  0x000000ffu);
    }
}

TEST(TQAnimation, TheColourTintsTheFrameAndDrawExAnswersTheTexture)
{
    AnimationStage stage;
    FrameCapture capture;
    TQAnimation* animation = stage.held(1, 1);
    ASSERT_NE(animation, nullptr);
    animation->setPosition(Point(100, 100));
    animation->setColor(Color4B(0, 255, 0, 255));
    stage.owner->animation = animation;
    stage.director.step();
    // Red and magenta lose everything, white and cyan keep their green.
    EXPECT_EQ(quadrants(Rect(68, 84, 64, 32)), (std::array<uint32_t, 4>{0x000000ffu, kGreen, kGreen, 0x000000ffu}));
    ASSERT_NE(stage.owner->drawnTexture, nullptr);
    // The texture answered is the whole picture, 256 pixels wide, and not the 64-pixel part shown.
    EXPECT_EQ(stage.owner->drawnTexture->getPixelsWide(), 256);
    // A zero in one direction is enough to leave no area to draw. The texture from the step before
    // must then be replaced by null.
    animation->setScale(Point(0, 1));
    stage.director.step();
    EXPECT_EQ(stage.owner->drawnTexture, nullptr) << "nothing drawn at scale 0";
}
