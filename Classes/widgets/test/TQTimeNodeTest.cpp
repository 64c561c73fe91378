// The time label: its formats against an independent divmod oracle, the countdown on a test wall clock with its
// single end, clock jumps, and the handler that is replaced without being released.
#include "HeadlessDirector.h"
#include "ManualWallClock.h"
#include "ParamName.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TQFontTTF.h"
#include "TQLabel.h"
#include "TQTimeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text of a value: days, hours, minutes and seconds by repeated division, the units the format keeps,
// joined by ":"; short, up to and with the colon after the first unit that is not 0.
std::string oracle(TimeType format, bool isShort, unsigned int v)
{
    // Each unit is what the larger ones leave over. For 90061: one day leaves 3661, which is one
    // hour, one minute and one second.
    const unsigned int days = v / 86400, hours = v % 86400 / 3600, minutes = v % 3600 / 60, seconds = v % 60;
    std::vector<unsigned int> units;
    // The larger units are dropped, not folded in: 3700 s as minutes and seconds is 1:40, without
    // its hour. Only the hours of H_M_S run on past a day, so 359999 s gives 99 hours. An unknown
    // format leaves no units and an empty text.
    switch (format) {
    case TimeType_S: units = {v}; break;
    case TimeType_M_S: units = {minutes, seconds}; break;
    case TimeType_H_M_S: units = {v / 3600, minutes, seconds}; break;
    case TimeType_D_H_M_S: units = {days, hours, minutes, seconds}; break;
    }
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        text += std::to_string(units[i]);
        if (i + 1 < units.size()) {
            text += ":";
            // The colon is already written when the loop stops, so a short text can end in one:
            // 3725 s gives "1:" and 1800 s gives "0:30:". The last unit has no colon and is
            // reached when all before it are 0, as in "0:45".
            if (isShort && units[i] != 0)
                break;
        }
    }
    return text;
}

struct TQTimeNodeTest : ::testing::Test {
    void SetUp() override { scene = director.runScene(); }
    TQTimeNode* placed(TimeType format = TimeType_M_S, bool isShort = false)
    {
        TQTimeNode* node = TQTimeNode::time(format, isShort, 0);
        scene->addChild(node);
        return node;
    }
    // One second of frames with the clock moved by `seconds` first.
    void second(long long seconds = 1)
    {
        // The clock moves before the frames run, so a look at the time during them sees the new
        // value. A negative number sets the clock back.
        clock.advance(seconds);
        director.step(60);
    }

    // Declared first, so the test clock is in place before the director is built and goes after
    // it.
    ManualWallClock clock;
    HeadlessDirector director;
    RecordingScriptEngine engine;
    Scene* scene = nullptr;
};

struct FormatCase {
    const char* name;
    TimeType format;
    bool isShort;
    unsigned int seconds;
    const char* text;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

struct TQTimeNodeFormatTest : TQTimeNodeTest, ::testing::WithParamInterface<FormatCase> {};

TEST_P(TQTimeNodeFormatTest, ShowsTheValueInItsFormat)
{
    const FormatCase& c = GetParam();
    TQTimeNode* node = placed(c.format, c.isShort);
    node->showTime(c.seconds);
    EXPECT_EQ(c.text, std::string(node->getText()));
    // The written-out text checks the oracle as well as the label, so the oracle can be relied on
    // for the larger range below.
    EXPECT_EQ(oracle(c.format, c.isShort, c.seconds), node->getText());
}

const FormatCase kFormatCases[] = {
    {"hms 3725", TimeType_H_M_S, false, 3725, "1:2:5"},
    {"hms short 3725", TimeType_H_M_S, true, 3725, "1:"},
    {"ms drops the hours", TimeType_M_S, false, 3700, "1:40"},
    {"ms short 90", TimeType_M_S, true, 90, "1:"},
    {"ms short 45", TimeType_M_S, true, 45, "0:45"},
    {"hms short 7260", TimeType_H_M_S, true, 7260, "2:"},
    {"hms short 1800 keeps its colon", TimeType_H_M_S, true, 1800, "0:30:"},
    {"s", TimeType_S, true, 4000000000u, "4000000000"},
    {"dhms", TimeType_D_H_M_S, false, 90061, "1:1:1:1"},
    {"dhms short seconds only", TimeType_D_H_M_S, true, 7, "0:0:0:7"},
    {"dhms short hours", TimeType_D_H_M_S, true, 7200, "0:2:"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TQTimeNodeFormatTest, ::testing::ValuesIn(kFormatCases), ParamName<FormatCase>());

TEST_F(TQTimeNodeTest, EveryFormatAgreesWithTheOracleOverARangeOfValues)
{
    // Values on both sides of a minute, an hour and a day, the last second before 100 hours, and
    // the largest 32-bit number.
    const unsigned int values[] = {0, 1, 59, 60, 61, 3599, 3600, 3661, 86399, 86400, 86461, 359999, 4294967295u};
    for (TimeType format : {TimeType_S, TimeType_M_S, TimeType_H_M_S, TimeType_D_H_M_S})
        for (bool isShort : {false, true}) {
            TQTimeNode* node = placed(format, isShort);
            for (unsigned int v : values) {
                node->showTime(v);
                EXPECT_EQ(oracle(format, isShort, v), node->getText()) << format << " " << isShort << " " << v;
            }
        }
}

TEST_F(TQTimeNodeTest, AnUnknownFormatShowsNothingNew)
{
    // 7 is none of the four formats, so the label keeps the text it had, which is still empty.
    TQTimeNode* node = placed(static_cast<TimeType>(7));
    node->showTime(5);
    EXPECT_STREQ("", node->getText());
}

TEST_F(TQTimeNodeTest, StartsWithoutTextInTheUiFontSizeAndAnswersTQNodesKind)
{
    TQTimeNode* node = placed();
    EXPECT_STREQ("", node->getText());
    // The glyphs are made with the first text, so the font size cannot be checked before a time is
    // set.
    EXPECT_EQ(nullptr, node->getGlyphs());
    node->setTime(5);
    ASSERT_NE(nullptr, node->getGlyphs());
    EXPECT_EQ(15, node->getGlyphs()->getFontSize());
    EXPECT_STREQ("TQTimeNode", node->getRuntimeClass()->m_name);
    EXPECT_TRUE(node->isKindOfClass(&TQEngine::TQNode::classTQNode));
    // The kind test follows the runtime-class records, and this record's line leads to TQNode
    // without passing TQLabel.
    EXPECT_FALSE(node->isKindOfClass(&TQEngine::TQLabel::classTQLabel));
}

struct OutLog : EngineObject {
    void out(SceneNode* node) { nodes.push_back(node); }
    std::vector<SceneNode*> nodes;
};

TEST_F(TQTimeNodeTest, AtZeroTheSelectorAndTheHandlerHearOnceAndTheLabelStaysAtZero)
{
    TQTimeNode* node = placed();
    OutLog log;
    node->setOutSelector(&log, nodeCallbackSelector(&OutLog::out));
    const int handler = engine.newHandler();
    node->luaSetSelectorOnOut(handler);
    node->setTime(3);
    EXPECT_STREQ("0:3", node->getText());
    second();
    EXPECT_STREQ("0:2", node->getText());
    EXPECT_EQ(2u, node->getCurTime());
    // Two seconds go by at one look, and the count goes from 2 straight to 0 and still ends.
    second(2);
    EXPECT_STREQ("0:0", node->getText());
    EXPECT_EQ((std::vector<SceneNode*>{node}), log.nodes);
    EXPECT_EQ((std::vector<std::string>{"callHandler(" + std::to_string(handler) + ",0)"}), engine.calls());
    // Further seconds bring no second end. The label keeps its place in the scene, and getTime
    // still gives the 3 it was set to, while getCurTime is what counts down.
    for (int i = 0; i < 3; ++i)
        second();
    EXPECT_EQ(1u, log.nodes.size());
    EXPECT_EQ(1u, engine.calls().size());
    EXPECT_STREQ("0:0", node->getText());
    EXPECT_EQ(scene, node->getParent());
    EXPECT_EQ(3u, node->getTime());
}

TEST_F(TQTimeNodeTest, TheWallClockRulesTheCount)
{
    // The count is the time given less the whole seconds gone on the wall clock, whatever number
    // of frames has run: 300 - 61 = 239 s, shown as 3:59.
    TQTimeNode* node = placed();
    node->setTime(300);
    // A minute jumped forward is lost at the next look.
    second(61);
    EXPECT_STREQ("3:59", node->getText());
    // A clock set back counts as no time gone: never more than was given.
    second(-3600);
    EXPECT_STREQ("5:0", node->getText());
    EXPECT_EQ(300u, node->getCurTime());
    // Microseconds do not make a second.
    node->setTime(10);
    // The clock stays in the same whole second and only its microseconds rise, so 60 frames take
    // nothing off the 10.
    clock.set(clock.wholeSeconds(), 999999);
    director.step(60);
    EXPECT_STREQ("0:10", node->getText());
}

TEST_F(TQTimeNodeTest, ZeroShowsZeroAndSchedulesNothing)
{
    TQTimeNode* node = placed();
    const int handler = engine.newHandler();
    node->luaSetSelectorOnOut(handler);
    // The first time starts a count, so setting 0 has to stop it as well as show zero. Reaching 0
    // this way is not an end, and the handler hears nothing.
    node->setTime(5);
    node->setTime(0);
    EXPECT_STREQ("0:0", node->getText());
    EXPECT_FALSE(Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&TQTimeNode::updateTime), node));
    second(10);
    EXPECT_TRUE(engine.calls().empty());
}

TEST_F(TQTimeNodeTest, ASecondOutHandlerReplacesTheFirstWithoutReleasingIt)
{
    const int first = engine.newHandler();
    const int replacement = engine.newHandler();
    {
        TQTimeNode* node = placed();
        node->luaSetSelectorOnOut(first);
        node->luaSetSelectorOnOut(replacement);
        EXPECT_TRUE(engine.isLive(first));
        scene->removeChild(node, true);
        // Removal drops the scene's reference, and a frame gives the autoreleased node the chance
        // to go, which is when its current handler is released.
        director.step();
    }
    EXPECT_TRUE(engine.isLive(first));
    EXPECT_EQ(0, engine.releaseCount(first));
    // The node releases the handler it holds at its end, once. The first one was no longer held by
    // then, so it is still live.
    EXPECT_EQ(1, engine.releaseCount(replacement));
}

} // namespace
