// When each of the host's timed steps comes: a numbered step at its frame (whatever the marks do), a marked one a
// number of frames after the frame in which the library logs its mark, so a run's input does not depend on how long the start-up took.
#pragma once

#include "HostOptions.h"

#include <string>
#include <vector>

class StepSchedule {
public:
    // The steps in the order they were given.
    explicit StepSchedule(std::vector<HostOptions::Step> steps);

    // The mark a log line of the library carries ("mark NAME" logged through the platform log), or "".
    static std::string markOf(const std::string& line);

    // A mark the library logged while frame `frame` ran (0 before the first frame). A marked step counts from
    // the first line of its mark logged after the step before it: a step that shares the mark of the step before
    // counts from the same line; after a numbered step, from a line of that frame (input) or of a later one
    // (a screenshot, saved once its frame is drawn). So a mark logged again in a second round times the steps
    // that follow a step of another mark.
    void noteMark(const std::string& mark, int frame);

    const std::vector<HostOptions::Step>& steps() const { return m_steps; }
    // The frame step `index` comes at, or -1 while its mark has not come.
    int frameOf(std::size_t index) const { return m_frames[index]; }

    // One line for every marked step that has not come by the end of a run whose last frame is `lastFrame`,
    // naming its mark; empty when all came. (A numbered step past the end is the caller's own count.)
    std::vector<std::string> missed(int lastFrame) const;

private:
    void skipNumbered();

    std::vector<HostOptions::Step> m_steps;
    std::vector<int> m_frames;
    std::size_t m_next = 0;
};
