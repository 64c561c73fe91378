// The frames of the host's timed steps as the library's marks arrive.
#include "StepSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Builds a step without the command line; point and text keep their defaults. The flag is a
// made-up "--step", giving "--step main+30" with a mark and "--step 20" without, which is what the
// messages of missed() quote.
HostOptions::Step step(const std::string& mark, int frame, HostOptions::StepKind kind = HostOptions::StepKind::Touch)
{
    HostOptions::Step s;
    s.at.mark = mark;
    s.at.frame = frame;
    s.kind = kind;
    s.flag = "--step " + (mark.empty() ? "" : mark + "+") + std::to_string(frame);
    return s;
}

// One frame for each step, in the order of the steps; -1 stands for a step that has no frame yet.
std::vector<int> framesOf(const StepSchedule& schedule)
{
    std::vector<int> frames;
    for (std::size_t i = 0; i < schedule.steps().size(); ++i)
        frames.push_back(schedule.frameOf(i));
    return frames;
}
} // namespace

TEST(StepSchedule, ReadsTheMarkOfAPlatformLogLineOnly)
{
    // The prefix has to open the line and be followed by "mark " with its space. An empty result
    // covers both a line without a mark and a mark without a name.
    const std::pair<const char*, const char*> cases[] = {
        {"D/ANDROID_LOG: mark login", "login"},
        {"D/ANDROID_LOG: mark back", "back"},
        {"D/ANDROID_LOG: mark ", ""},
        {"D/ANDROID_LOG: marked login", ""},
        {"D/ANDROID_LOG: login", ""},
        {"mark login", ""},
        {"host: D/ANDROID_LOG: mark login", ""},
        {"", ""},
    };
    for (const auto& [line, mark] : cases)
        EXPECT_EQ(StepSchedule::markOf(line), mark) << line;
}

// Marks (with the frame that logged them, 0 before the first) against the frames the steps come at.
TEST(StepSchedule, AMarkedStepCountsFromItsMarkLoggedAfterTheStepBeforeIt)
{
    using Kind = HostOptions::StepKind;
    // The marks are noted in the order listed; frames holds one entry for each step.
    struct Case {
        const char* what;
        std::vector<HostOptions::Step> steps;
        std::vector<std::pair<const char*, int>> marks;
        std::vector<int> frames;
    };
    // A marked step comes at the frame of its mark's line plus its own number. After a step of
    // another mark, the line must follow that mark's line, not that step's frame: login and main
    // both logged in frame 7 give 8 and 8. In the waiting case main at 20 is passed over because
    // login comes only at 30 (30+5=35), and main at 90 then gives 93.
    const Case cases[] = {
        {"numbered steps need no mark", {step("", 3), step("", 1)}, {}, {3, 1}},
        {"a mark times its step, however late it comes", {step("login", 5)}, {{"login", 412}}, {417}},
        {"a mark logged before the first frame", {step("login", 2)}, {{"login", 0}}, {2}},
        {"until its mark comes a step has no frame", {step("login", 5)}, {{"main", 40}}, {-1}},
        {"steps of one mark share its line", {step("login", 5), step("login", 6), step("login", 9, Kind::Screenshot)},
         {{"login", 100}}, {105, 106, 109}},
        {"a mark counts once: a second line moves nothing", {step("login", 5)}, {{"login", 10}, {"login", 50}}, {15}},
        {"a later step waits for the step before it", {step("login", 5), step("main", 3)},
         {{"main", 20}, {"login", 30}, {"main", 90}}, {35, 93}},
        {"a mark logged again times the round after another mark",
         {step("main", 5), step("back", 2), step("main", 4)},
         {{"main", 10}, {"back", 50}, {"main", 80}}, {15, 52, 84}},
        {"two marks in one frame, in the order logged", {step("login", 1), step("main", 1)},
         {{"login", 7}, {"main", 7}}, {8, 8}},
        {"after a numbered input step, a mark of its own frame counts", {step("", 10), step("main", 2)},
         {{"main", 9}, {"main", 10}}, {10, 12}},
        {"after a numbered screenshot, only a mark of a later frame counts",
         {step("", 10, Kind::Screenshot), step("main", 2)}, {{"main", 10}, {"main", 11}}, {10, 13}},
        {"behind a missing mark a marked step waits, a numbered one comes at its frame",
         {step("chat", 5), step("", 7), step("echo", 1)}, {{"echo", 30}}, {-1, 7, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepSchedule schedule(c.steps);
        for (const auto& [mark, frame] : c.marks)
            schedule.noteMark(mark, frame);
        // Compared after all the marks are in, so a repeated line that moved a frame would show:
        // login at 10 and again at 50 must leave 15, not 55.
        EXPECT_EQ(framesOf(schedule), c.frames);
    }
}

TEST(StepSchedule, NamesTheMarkOfEveryStepThatDidNotCome)
{
    // With the two marks below, the steps at 20 and 45 (40+5) fall within a run of 100 frames,
    // main comes to 110 (80+30), and chat and echo have no frame.
    StepSchedule schedule({step("", 20), step("login", 5), step("main", 30), step("chat", 2), step("echo", 1)});
    schedule.noteMark("login", 40);
    schedule.noteMark("main", 80);
    const std::vector<std::string> expected = {
        "--step main+30 never came: \"mark main\" was logged, but its frame 110 is past the run's last frame 100",
        "--step chat+2 never came: \"mark chat\" was not logged after the step before it",
        "--step echo+1 never came: \"mark echo\" was not logged after the step before it",
    };
    // The argument is the run's last frame; the messages keep the order of the steps.
    EXPECT_EQ(schedule.missed(100), expected);
    schedule.noteMark("chat", 120);
    schedule.noteMark("echo", 130);
    // The last two steps now come at 122 and 131. A step on the very last frame still counts as
    // come, so 131 is the smallest argument that leaves nothing missed.
    EXPECT_EQ(schedule.missed(131), std::vector<std::string>{});
}
