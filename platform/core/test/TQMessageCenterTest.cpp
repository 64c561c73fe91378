// Delivery of server messages to their handlers: order, timing and changes made during a delivery.
#include "HeadlessDirector.h"
#include "Scheduler.h"
#include "TQDataTransStream.h"
#include "TQMessageCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Every handler call in one place, in call order.
std::vector<std::string> g_calls;

// The shared center outlives a test's local receivers, so the destructor must take the target out
// of it. Otherwise a frame delivered in a later test could be sent to a dead object.
struct Receiver : EngineObject {
    explicit Receiver(std::string name) : name(std::move(name)) {}
    ~Receiver() override { TQMessageCenter::shared()->unregistCommandForTarget(this); }

    void onMessage(EngineObject* message)
    {
        // The cast is unchecked, so a message of another type must not reach this handler. A
        // message with command 1004 and value 1 that reaches "chat" is recorded as "chat:1004:1".
        auto* stream = static_cast<TQDataTransStream*>(message);
        g_calls.push_back(name + ":" + std::to_string(stream->getCommand()) + ":" + std::to_string(stream->readInt()));
        // The call is recorded before the action runs, so an action that looks at g_calls already
        // finds its own call there.
        if (action)
            action();
    }

    std::string name;
    std::function<void()> action;
};

Bytes frame(unsigned short command, int value)
{
    TQDataTransStream stream(command);
    stream << value;
    return stream.contents();
}

class TQMessageCenterTest : public ::testing::Test {
protected:
    // g_calls is a global, so calls recorded by one test would otherwise show up in the
    // comparisons of the next.
    void SetUp() override { g_calls.clear(); }
    // One frame of the engine: the Scheduler's tick delivers.
    void tick() { director.step(); }

    HeadlessDirector director;
    TQMessageCenter* center = TQMessageCenter::shared();
};

} // namespace

TEST_F(TQMessageCenterTest, DeliversPostedFramesDuringATickInArrivalOrder)
{
    Receiver chat("chat");
    Receiver battle("battle");
    center->registCommand(1004, &chat, &Receiver::onMessage);
    center->registCommand(6001, &battle, &Receiver::onMessage);
    center->postFrame(frame(1004, 1));
    center->postFrame(frame(6001, 2));
    center->postFrame(frame(1004, 3));
    // Posting only queues: no handler has run yet and all three frames are still counted as
    // pending.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(center->pendingCount(), 3u);
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"chat:1004:1", "battle:6001:2", "chat:1004:3"}));
    EXPECT_EQ(center->pendingCount(), 0u);
}

TEST_F(TQMessageCenterTest, FramesArrivingDuringADeliveryWaitForTheNext)
{
    Receiver chat("chat");
    center->registCommand(1004, &chat, &Receiver::onMessage);
    // The guard ends the chain. The first call makes the size 1 and posts value 2; the second
    // makes it 2 and posts nothing, so a third tick would have nothing to deliver.
    chat.action = [this] { if (g_calls.size() == 1) center->postFrame(frame(1004, 2)); };
    center->postFrame(frame(1004, 1));
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"chat:1004:1"}));
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"chat:1004:1", "chat:1004:2"}));
}

TEST_F(TQMessageCenterTest, SynchronousDispatchReachesTheHandlerAtOnce)
{
    Receiver chat("chat");
    center->registCommand(1004, &chat, &Receiver::onMessage);
    TQDataTransStream message(1004);
    message << 42;
    // No tick is needed here: the handler has run by the time dispatchMessage returns, and the
    // result tells whether one was found.
    EXPECT_TRUE(center->dispatchMessage(&message));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"chat:1004:42"}));
    TQDataTransStream unknown(9999);
    EXPECT_FALSE(center->dispatchMessage(&unknown));
    EXPECT_FALSE(center->dispatchMessage(nullptr));
}

TEST_F(TQMessageCenterTest, UnregisteredTargetIsNoLongerCalled)
{
    Receiver chat("chat");
    Receiver other("other");
    center->registCommand(1004, &chat, &Receiver::onMessage);
    center->registCommand(6064, &chat, &Receiver::onMessage);
    center->registCommand(6001, &other, &Receiver::onMessage);
    // One call removes both of chat's commands and leaves other's registration alone.
    center->unregistCommandForTarget(&chat);
    EXPECT_FALSE(center->hasHandler(1004));
    EXPECT_FALSE(center->hasHandler(6064));
    center->postFrame(frame(1004, 1));
    // The two frames without a handler lie ahead of the one for 6001, so this also shows that they
    // do not hold up the rest of the queue.
    center->postFrame(frame(6064, 2));
    center->postFrame(frame(6001, 3));
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other:6001:3"}));
}

TEST_F(TQMessageCenterTest, ANewRegistrationForACommandReplacesTheOld)
{
    Receiver first("first");
    Receiver second("second");
    center->registCommand(1004, &first, &Receiver::onMessage);
    center->registCommand(1004, &second, &Receiver::onMessage);
    center->postFrame(frame(1004, 1));
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"second:1004:1"}));
}

TEST_F(TQMessageCenterTest, TargetDestroyedByAnEarlierHandlerInTheSameTickGetsNothing)
{
    Receiver killer("killer");
    // Allocated with new because the release in killer's action must really destroy it; its
    // destructor then removes the registration for 6002.
    auto* victim = new Receiver("victim");
    center->registCommand(6001, &killer, &Receiver::onMessage);
    center->registCommand(6002, victim, &Receiver::onMessage);
    // The pointer is captured by reference and cleared because killer runs twice, for values 1 and
    // 3. Without that the second run would release a destroyed object.
    killer.action = [&victim] {
        if (victim)
            victim->release();
        victim = nullptr;
    };
    center->postFrame(frame(6001, 1));
    center->postFrame(frame(6002, 2));
    center->postFrame(frame(6001, 3));
    tick();
    // The frame for 6002 was already queued when its target died, so the handler has to be looked
    // up as each frame's turn comes, not once at the start of the tick.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"killer:6001:1", "killer:6001:3"}));
}

TEST_F(TQMessageCenterTest, HandlerCanUnregisterItselfAndRegisterOthersWhileItRuns)
{
    Receiver opener("opener");
    Receiver late("late");
    center->registCommand(6064, &opener, &Receiver::onMessage);
    // Changes the registrations while the center is in the middle of calling this very handler.
    // Frame 1 runs it, frame 2 finds late although 6065 had no handler when it was posted, and
    // frame 3 finds nobody.
    opener.action = [&] {
        center->unregistCommandForTarget(&opener);
        center->registCommand(6065, &late, &Receiver::onMessage);
    };
    center->postFrame(frame(6064, 1));
    center->postFrame(frame(6065, 2));
    center->postFrame(frame(6064, 3));
    tick();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"opener:6064:1", "late:6065:2"}));
}

TEST_F(TQMessageCenterTest, FrameWithoutAHandlerIsDropped)
{
    center->postFrame(frame(7777, 1));
    tick();
    // The frame leaves the queue even though nobody took it, so it is not kept for a handler
    // registered later.
    EXPECT_EQ(center->pendingCount(), 0u);
    EXPECT_TRUE(g_calls.empty());
}

TEST(TQMessageCenterScheduling, DeliveryFollowsTheSharedSchedulerWhenItIsReplaced)
{
    // This test has no fixture, so it clears the call list itself.
    g_calls.clear();
    Receiver chat("chat");
    TQMessageCenter::shared()->registCommand(1004, &chat, &Receiver::onMessage);
    // The registration is made before the purge and has to survive it, while delivery has to move
    // to the scheduler that takes the old one's place.
    Scheduler::purgeSharedScheduler();
    TQMessageCenter* center = TQMessageCenter::shared();
    center->postFrame(frame(1004, 5));
    Scheduler::sharedScheduler()->tick(HeadlessDirector::kFrameTime);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"chat:1004:5"}));
    Scheduler::purgeSharedScheduler();
}
