// The idle-reward screen's little battle: the player's figures kill a row of monsters for ever, coins fly to the
// chest, and the chest's clock counts the idle time up to the player's VIP limit.
#pragma once

#include "BattleFigherDelegate.h"
#include "TQNode.h"

#include <vector>

class BattleFigher;
class SceneNode;
namespace TQEngine {
class TQLabel;
} // namespace TQEngine

class AFKNode : public TQEngine::TQNode, public BattleFigherDelegate {
public:
    static TQEngine::TQRuntimeClass classAFKNode;
    TQEngine::TQRuntimeClass* getRuntimeClass() const override { return &classAFKNode; }

    // A new autoreleased node built with init(leader, partner); null when init fails.
    static AFKNode* create(int leader, int partner);
    // The leader is pet record leader / 10 when leader > 1, else a skeletal figure ("UI_000_nanzhujue" for 0);
    // the partner is pet record partner. False when a pet record is missing or a fighter cannot be made.
    using TQNode::init;
    bool init(int leader, int partner);
    // The idle time shown, whole seconds from 0 up to the VIP limit (when the player's VIP record exists).
    void setTime(float seconds);
    int getTime() const { return m_idleSeconds; }

    void runTimeAct(BattleFigher*, unsigned short, bool, int) override {}
    void runShake(int) override {}
    bool isDodgeOnTime(unsigned short) override { return false; }
    bool isWillDeath(unsigned short) override { return true; }

    void startAttack();
    // An attacker's show end: the fallen monster comes back with the next row's look, the next attack starts,
    // and coins fly from the fallen monster to the chest.
    void nextAttack(SceneNode* fighter);
    void onAwardClick(SceneNode* button);
    void onTimer(float dt);

    const std::vector<BattleFigher*>& attackers() const { return m_attackers; }
    const std::vector<BattleFigher*>& monsters() const { return m_monsters; }
    TQEngine::TQLabel* idleLabel() const { return m_idleLabel; }

    // The tag of every flying coin.
    static constexpr int kCoinTag = 1000;

private:
    BattleFigher* addPet(int key, const Point& position, float scale);
    void addMonsters();
    void flyCoins(const Point& from);
    // The idle-time limit of the player's VIP level in seconds; false without a VIP record.
    static bool idleLimit(long long& seconds);

    std::vector<BattleFigher*> m_attackers;
    std::vector<BattleFigher*> m_monsters;
    int m_nextAttacker = 0;
    int m_nextMonster = 0;
    int m_monsterRow = 0;
    int m_idleSeconds = 0;
    TQEngine::TQLabel* m_idleLabel = nullptr;
};
