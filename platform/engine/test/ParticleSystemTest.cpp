// Point particles: their file, emission on a seeded random source, the end of a burst and the drawn points.
#include "AutoreleasePool.h"
#include "DrawRecorder.h"
#include "EngineLog.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "ParamName.h"
#include "ParticleSystem.h"
#include "Scene.h"
#include "SeededRandomSource.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {
using Settings = std::map<std::string, std::string>;

// The values are whole XML elements, so a test can put in one of the wrong type. At 60 frames a
// second the rate gives one birth every second frame.
const Settings kBurst = {{"duration", "<real>0.5</real>"},   {"count", "<integer>20</integer>"},
                         {"lifespan", "<real>0.25</real>"},  {"rate", "<real>30</real>"},
                         {"startColor", "<string>255, 200, 100, 255</string>"},
                         {"endColor", "<string>255, 0, 0, 0</string>"},
                         {"startSize", "<real>4</real>"},    {"endSize", "<integer>2</integer>"},
                         {"speed", "<real>120</real>"}};

std::string plist(const Settings& settings)
{
    std::string body;
    for (const auto& entry : settings)
        body += "<key>" + entry.first + "</key>" + entry.second;
    return "<plist><dict>" + body + "</dict></plist>";
}

// A copy of the burst with one key replaced, or left out when the value is null, so a refusal can
// only come from that key.
Settings with(const char* key, const char* value)
{
    Settings settings = kBurst;
    if (value)
        settings[key] = value;
    else
        settings.erase(key);
    return settings;
}

// Runs a particle file in a headless scene on a random source the test controls. running writes
// the file, creates the system and adds it to the scene; drawnCorners then steps frames and
// collects what was drawn.
struct ParticleSystemTest : ::testing::Test {
    void SetUp() override { RandomSource::install(&random); }
    void TearDown() override
    {
        // The installed source is a member of this fixture, so it is taken out before the fixture
        // is destroyed.
        RandomSource::install(nullptr);
        AutoreleasePool::shared().drain();
    }
    ParticleSystem* running(const Settings& settings)
    {
        roots.writeResource("fx/burst.plist", plist(settings));
        ParticleSystem* system = ParticleSystem::create("fx/burst.plist");
        // A refused file gives null, which is handed on for the refusal tests to check.
        if (system)
            scene->addChild(system);
        return system;
    }
    // The squares drawn in each of the frames.
    std::vector<std::vector<Point>> drawnCorners(int frames)
    {
        std::vector<std::vector<Point>> drawn;
        for (int i = 0; i < frames; ++i) {
            director.step();
            // A frame without squares still adds an empty list, so two runs also differ when a
            // particle first appears in another frame.
            std::vector<Point> corners;
            for (const DrawCommand& command : capture.recorder().commands())
                if (command.kind == DrawCommand::Polygon)
                    corners.insert(corners.end(), command.points.begin(), command.points.end());
            drawn.push_back(corners);
        }
        return drawn;
    }

    HeadlessDirector director;
    FrameCapture capture;
    TempResourceRoots roots;
    SeededRandomSource random{7};
    // Members are initialised in the order they are declared, so the director has to stand above
    // this one.
    Scene* scene = director.runScene();
};

struct BadSetting {
    const char* name;
    const char* key;
    const char* value; // null: the key is left out
};

struct ParticleFileRefusalTest : ParticleSystemTest, ::testing::WithParamInterface<BadSetting> {};
} // namespace

TEST_P(ParticleFileRefusalTest, GivesNoSystem)
{
    // Several cases share a key and so a message; one left by an earlier case must not satisfy
    // this one.
    EngineLog::clearRecent();
    EXPECT_EQ(running(with(GetParam().key, GetParam().value)), nullptr);
    EXPECT_TRUE(EngineLog::contains(std::string("particles: fx/burst.plist cannot be read: ") + GetParam().key));
}

// Limits are tried one step outside: 0 and 10001 for the count, 256 for a colour. Others have the
// wrong type or form, such as a list for the rate or three colour values where four are needed.
INSTANTIATE_TEST_SUITE_P(
    Files, ParticleFileRefusalTest,
    ::testing::Values(BadSetting{"no duration", "duration", nullptr},
                      BadSetting{"negative lifespan", "lifespan", "<real>-1</real>"},
                      BadSetting{"rate as words", "rate", "<string>fast</string>"},
                      BadSetting{"rate as a list", "rate", "<array/>"},
                      BadSetting{"zero count", "count", "<integer>0</integer>"},
                      BadSetting{"fractional count", "count", "<real>2.5</real>"},
                      BadSetting{"count past the limit", "count", "<integer>10001</integer>"},
                      BadSetting{"three colour values", "startColor", "<string>1, 2, 3</string>"},
                      BadSetting{"colour past 255", "endColor", "<string>1, 2, 3, 256</string>"},
                      BadSetting{"infinite size", "startSize", "<string>inf</string>"},
                      BadSetting{"negative speed", "speed", "<real>-5</real>"}),
    ParamName<BadSetting>());

TEST_F(ParticleSystemTest, AnUnreadableFileGivesNoSystem)
{
    // This file is there but its key has no value; the next one does not exist.
    roots.writeResource("fx/broken.plist", "<plist><dict><key>duration</key></dict></plist>");
    EXPECT_EQ(ParticleSystem::create("fx/broken.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("fx/missing.plist"), nullptr);
}

TEST_F(ParticleSystemTest, TheSameSeedDrawsTheSamePointsAndAnotherSeedOthers)
{
    running(kBurst);
    const auto first = drawnCorners(12);
    // The old system must go first, or it would add its own squares and draw numbers from the same
    // source.
    scene->removeAllChildrenWithCleanup(true);
    random.seed(7);
    running(kBurst);
    // Compared exactly: the same seed has to give the same numbers in the same order, frame by
    // frame.
    EXPECT_EQ(drawnCorners(12), first);
    scene->removeAllChildrenWithCleanup(true);
    random.seed(8);
    running(kBurst);
    EXPECT_NE(drawnCorners(12), first);
}

TEST_F(ParticleSystemTest, ParticlesMoveAtTheirSpeedAndFadeFromStartToEnd)
{
    ParticleSystem* system = running(kBurst);
    system->setPosition(Point(100, 100));
    director.step(3); // one particle born at the second tick (30 a second), one tick old
    ASSERT_EQ(system->getParticleCount(), 1);
    const Point at = system->particlePositions()[0];
    // The distance is 2 although the system stands at (100, 100), so positions are relative to the
    // system.
    EXPECT_NEAR(std::hypot(at.x, at.y), 120.0 / 60, 1e-4);
    const DrawCommand* square = nullptr;
    for (const DrawCommand& command : capture.recorder().commands())
        if (command.kind == DrawCommand::Polygon)
            square = &command;
    // With one fifteenth gone, green falls from 200 by 13.3 to 187, blue from 100 by 6.7 to 93 and
    // alpha from 255 by 17 to 238.
    ASSERT_NE(square, nullptr);
    // One tick of a 0.25 s life: a fifteenth of the way from the start to the end.
    EXPECT_EQ(square->colors[0], Color4B(255, 187, 93, 238));
    // Points 0 and 2 are opposite corners, so their distance in x is the side: 4 less a fifteenth
    // of the 2 it loses, about 3.867.
    EXPECT_NEAR(square->points[2].x - square->points[0].x, 4 - 2.0 / 15, 1e-3);
}

TEST_F(ParticleSystemTest, TheCountBoundsTheLivingAndTheBurstEndsAfterDurationAndLifespan)
{
    // At this rate a single frame would bear 100 particles, so the count of 20 is what limits
    // them.
    ParticleSystem* system = running(with("rate", "<real>6000</real>"));
    system->setAutoRemoveOnFinish(true);
    system->retain(); // to look at it once it has left
    director.step();
    EXPECT_EQ(system->getParticleCount(), 20);
    // Emission lasts 0.5 s and the last particle 0.25 s more, 45 frames together. After 44 the
    // system must still be in the scene; after 46 it has removed itself.
    director.step(43); // 0.7333 s
    EXPECT_FALSE(system->isFinished());
    EXPECT_EQ(system->getParent(), scene);
    director.step(2); // 0.75 s
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_EQ(system->getParent(), nullptr);
    system->release();
}
