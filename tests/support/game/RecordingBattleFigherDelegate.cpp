// The recording fighter owner.
#include "RecordingBattleFigherDelegate.h"

#include "Director.h"

namespace {
// Acts as a fighter's owner that logs calls as text, with the fighter and the frame in which they
// came, and answers yes-or-no questions from queues the test fills beforehand. An answer is used
// up by the call that gets it; once a queue is empty, its fallback value applies. With true, false
// queued and a fallback of true, four calls get true, false, true, true.
bool next(std::deque<bool>& answers, bool otherwise)
{
    if (answers.empty())
        return otherwise;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}
} // namespace

void RecordingBattleFigherDelegate::record(const std::string& text, BattleFigher* fighter)
{
    m_calls.push_back({text, fighter, Director::sharedDirector()->getFrameCount()});
}

void RecordingBattleFigherDelegate::runTimeAct(BattleFigher* fighter, unsigned short code, bool whole, int hits)
{
    // The text has no spaces, as in "runTimeAct(3,true,2)", and frameOf() needs exactly that form.
    record("runTimeAct(" + std::to_string(code) + "," + (whole ? "true" : "false") + "," + std::to_string(hits) + ")",
           fighter);
}

void RecordingBattleFigherDelegate::runShake(int value) { record("runShake(" + std::to_string(value) + ")"); }

bool RecordingBattleFigherDelegate::isDodgeOnTime(unsigned short code)
{
    record("isDodgeOnTime(" + std::to_string(code) + ")");
    return next(dodgeAnswers, dodgeOtherwise);
}

bool RecordingBattleFigherDelegate::isWillDeath(unsigned short side)
{
    record("isWillDeath(" + std::to_string(side) + ")");
    return next(deathAnswers, deathOtherwise);
}

std::vector<std::string> RecordingBattleFigherDelegate::texts() const
{
    std::vector<std::string> texts;
    for (const Call& call : m_calls)
        texts.push_back(call.text);
    return texts;
}

long long RecordingBattleFigherDelegate::frameOf(const std::string& text) const
{
    // The earliest match wins, so later repeats of a call are not seen here.
    for (const Call& call : m_calls)
        if (call.text == text)
            return static_cast<long long>(call.frame);
    return -1;
}
