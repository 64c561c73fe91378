// The key-ordered dictionary: insertion rule, key walks and the iteration position.
#include "ObjectDictionary.h"

#include <gtest/gtest.h>

namespace {
// Exercises dictionaries that keep their entries in key order and hold a reference on each object.
// Filled stores fresh objects under 20, 3 and 8, out of order, and remembers their addresses, so a
// test can tell which object a key answers with. Walks report through an out parameter, while
// iteration is a position kept inside the dictionary, begun by beginIteration and moved by
// nextIteration until that answers false.
struct Value : EngineObject {};

struct Filled : ::testing::Test {
    void SetUp() override
    {
        for (int key : {20, 3, 8}) {
            auto* v = new Value();
            dict.setObject(v, key);
            values[key] = v;
            // The dictionary's reference keeps the object alive from here; the map only borrows
            // the pointer.
            v->release();
        }
    }
    IntObjectDictionary dict;
    std::map<int, EngineObject*> values;
};
} // namespace

TEST_F(Filled, InsertIfAbsentKeepsTheFirstObject)
{
    auto* other = new Value();
    EXPECT_FALSE(dict.setObject(other, 8));
    EXPECT_EQ(dict.objectForKey(8), values[8]);
    // A refused insert must not retain the object.
    EXPECT_EQ(other->retainCount(), 1u);
    other->release();
    EXPECT_EQ(dict.allKeys(), (std::vector<int>{3, 8, 20}));
    EXPECT_EQ(dict.objectForKey(4), nullptr);
}

TEST_F(Filled, InsertIfAbsentAtBothEnds)
{
    auto* other = new Value();
    EXPECT_FALSE(dict.setObject(other, 20));
    EXPECT_FALSE(dict.setObject(other, 3));
    EXPECT_TRUE(dict.setObject(other, 21));
    EXPECT_TRUE(dict.setObject(other, -1));
    EXPECT_FALSE(dict.setObject(other, 21));
    // One reference from new and two from the accepted keys 21 and -1; the three refusals add
    // none.
    EXPECT_EQ(other->retainCount(), 3u);
    other->release();
    EXPECT_EQ(dict.objectForKey(20), values[20]);
    EXPECT_EQ(dict.allKeys(), (std::vector<int>{-1, 3, 8, 20, 21}));
}

TEST_F(Filled, KeyWalks)
{
    struct Case {
        const char* what;
        // A pointer to a const member lets one table drive both walks. nextKey looks strictly past
        // the given key, lowerBound accepts the key itself, and the key need not be present: both
        // go from 9 to 20.
        bool (IntObjectDictionary::*walk)(const int&, int*) const;
        int from;
        bool found;
        int key;
    };
    const Case cases[] = {
        {"next after 8", &IntObjectDictionary::nextKey, 8, true, 20},
        {"next after 9", &IntObjectDictionary::nextKey, 9, true, 20},
        {"next after 20", &IntObjectDictionary::nextKey, 20, false, 0},
        {"lower bound 9", &IntObjectDictionary::lowerBound, 9, true, 20},
        {"lower bound 8", &IntObjectDictionary::lowerBound, 8, true, 8},
        {"lower bound 21", &IntObjectDictionary::lowerBound, 21, false, 0},
        {"lower bound 1", &IntObjectDictionary::lowerBound, 1, true, 3},
    };
    for (const auto& c : cases) {
        // Reset for each case, because a walk that finds nothing must leave it alone; the failing
        // cases expect this 0.
        int key = 0;
        EXPECT_EQ((dict.*c.walk)(c.from, &key), c.found) << c.what;
        EXPECT_EQ(key, c.key) << c.what;
    }
    int key = 0;
    EXPECT_TRUE(dict.firstKey(&key));
    EXPECT_EQ(key, 3);
    EXPECT_TRUE(dict.lastKey(&key));
    EXPECT_EQ(key, 20);
}

TEST_F(Filled, IterationVisitsKeysInOrderAndClearsTheFlagAfterTheLast)
{
    ASSERT_TRUE(dict.beginIteration());
    std::vector<int> seen;
    int key;
    EngineObject* object;
    while (dict.nextIteration(&key, &object)) {
        EXPECT_EQ(object, values[key]);
        seen.push_back(key);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 8, 20}));
    // The call that found no further entry also ended the iteration.
    EXPECT_FALSE(dict.isIterating());
}

TEST_F(Filled, RemovingTheEntryAtThePositionKeepsTheIterationValid)
{
    ASSERT_TRUE(dict.beginIteration());
    int key;
    EngineObject* object;
    // This answers 3 and already moves the position on to 8. Removing 8 must push it to 20, or the
    // next call would use an erased entry.
    ASSERT_TRUE(dict.nextIteration(&key, &object));
    dict.removeObjectForKey(8); // the entry the position now stands on
    ASSERT_TRUE(dict.nextIteration(&key, &object));
    EXPECT_EQ(key, 20);
    EXPECT_FALSE(dict.nextIteration(&key, &object));
}

TEST(ObjectDictionary, EmptyDictionaryHasNoIterationAndStringKeysOrder)
{
    IntObjectDictionary empty;
    EXPECT_FALSE(empty.beginIteration());
    int key = 7;
    EngineObject* object = nullptr;
    // Without a begun iteration the call fails and leaves both outputs as they were.
    EXPECT_FALSE(empty.nextIteration(&key, &object));
    EXPECT_EQ(key, 7);
    empty.removeObjectForKey(1);

    StringObjectDictionary named;
    EngineObject a, b;
    named.setObject(&b, "beta");
    named.setObject(&a, "alpha");
    EXPECT_EQ(named.allKeys(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(named.allKeysForObject(&a), (std::vector<std::string>{"alpha"}));
    // The two objects live on the stack and are destroyed before the dictionary, which was
    // declared first, so it must give up its references here.
    named.removeAllObjects();
    EXPECT_EQ(a.retainCount(), 1u);
}
