// The host's C interface on the engine it drives: touches in screen points whatever the content scale, typing and
// the delete key to the keyboard's holder, the log sink, and whether frames are wanted.
#include "HeadlessHost.h"

#include "AutoreleasePool.h"
#include "Director.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "IMEDelegate.h"
#include "Layer.h"
#include "Scene.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Logs every touch it is handed, with its phase and where it is in the view, in points.
struct TouchLog : Layer {
    // The layer is autoreleased, so it has to be added to a scene before the next frame drains the
    // pool.
    static TouchLog* make()
    {
        auto* layer = new TouchLog();
        layer->autorelease();
        layer->setIsTouchEnabled(true);
        return layer;
    }
    void registerWithTouchDispatcher() override
    {
        Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, 0);
    }
    void visit() override
    {
        Director::sharedDirector()->getTouchDispatcher()->refreshStandardDelegate(this);
        Layer::visit();
    }
    // Logs a single touch of the set, which is enough while each test sends one finger. The
    // position is cut to whole numbers to give plain text for comparing.
    void note(TouchSet* touches, const char* phase)
    {
        const Point where = touches->anyObject()->locationInView();
        entries.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(where.x)) + "," +
                          std::to_string(static_cast<int>(where.y)));
    }
    void ccTouchesBegan(TouchSet* touches, TouchEvent*) override { note(touches, "began"); }
    void ccTouchesMoved(TouchSet* touches, TouchEvent*) override { note(touches, "moved"); }
    void ccTouchesEnded(TouchSet* touches, TouchEvent*) override { note(touches, "ended"); }
    void ccTouchesCancelled(TouchSet* touches, TouchEvent*) override { note(touches, "cancelled"); }
    std::vector<std::string> entries;
};

struct Field : IMEDelegate {
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Appends exactly the given number of bytes and does not look for a closing zero.
    void insertText(const char* typed, int length) override { text.append(typed, static_cast<std::size_t>(length)); }
    void deleteBackward() override
    {
        // Calling pop_back on an empty string is undefined, so a delete with nothing typed has to
        // be caught here.
        if (!text.empty())
            text.pop_back();
    }
    const char* getContentText() override { return text.c_str(); }
    std::string text;
};

// The context is the pointer given along with the sink. The cast is right only if that was a
// vector of strings.
void collect(const char* line, void* context) { static_cast<std::vector<std::string>*>(context)->push_back(line); }
} // namespace

TEST(HeadlessHost, TouchesArriveInScreenPointsAtAnyContentScaleAndUnknownPhasesAreIgnored)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        HeadlessDirector headless(scale);
        Scene* scene = headless.runScene();
        TouchLog* layer = TouchLog::make();
        scene->addChild(layer);
        headless.step();
        // The phases 0 to 3 are began, moved, ended and cancelled; 4 and -1 are unknown and log
        // nothing, so seven calls leave five entries. The second 0 starts a new touch, as the 2
        // before it ended the first and the 3 needs one to cancel.
        const int phases[] = {0, 1, 4, -1, 2, 0, 3};
        for (int phase : phases) {
            qel_headless_touch(phase, 100, 50);
            // A frame after each call delivers that touch before the next one is sent.
            headless.step();
        }
        EXPECT_EQ(layer->entries,
                  (std::vector<std::string>{"began 100,50", "moved 100,50", "ended 100,50", "began 100,50",
                                            "cancelled 100,50"}));
    }
}

TEST(HeadlessHost, TypingAndTheDeleteKeyReachTheKeyboardsHolderAtTheNextFrame)
{
    HeadlessDirector headless;
    headless.runScene();
    Field field;
    ASSERT_TRUE(field.attachWithIME());
    // The input is queued in order: "ab", a null that adds nothing, a delete that leaves "a", then
    // "c", which gives "ac". The field stays empty until the step.
    qel_headless_insert_text("ab");
    qel_headless_insert_text(nullptr);
    qel_headless_delete_backward();
    qel_headless_insert_text("c");
    EXPECT_EQ(field.text, "");
    headless.step();
    EXPECT_EQ(field.text, "ac");
    // The field is a local, so it gives up the keyboard before it is destroyed.
    field.detachWithIME();
}

TEST(HeadlessHost, TheLogSinkTakesEveryLineUntilItIsTakenAway)
{
    std::vector<std::string> lines;
    // The sink keeps a pointer to this local list, so it must be taken away before the list goes
    // out of scope.
    qel_headless_set_log_sink(&collect, &lines);
    EngineLog::log("first %d", 1);
    qel_headless_set_log_sink(nullptr, nullptr);
    EngineLog::setEcho(false);
    EngineLog::log("second");
    EXPECT_EQ(lines, std::vector<std::string>{"first 1"});
}

TEST(HeadlessHost, FramesAreWantedOnlyWhileTheAnimationRunsAndTheDirectorHasNotEnded)
{
    HeadlessDirector headless;
    headless.runScene();
    // Running the scene has already drawn, so the check counts from here and not from zero.
    const unsigned long long drawn = qel_headless_frame_count();
    EXPECT_EQ(qel_headless_is_animating(), 1);
    EXPECT_EQ(qel_headless_step(HeadlessDirector::kFrameTime), 1);
    EXPECT_EQ(qel_headless_frame_count(), drawn + 1);
    headless.director()->stopAnimation();
    EXPECT_EQ(qel_headless_is_animating(), 0);
    EXPECT_EQ(qel_headless_step(HeadlessDirector::kFrameTime), 0);
    // The animation is started again so that the last answer of 0 can come only from end, which
    // counts at once, without another step.
    headless.director()->startAnimation();
    headless.director()->end();
    EXPECT_EQ(qel_headless_is_animating(), 0);
}

// A scene and its layer (with whatever they hold) count while they are alive, and no more once the last reference
// goes. (A first scene makes the shared objects every node reaches, which stay.)
TEST(HeadlessHost, TheLiveObjectsAreEveryEngineObjectThatExists)
{
    Scene::node()->addChild(Layer::node());
    AutoreleasePool::shared().drain();
    const unsigned long long before = qel_headless_live_objects();
    Scene* scene = Scene::node();
    // Holds the scene through the drain, which would otherwise destroy it together with its layer.
    scene->retain();
    scene->addChild(Layer::node());
    AutoreleasePool::shared().drain();
    // At least two, the scene and the layer, because either may hold further engine objects. After
    // the last release the count must match exactly.
    EXPECT_GE(qel_headless_live_objects(), before + 2);
    scene->release();
    EXPECT_EQ(qel_headless_live_objects(), before);
}
