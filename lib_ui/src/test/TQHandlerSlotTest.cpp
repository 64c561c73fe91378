// Script handler slots: each old handle is released exactly once, calls reach the script engine with the event's
// values, the code-side callback runs first, and nothing breaks without a script engine.
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using TQEngine::TQHandlerSlot;
using TQEngine::TQNode;

namespace {

TEST(TQHandlerSlotTest, SettingReleasesTheOldHandleOnceAndDestructionTheLast)
{
    RecordingScriptEngine engine;
    int first = engine.newHandler();
    int second = engine.newHandler();
    int third = engine.newHandler();
    {
        // The inner scope ends the slot's life before the final counts are read, so the release
        // made by its destructor is included.
        TQHandlerSlot slot;
        slot.set(first);
        slot.set(second);
        EXPECT_EQ(1, engine.releaseCount(first));
        EXPECT_EQ(0, engine.releaseCount(second));
        // Zero means no handler: the held handle is released and the slot is empty afterwards.
        slot.set(0);
        EXPECT_EQ(1, engine.releaseCount(second));
        EXPECT_FALSE(slot.isSet());
        slot.set(third);
    }
    EXPECT_EQ(1, engine.releaseCount(first));
    EXPECT_EQ(1, engine.releaseCount(second));
    EXPECT_EQ(1, engine.releaseCount(third));
    // The total also shows that filling an empty slot makes no release call for handle 0.
    EXPECT_EQ(3, engine.countCalls("releaseHandler"));
}

TEST(TQHandlerSlotTest, ReplacingKeepsTheOldHandleUnreleased)
{
    RecordingScriptEngine engine;
    int first = engine.newHandler();
    int second = engine.newHandler();
    {
        TQHandlerSlot slot;
        slot.replace(first);
        slot.replace(second);
        // Unlike set(), replace() leaves the old handle alive, so someone else has to release it.
        // The slot still owns the new one and releases it when destroyed.
        EXPECT_EQ(0, engine.releaseCount(first));
    }
    EXPECT_EQ(0, engine.releaseCount(first));
    EXPECT_EQ(1, engine.releaseCount(second));
}

TEST(TQHandlerSlotTest, ClassWideHandlesFollowTheSameRule)
{
    RecordingScriptEngine engine;
    // A plain int instead of a slot object, so no destructor releases what it holds at the end.
    // That is why just one release is counted.
    int guide = 0;
    int first = engine.newHandler();
    TQHandlerSlot::assign(guide, first);
    TQHandlerSlot::assign(guide, engine.newHandler());
    EXPECT_EQ(1, engine.releaseCount(first));
    EXPECT_EQ(1, engine.countCalls("releaseHandler"));
    // Handle 0 yields no engine even while one is running, so one null test covers both an unset
    // handler and an absent engine.
    EXPECT_EQ(nullptr, TQHandlerSlot::engineFor(0));
    EXPECT_EQ(&engine, TQHandlerSlot::engineFor(guide));
}

TEST(TQHandlerSlotTest, EachCallFormPassesItsValues)
{
    struct Case {
        std::function<int(const TQHandlerSlot&)> call;
        std::string recorded;
    };
    const std::vector<Case> cases = {
        {[](const TQHandlerSlot& s) { return s.call(); }, "callHandler(1,0)"},
        {[](const TQHandlerSlot& s) { return s.callWithInt(7); }, "callHandlerWithInt(1,7)"},
        {[](const TQHandlerSlot& s) { return s.callWithTwoInts(7, 2); }, "callHandlerWithTwoInts(1,7,2)"},
        {[](const TQHandlerSlot& s) { return s.callWithThreeInts(1, 20, 30); }, "callHandlerWithThreeInts(1,1,20,30)"},
        {[](const TQHandlerSlot& s) { return s.callWithIntString(1, "set"); }, "callHandlerWithIntString(1,1,set)"},
        {[](const TQHandlerSlot& s) { return s.callWithTwoIntsString(7, 3, "abc"); },
         "callHandlerWithTwoIntsString(1,7,3,abc)"},
    };
    for (const Case& c : cases) {
        // A new engine for each case starts its handles at 1 again, which is the first number in
        // every expected string.
        RecordingScriptEngine engine;
        engine.setResult(5);
        TQHandlerSlot slot;
        slot.set(engine.newHandler());
        // The engine's answer has to come back unchanged through each call form.
        EXPECT_EQ(5, c.call(slot));
        ASSERT_EQ(1u, engine.calls().size());
        EXPECT_EQ(c.recorded, engine.calls()[0]);
    }
}

TEST(TQHandlerSlotTest, AnEmptySlotCallsNothing)
{
    RecordingScriptEngine engine;
    // A nonzero answer is prepared so that the 0 expected below can only come from the slot
    // itself.
    engine.setResult(5);
    TQHandlerSlot slot;
    EXPECT_EQ(0, slot.callWithInt(7));
    EXPECT_EQ(0, slot.callWithTwoIntsString(7, 1, "a"));
    EXPECT_TRUE(engine.calls().empty());
}

TEST(TQHandlerSlotTest, WithoutAScriptEngineNothingHappens)
{
    int handler = 0;
    {
        RecordingScriptEngine engine;
        // The handle outlives its engine, so the slot below counts as set although nobody can take
        // its calls.
        handler = engine.newHandler();
    }
    ASSERT_EQ(nullptr, ScriptEngineManager::current());
    TQHandlerSlot slot;
    slot.set(handler);
    EXPECT_EQ(0, slot.callWithInt(1));
    // Replacing a held handle would normally release it. Without an engine that step has to be
    // skipped, here and again when the slot is destroyed.
    slot.set(handler + 1);
    int guide = handler;
    TQHandlerSlot::assign(guide, 0);
    // The new value is stored even though the old one could not be released.
    EXPECT_EQ(0, guide);
}

// A target of code-side callbacks that notes what the script engine had seen when it was called.
struct CallbackTarget : EngineObject {
    explicit CallbackTarget(RecordingScriptEngine* engine) : engine(engine) {}
    void clicked(SceneNode* node)
    {
        seenNode = node;
        // Zero here means that the callback ran before the script handler.
        callsBefore = engine->calls().size();
        // Done last, as this may give up the final reference held outside fire().
        if (releaseNode)
            node->release();
    }
    RecordingScriptEngine* engine;
    SceneNode* seenNode = nullptr;
    // Starts at a value no test expects, so a callback that never ran is not mistaken for one that
    // ran first.
    size_t callsBefore = 99;
    bool releaseNode = false;
};

TEST(TQHandlerSlotTest, FireRunsTheCallbackFirstThenTheHandlerWithTheTag)
{
    HeadlessDirector director;
    RecordingScriptEngine engine;
    CallbackTarget target(&engine);
    TQNode* node = TQNode::node();
    node->setTag(42);
    TQHandlerSlot slot;
    slot.setCallback(&target, nodeCallbackSelector(&CallbackTarget::clicked));
    int handler = engine.newHandler();
    slot.set(handler);
    slot.fire(node);
    EXPECT_EQ(node, target.seenNode);
    EXPECT_EQ(0u, target.callsBefore);
    ASSERT_EQ(1u, engine.calls().size());
    EXPECT_EQ("callHandlerWithInt(" + std::to_string(handler) + ",42)", engine.calls()[0]);
}

// A node whose slot is fired while the callback drops the node's last reference.
struct SlotNode : TQNode {
    TQHandlerSlot clicked;
};

TEST(TQHandlerSlotTest, TheFiringNodeOutlivesACallbackThatDropsIt)
{
    HeadlessDirector director;
    RecordingScriptEngine engine;
    CallbackTarget target(&engine);
    target.releaseNode = true;
    auto* node = new SlotNode();
    node->setTag(9);
    int handler = engine.newHandler();
    node->clicked.set(handler);
    node->clicked.setCallback(&target, nodeCallbackSelector(&CallbackTarget::clicked));
    // The scheduler's one-shot check holds the node too; only the test's own reference is dropped here.
    node->undoCleanupIfNotBeAdded();
    // The callback gives back the reference from new. Without one held by fire() itself, the
    // node's tag and the slot's handle would be gone before the handler call needs them. The node
    // pointer is dead once this returns.
    node->clicked.fire(node);
    EXPECT_EQ("callHandlerWithInt(" + std::to_string(handler) + ",9)", engine.calls().at(0));
    // The node went with the fire's own reference, and its slot released the handler.
    EXPECT_EQ(1, engine.releaseCount(handler));
}

} // namespace
