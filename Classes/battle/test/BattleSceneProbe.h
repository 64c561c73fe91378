// A battle scene whose HUD pieces, map, lists and stretch rules a test can reach.
#pragma once

#include "BattleFigher.h"
#include "BattleScene.h"
#include "MsgFht.h"
#include "TQBaseScene.h"

#include <utility>
#include <vector>

// An act of the given place in the battle, attack code 1, with its life changes.
inline __MSG_ACT__ battleAct(int session, int bout, unsigned short type, unsigned short side, unsigned short slot,
                             int sequence, std::vector<int> changes = {})
{
    __MSG_ACT__ made;
    made.session = session;
    made.bout = bout;
    made.type = type;
    made.side = side;
    made.slot = slot;
    made.sequence = sequence;
    made.attackCode = 1;
    made.lifeChanges = std::move(changes);
    return made;
}

class BattleSceneProbe : public BattleScene {
public:
    TQEngine::TQImage* firstMap() const { return m_firstMap; }
    TQEngine::TQImage* secondMap() const { return m_secondMap; }
    TQEngine::TQImage* overlay() const { return m_overlay; }
    BattleFigher* backgroundObject() const { return m_backgroundObject; }
    TQEngine::TQAnimationNode* backdrop() const { return m_backdrop; }
    TQEngine::TQWindow* dimmingWindow() const { return m_dimmingWindow; }
    TQEngine::TQButton* skipButton() const { return m_skipButton; }
    TQEngine::TQButton* speedButton() const { return m_speedButton; }
    TQEngine::TQButton* leftInfoButton() const { return m_leftInfoButton; }
    TQEngine::TQButton* rightInfoButton() const { return m_rightInfoButton; }
    ObjectArray<TQEngine::TQScissorNode>* leftLifeClips() const { return m_leftLifeClips; }
    ObjectArray<TQEngine::TQScissorNode>* rightLifeClips() const { return m_rightLifeClips; }
    ObjectArray<TQEngine::TQImage>* leftQueueIcons() const { return m_leftQueueIcons; }
    ObjectArray<TQEngine::TQImage>* rightQueueIcons() const { return m_rightQueueIcons; }
    TQDigitNode* boutDigits() const { return m_boutDigits; }
    ObjectArray<TQAnimation>* battlePreloads() const { return m_battlePreloads; }
    void addFighterRecord(MsgFht* record) { m_msgFhts->addObject(record); }
    TQEngine::TQLabel* leftLifeLabel() const { return m_leftLifeLabel; }
    TQEngine::TQLabel* rightLifeLabel() const { return m_rightLifeLabel; }
    TQEngine::TQImage* restraintMark() const { return m_restraintMark; }
    ObjectArray<TQEngine::TQNode>* leftDigits() const { return m_leftDigitQueue; }
    ObjectArray<TQEngine::TQNode>* rightDigits() const { return m_rightDigitQueue; }
    ObjectArray<TQEngine::TQAnimationNode>* leftSkills() const { return m_leftSkills; }
    ObjectArray<TQEngine::TQAnimationNode>* rightSkills() const { return m_rightSkills; }
    std::deque<__MSG_ACT__>& actQueue() { return m_actQueue; }
    std::deque<__MSG_ACT__>& timeActQueue() { return m_timeActQueue; }
    bool idle() const { return m_idle; }
    ObjectArray<MsgFht>* fighterRecords() const { return m_msgFhts; }
    ObjectDictionary<unsigned short, BattleFigher>* waiting(int side) const
    {
        return side == 0 ? m_leftWaiting : m_rightWaiting;
    }
    TQEngine::TQLabel* leftNameLabel() const { return m_leftNameLabel; }
    TQEngine::TQLabel* rightNameLabel() const { return m_rightNameLabel; }
    void setHelpFighter(BattleFigher* fighter) { m_helpFht = fighter; }
    // The state as a test needs it, without the entry and the order of the states.
    void putState(unsigned char state) { m_state = state; }
    TQEngine::TQSpine* opening() const { return m_opening; }
    TQEngine::TQNode* hud() const { return m_ui; }
    BattleFigher* guardian(int side) const { return side == 0 ? m_leftGuardian : m_rightGuardian; }
    // The side's active fighter as it stands, also one without a parent.
    void setFighter(unsigned short side, BattleFigher* fighter) { (side == 0 ? m_leftFht : m_rightFht) = fighter; }
    TQEngine::TQAnimationNode* qteCutIn() const { return m_qteCutIn; }
    TQEngine::TQImage* dualImage() const { return m_dualImage; }
    // The playback's position, as the acts before would have left it.
    void setPlayback(int session, int bout, bool idle)
    {
        m_curSession = session;
        m_curBout = bout;
        m_idle = idle;
    }
    // The side's active fighter of the group, on the UI node, holding the slot, its life shown by the HUD; null
    // when its picture does not load.
    BattleFigher* putFighter(unsigned short side, const char* group, int slot = 0)
    {
        BattleFigher* fighter = BattleFigher::create(group);
        if (!fighter)
            return nullptr;
        fighter->setSide(side);
        fighter->setIndex(slot);
        fighter->setSelectorOnLife(this, nodeCallbackSelector(&BattleScene::onFhtLifeChange));
        getUINode()->addChild(fighter, 4);
        (side == 0 ? m_leftFht : m_rightFht) = fighter;
        return fighter;
    }
};
