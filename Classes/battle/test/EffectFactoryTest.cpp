// The effect factory: references read as a point and converted only where a whole group and id stand for them,
// and the singleton's purge.
#include "BattleStage.h"
#include "EffectFactory.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQString.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct EffectFactoryTest : ::testing::Test {
    // Group 300: animation 1 of two frames; animation 4294967040, the largest id a float holds below 2^32.
    EffectFactoryTest() { writeFrameAnimationFixture(stage.roots, 300, {{1, 2, 0.1f}, {4294967040u, 1, 0.1f}}); }
    static TQAnimation* effect(const char* text)
    {
        const TQString reference(text);
        return EffectFactory::getSingleton()->effect(&reference, EnumFrameAnchorCenter);
    }
    BattleStage stage;
};

TEST_F(EffectFactoryTest, AReferenceNamesTheGroupAndTheAnimation)
{
    EXPECT_EQ(nullptr, TQAnimationFactory::_singleton);
    TQAnimation* made = effect("{300,1}");
    ASSERT_NE(nullptr, made);
    EXPECT_NE(nullptr, TQAnimationFactory::_singleton);
    EXPECT_EQ(300, made->getGroupId());
    EXPECT_EQ(1u, made->getAnimationId());
    EXPECT_EQ(2u, made->getFramesCount());
    EXPECT_EQ(EnumFrameAnchorCenter, made->getAnchor());
    // Fractions are truncated toward zero.
    TQAnimation* truncated = effect("{300.9,1.7}");
    ASSERT_NE(nullptr, truncated);
    EXPECT_EQ(1u, truncated->getAnimationId());
    EXPECT_NE(nullptr, effect("{300,4294967040}"));
    TQAnimation* foot = EffectFactory::getSingleton()->effect(300, 1, EnumFrameAnchorFoot);
    ASSERT_NE(nullptr, foot);
    EXPECT_EQ(EnumFrameAnchorFoot, foot->getAnchor());
    EXPECT_EQ(nullptr, EffectFactory::getSingleton()->effect(300, 3, EnumFrameAnchorFoot));
}

TEST_F(EffectFactoryTest, ReferencesWithoutAWholeGroupAndIdGiveNull)
{
    EXPECT_EQ(nullptr, EffectFactory::getSingleton()->effect(nullptr, EnumFrameAnchorCenter));
    // The point zero, text that does not read, numbers past the int range for the group or the unsigned range
    // for the animation (whose raw conversion would be undefined), and numbers that are not finite.
    for (const char* text : {"{0,0}", "", "300,1", "{300}", "{abc,1}", "{1e20,5}", "{-1e20,5}", "{2147483648,1}",
                              "{-2147483904,1}", "{300,-1}", "{300,4294967296}", "{300,1e20}", "{inf,1}",
                              "{nan,1}", "{300,nan}"}) {
        EXPECT_EQ(nullptr, effect(text)) << text;
    }
}

TEST_F(EffectFactoryTest, APurgeDeletesTheFactoryOnceAndTheNextUseMakesANewOne)
{
    EXPECT_EQ(nullptr, EffectFactory::_singleton);
    EffectFactory* first = EffectFactory::getSingleton();
    EXPECT_EQ(first, EffectFactory::_singleton);
    EXPECT_EQ(first, EffectFactory::getSingleton());
    EffectFactory::purgeSingleton();
    EXPECT_EQ(nullptr, EffectFactory::_singleton);
    // Nothing is left to delete a second time (the sanitizer build would report a double delete).
    EffectFactory::purgeSingleton();
    EXPECT_EQ(nullptr, EffectFactory::_singleton);
    EXPECT_NE(nullptr, effect("{300,1}"));
    EXPECT_NE(nullptr, EffectFactory::_singleton);
}

} // namespace
