// What a fighter tells its owner during an act, and the two questions it asks it. Held as a plain pointer.
#pragma once

class BattleFigher;

class BattleFigherDelegate {
public:
    // A moment of the act: 4 the act starts, 5 the attacker's effect starts on its target, 8 and then 9 at each
    // hit of the effect playing on the fighter (whole: the last hit; hits: the effect's number of hits).
    virtual void runTimeAct(BattleFigher* fighter, unsigned short code, bool whole, int hits) = 0;
    // A "shake" event of an effect.
    virtual void runShake(int value) = 0;
    // Asked with 8 at a hit while the fighter is not dodging yet: the hit shown now is a dodge.
    virtual bool isDodgeOnTime(unsigned short code) = 0;
    // Asked with the fighter's side when the effect playing on it ends: it dies of this hit.
    virtual bool isWillDeath(unsigned short side) = 0;

protected:
    // Nobody deletes an owner through this interface.
    ~BattleFigherDelegate() = default;
};
