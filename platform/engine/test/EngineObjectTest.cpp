// Reference counting and the autorelease pool.
#include "AutoreleasePool.h"
#include "EngineObject.h"
#include "ObjectArray.h"

#include <gtest/gtest.h>

namespace {
// Counts its destructions in an integer owned by the test, so a test can ask whether an object
// died without touching the freed object. The integer must outlive every Tracked that points to
// it. The tests combine it with retain, release, the pool's drain and ObjectArray to see exactly
// when the last reference goes.
struct Tracked : EngineObject {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(EngineObject, AutoreleasedObjectDiesAtDrainRetainedOneSurvives)
{
    int deaths = 0;
    auto* dropped = new Tracked(&deaths);
    auto* kept = new Tracked(&deaths);
    // Autorelease puts off one release until the drain. The dropped object goes from 1 to 0 there,
    // while the kept one goes from 1 to 2 by the retain and back to 1.
    dropped->autorelease();
    kept->autorelease();
    kept->retain();
    EXPECT_EQ(deaths, 0);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(EngineObject, ObjectsAutoreleasedDuringDrainAreDrainedToo)
{
    int deaths = 0;
    // Its destructor runs in the middle of the drain and adds another object to the pool. The
    // drain has to carry on until nothing is pending, or "last" would stay alive.
    struct Chain : EngineObject {
        explicit Chain(EngineObject* next) : next(next) {}
        ~Chain() override { next->autorelease(); }
        EngineObject* next;
    };
    auto* last = new Tracked(&deaths);
    (new Chain(last))->autorelease();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::shared().pendingCount(), 0u);
}

TEST(EngineObject, StackObjectsAndCopiesKeepTheirOwnCount)
{
    EngineObject a;
    a.retain();
    // A copy is a new object: it starts with a count of 1 and its own id, whatever the count of
    // the source, which is 2 here.
    EngineObject b(a);
    EXPECT_EQ(a.retainCount(), 2u);
    EXPECT_EQ(b.retainCount(), 1u);
    EXPECT_NE(a.objectId(), b.objectId());
    // Only undoes the retain above. A stack object's count must not fall to zero, as that would
    // delete it.
    a.release();
}

// Every object counts while it exists, whether made on the heap, on the stack or as a copy.
TEST(EngineObject, TheLiveCountFollowsEveryObjectFromMakingToDeath)
{
    // The counter covers the whole process, so the checks compare with this starting value, not
    // with zero.
    const unsigned long long before = EngineObject::liveCount();
    int deaths = 0;
    auto* dropped = new Tracked(&deaths);
    {
        EngineObject onTheStack;
        EngineObject copy(onTheStack);
        // Three are alive: the heap object, the stack object and its copy. The end of the block
        // takes two of them away.
        EXPECT_EQ(EngineObject::liveCount(), before + 3);
    }
    EXPECT_EQ(EngineObject::liveCount(), before + 1);
    dropped->autorelease();
    EXPECT_EQ(EngineObject::liveCount(), before + 1);
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(EngineObject::liveCount(), before);
}

TEST(EngineObject, DestroyHookRunsOnlyForScriptBoundObjects)
{
    // The hook captures nothing, so the list it fills is static, and it is cleared because a
    // static keeps its content between runs of the test.
    static std::vector<EngineObject*> destroyed;
    destroyed.clear();
    EngineObject::setDestroyHook([](EngineObject* o) { destroyed.push_back(o); });
    auto* bound = new EngineObject();
    auto* plain = new EngineObject();
    bound->markScriptBound();
    // Kept only for comparing. The object is gone after the release, so the pointer must not be
    // followed.
    EngineObject* boundAddress = bound;
    bound->release();
    plain->release();
    // Taken off before the checks, so a failing ASSERT cannot leave the hook set for later tests.
    EngineObject::setDestroyHook(nullptr);
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0], boundAddress);
}

TEST(ObjectArray, RetainsElementsAndReleasesOnRemoval)
{
    int deaths = 0;
    auto* array = new ObjectArray<Tracked>();
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    array->addObject(a);
    // Null is a valid element and takes a slot: after the insert at 0 the order is b, a, null,
    // with a count of 3.
    array->addObject(nullptr);
    array->insertObject(b, 0);
    a->release();
    b->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0), b);
    EXPECT_EQ(array->objectAtIndex(2), nullptr);
    // An index past the end gives null, just like a stored null. A null result alone does not tell
    // the two apart.
    EXPECT_EQ(array->objectAtIndex(99), nullptr);
    EXPECT_EQ(array->indexOfObject(a), 1);
    EXPECT_EQ(array->lastObject(), nullptr);
    array->removeObject(b);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(array->containsObject(b));
    EngineArray* untyped = array; // a typed array hands out as an array of EngineObject
    // Removing b moved a from index 1 to 0.
    EXPECT_EQ(untyped->objectAtIndex(0), a);
    array->release();
    EXPECT_EQ(deaths, 2);
}

TEST(ObjectArray, ElementWhoseDestructorTouchesTheArrayIsSafe)
{
    // Its destructor empties the array that is just releasing it. The inner call must not find the
    // dying element still listed, or it would be released twice.
    struct Remover : EngineObject {
        explicit Remover(EngineArray* owner) : owner(owner) {}
        ~Remover() override { owner->removeAllObjects(); }
        EngineArray* owner;
    };
    auto* array = new EngineArray();
    auto* r = new Remover(array);
    array->addObject(r);
    r->release();
    array->removeAllObjects();
    EXPECT_EQ(array->count(), 0u);
    array->release();
}
