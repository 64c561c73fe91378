// A fighter's owner for tests: records every call with its fighter and frame, and answers the dodge and death
// questions from scripted lists.
#pragma once

#include "BattleFigherDelegate.h"

#include <deque>
#include <string>
#include <vector>

class RecordingBattleFigherDelegate : public BattleFigherDelegate {
public:
    struct Call {
        // "runTimeAct(8,false,3)", "runShake(5)", "isDodgeOnTime(8)", "isWillDeath(1)".
        std::string text;
        // The fighter of runTimeAct; null for the other calls.
        BattleFigher* fighter = nullptr;
        // The Director's frame count at the call.
        unsigned long long frame = 0;
    };

    void runTimeAct(BattleFigher* fighter, unsigned short code, bool whole, int hits) override;
    void runShake(int value) override;
    bool isDodgeOnTime(unsigned short code) override;
    bool isWillDeath(unsigned short side) override;

    // Answers handed out in turn; once a list is used up, its `…Otherwise` value.
    std::deque<bool> dodgeAnswers;
    bool dodgeOtherwise = false;
    std::deque<bool> deathAnswers;
    bool deathOtherwise = false;

    const std::vector<Call>& calls() const { return m_calls; }
    // The texts of the calls in order.
    std::vector<std::string> texts() const;
    // The frame of the first call of that text, -1 when there is none.
    long long frameOf(const std::string& text) const;
    void clear() { m_calls.clear(); }

private:
    void record(const std::string& text, BattleFigher* fighter = nullptr);

    std::vector<Call> m_calls;
};
