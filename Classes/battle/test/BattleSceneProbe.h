// A battle scene whose HUD pieces, map, lists and stretch rules a test can reach.
#pragma once

#include "BattleScene.h"
#include "MsgFht.h"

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
};
