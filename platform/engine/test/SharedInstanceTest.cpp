// The shared-instance template: made once, purged, made afresh; the dying instance stays reachable.
#include "SharedInstance.h"

#include <gtest/gtest.h>

namespace {
// Counts its makings and deaths; its destructor reaches the shared instance, as a service's may.
template <int N>
struct Probe {
    static inline int made = 0;
    static inline int died = 0;
    static inline Probe* seenWhileDying = nullptr;
    Probe() { ++made; }
    ~Probe()
    {
        ++died;
        seenWhileDying = SharedInstance<Probe>::get();
    }
};

// A class whose pointer is part of its interface.
struct Named {
    static Named* _singleton;
};
Named* Named::_singleton = nullptr;

// A counted object: the purge releases it.
struct Counted {
    static inline int released = 0;
    void release()
    {
        ++released;
        delete this;
    }
};
} // namespace

TEST(SharedInstanceTest, MadeOnceFreedByThePurgeAndMadeAfreshAfterIt)
{
    using Shared = SharedInstance<Probe<1>>;
    EXPECT_EQ(Shared::peek(), nullptr);
    Probe<1>* first = Shared::get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shared::get(), first);
    EXPECT_EQ(Shared::peek(), first);
    EXPECT_EQ(Probe<1>::made, 1);

    Shared::purge();
    EXPECT_EQ(Probe<1>::died, 1);
    EXPECT_EQ(Shared::peek(), nullptr);
    Shared::purge(); // nothing to free
    EXPECT_EQ(Probe<1>::died, 1);

    EXPECT_NE(Shared::get(), nullptr);
    EXPECT_EQ(Probe<1>::made, 2);
    Shared::purge();
}

TEST(SharedInstanceTest, ADestructorReachingGetFindsTheDyingInstance)
{
    using Shared = SharedInstance<Probe<2>>;
    Probe<2>* instance = Shared::get();
    Shared::purge();
    EXPECT_EQ(Probe<2>::seenWhileDying, instance);
    EXPECT_EQ(Probe<2>::made, 1);
    EXPECT_EQ(Shared::peek(), nullptr);
}

TEST(SharedInstanceTest, ANamedSlotIsTheClassPointer)
{
    using Shared = SharedInstance<Named, SharedInstancePolicy<Named>, &Named::_singleton>;
    Named* instance = Shared::get();
    EXPECT_EQ(Named::_singleton, instance);
    EXPECT_EQ(SharedInstance<Named>::peek(), nullptr); // the template's own slot is another one
    Shared::purge();
    EXPECT_EQ(Named::_singleton, nullptr);
}

TEST(SharedInstanceTest, ForgetLetsGoOfTheHeldInstanceOnly)
{
    using Shared = SharedInstance<Named, SharedInstancePolicy<Named>, &Named::_singleton>;
    Named* held = Shared::get();
    Named other;
    Shared::forget(&other);
    EXPECT_EQ(Shared::peek(), held);
    Shared::forget(held);
    EXPECT_EQ(Shared::peek(), nullptr);
    delete held;
}

TEST(SharedInstanceTest, TheObjectPolicyReleasesInsteadOfDeleting)
{
    using Shared = SharedInstance<Counted, SharedObjectPolicy<Counted>>;
    Shared::get();
    Shared::purge();
    EXPECT_EQ(Counted::released, 1);
    EXPECT_EQ(Shared::peek(), nullptr);
}
