// The frames of the host's timed steps, found as the library's marks arrive.
#include "StepSchedule.h"

namespace {
// How the library writes a platform log line, and what a script logs to set a mark.
constexpr const char kMarkLine[] = "D/ANDROID_LOG: mark ";
} // namespace

StepSchedule::StepSchedule(std::vector<HostOptions::Step> steps)
    : m_steps(std::move(steps)), m_frames(m_steps.size(), -1)
{
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i].at.mark.empty())
            m_frames[i] = m_steps[i].at.frame;
    skipNumbered();
}

std::string StepSchedule::markOf(const std::string& line)
{
    const std::size_t length = sizeof kMarkLine - 1;
    if (line.size() <= length || line.compare(0, length, kMarkLine) != 0)
        return std::string();
    return line.substr(length);
}

void StepSchedule::skipNumbered()
{
    while (m_next < m_steps.size() && m_steps[m_next].at.mark.empty())
        ++m_next;
}

// Times the waiting marked steps in order, as far as the mark reaches.
void StepSchedule::noteMark(const std::string& mark, int frame)
{
    while (m_next < m_steps.size() && m_steps[m_next].at.mark == mark) {
        if (m_next > 0) {
            const HostOptions::Step& before = m_steps[m_next - 1];
            const bool afterTheFrame = before.kind == HostOptions::StepKind::Screenshot;
            if (before.at.mark.empty() && frame < before.at.frame + (afterTheFrame ? 1 : 0))
                return;
        }
        m_frames[m_next] = frame + m_steps[m_next].at.frame;
        ++m_next;
        skipNumbered();
    }
}

std::vector<std::string> StepSchedule::missed(int lastFrame) const
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        const HostOptions::Step& step = m_steps[i];
        if (step.at.mark.empty())
            continue;
        const std::string mark = "\"mark " + step.at.mark + "\"";
        if (m_frames[i] < 0)
            lines.push_back(step.flag + " never came: " + mark + " was not logged after the step before it");
        else if (m_frames[i] > lastFrame)
            lines.push_back(step.flag + " never came: " + mark + " was logged, but its frame " +
                            std::to_string(m_frames[i]) + " is past the run's last frame " +
                            std::to_string(lastFrame));
    }
    return lines;
}
