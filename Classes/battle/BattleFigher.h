// One combatant of a battle: a picture from "fight/" drawn at a quarter of its scale that bobs, runs to its target
// or attacks in place, plays its skeletal effects and status buffs, and tells its owner each moment of its act.
#pragma once

#include "BattleFigherDelegate.h"
#include "Color.h"
#include "ObjectArray.h"
#include "TQHandlerSlot.h"
#include "TQImage.h"

#include <string>

class SkeletalTrackEntry;
struct SkeletalEvent;
class StatusBuff;

namespace TQEngine {
class TQAnimationNode;
class TQSpine;
} // namespace TQEngine

// The star flags' skeletons for stars 1 to 7.
extern const char* const flyNames[7];

class BattleFigher : public TQEngine::TQImage {
public:
    static TQEngine::TQRuntimeClass classBattleFigher;

    // A new autoreleased fighter showing "fight/<group>.png", or null when the picture does not load.
    static BattleFigher* create(const char* group);

    BattleFigher();
    ~BattleFigher() override;
    BattleFigher(const BattleFigher&) = delete;
    BattleFigher& operator=(const BattleFigher&) = delete;

    using TQImage::init;
    // Loads the group's picture (its name cut to 31 bytes), keeps the group and stands at engine scale 0.25.
    bool init(const char* group);
    TQEngine::TQRuntimeClass* getRuntimeClass() const override { return &classBattleFigher; }

    virtual int getID() const { return m_id; }
    virtual void setID(int id) { m_id = id; }
    // 0 pet, 1 monster.
    virtual unsigned short getType() const { return m_type; }
    virtual void setType(unsigned short type) { m_type = type; }
    // The next act starts with the quick-time effect; cleared whenever a show end is scheduled.
    virtual bool getQte() const { return m_qte; }
    virtual void setQte(bool qte) { m_qte = qte; }
    virtual int getIndex() const { return m_index; }
    virtual void setIndex(int index) { m_index = index; }
    virtual int getMaxLife() const { return m_maxLife; }
    // At least 1; fires the life selector.
    virtual void setMaxLife(int life);
    virtual int getCurLife() const { return m_curLife; }
    // At least 0; fires the life selector.
    virtual void setCurLife(int life);
    // 0 left, 1 right.
    virtual unsigned short getSide() const { return m_side; }
    virtual void setSide(unsigned short side) { m_side = side; }
    // Where the fighter returns to.
    virtual const Point& getOriginPos() const { return m_originPos; }
    virtual void setOriginPos(const Point& position) { m_originPos = position; }
    // The fighter attacking this one, and this one's target; neither is owned.
    virtual BattleFigher* getAttackFht() const { return m_attackFht; }
    virtual void setAttackFht(BattleFigher* fighter) { m_attackFht = fighter; }
    virtual BattleFigher* getDefendFht() const { return m_defendFht; }
    virtual void setDefendFht(BattleFigher* fighter) { m_defendFht = fighter; }
    // The owner; not owned.
    virtual BattleFigherDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(BattleFigherDelegate* delegate) { m_delegate = delegate; }
    // A help fighter joins for one attack and always runs to its target.
    virtual bool getIsHelp() const { return m_isHelp; }
    virtual void setIsHelp(bool help) { m_isHelp = help; }
    virtual int getDeathSound() const { return m_deathSound; }
    virtual void setDeathSound(int sound) { m_deathSound = sound; }
    virtual int getEngravingSound() const { return m_engravingSound; }
    virtual void setEngravingSound(int sound) { m_engravingSound = sound; }
    virtual int getEngravingId() const { return m_engravingId; }
    virtual void setEngravingId(int id) { m_engravingId = id; }
    virtual int getElement() const { return m_element; }
    virtual void setElement(int element) { m_element = element; }
    virtual int getStar() const { return m_star; }
    // Stars 1 to 7 other than the current one: the star flag of flyNames, made (looped, behind the fighter) or
    // switched; anything else changes nothing.
    virtual void setStar(int star);

    // The engine scale becomes a quarter of the value; the engine's getter reports the quartered value.
    void setScale(float scale) override;
    // Each child is added as TQNode adds it, then set to scale 4, so it draws at its own size in the fighter.
    void addChild(TQEngine::TQNode* child) override;
    void addChild(TQEngine::TQNode* child, int zOrder) override;
    void addChild(TQEngine::TQNode* child, int zOrder, int tag) override;
    using TQImage::addChild;
    // The picture and the star flag.
    void setFlipX(bool flipped) override;

    // The fighter's own group: another name is kept and, when its picture resolves, shown (a picture swap that
    // shows keeps showing until it ends).
    void setGroupId(const char* group);
    const std::string& getGroupId() const { return m_group; }
    void setFlyColor(const Color3B& color);
    const Color3B& getFlyColor() const { return m_flyColor; }
    void setSAttack(int a, int b, int c);
    // A point of the fighter's own box: 1 bottom centre, 2 centre, 3 top centre, 4 left middle, 5 right middle;
    // any other place (0, 0).
    Point getPlacePos(int place) const;
    // Shows or hides the three buff animations.
    void setBuffVisible(bool visible);

    // Code-side callbacks, each called with the fighter; a null target disables one. The show end comes 0.5 s
    // after the act's display is over.
    void setSelectorOnShowEnd(EngineObject* target, NodeCallbackSelector selector);
    void setSelectorOnLife(EngineObject* target, NodeCallbackSelector selector);
    void setSelectorOnDual(EngineObject* target, NodeCallbackSelector selector);
    // Called with the fighter's tag when its run ends; the previous handler is released.
    void luaSetSelectorOnShowEnd(int handler);

    // The performance.
    // Bobs up and down for ever, after stopping every action.
    void runStand();
    // Starts an act: the quick-time effect first when set, else a run to the target (a help fighter, or code up
    // to 69) or an attack in place.
    void runActions(unsigned char code);
    void runQte();
    void runMove();
    void runAttack();
    // The skill effect on the target.
    void runHit();
    void runHit(const std::string& effectName);
    // On the fighter that is hit: the effect plays on it, and its end ends the hit.
    void runBeHitEffect(const std::string& effectName);
    void runBeHit(bool whole, int hits);
    void runDual();
    void startDual();
    // The show end once neither the run nor the effect on the target goes on.
    void onActionShowEnd();
    // The effect on the target is over.
    void setShowHitEnd();
    // How far from the target the run stops.
    float getMinDis() const;
    // The effect name of a kind (0 the melee hit, 1 the skill, 2 the quick-time effect), looked up anew.
    std::string getEffectId(int kind) const;
    static bool isExistEffect(const std::string& name);

    // The effects' listeners and the fighter's one-shot steps.
    void attackEvent(SkeletalTrackEntry* entry, const SkeletalEvent* event);
    void onQteEffectComplete(SkeletalTrackEntry* entry);
    void onHitEffectComplete(SkeletalTrackEntry* entry);
    void onDeathCompleted(SkeletalTrackEntry* entry);
    void onMoveEnd();
    void onNextAction(float elapsed);

    // Status buffs of kinds 1 to 5 (1 feet, 2 middle, 3 head animation, 4 picture swap, 5 tint); other kinds
    // are ignored. Each kind's list holds its records by descending priority, equal ones in arrival order, and
    // shows its first.
    void addStatusBuff(StatusBuff* buff, int kind);
    void removeStatusBuff(unsigned int id, int kind);
    void showBuffAni(int kind, const TQString* text, float scale);
    void removeBuffAni(int kind);
    // Null for other kinds.
    ObjectArray<StatusBuff>* getArrStatus(int kind) const;

    // What shows now, for owners and tests.
    TQEngine::TQSpine* getStarFlag() const { return m_starFlag; }
    TQEngine::TQSpine* getHitEffect() const { return m_hitEffect; }
    TQEngine::TQSpine* getQteEffect() const { return m_qteEffect; }
    TQEngine::TQSpine* getDeathEffect() const { return m_deathEffect; }
    TQEngine::TQAnimationNode* getDualAnimation() const { return m_dualAnimation; }
    // Kinds 1 to 3, else null.
    TQEngine::TQAnimationNode* getBuffAnimation(int kind) const;
    bool isAttacking() const { return m_attacking; }
    bool isMoving() const { return m_moving; }
    bool isDodging() const { return m_dodging; }
    const int* getSAttack() const { return m_sAttack; }

protected:
    // A child that leaves by any path is forgotten.
    void childRemoved(SceneNode* child) override;

private:
    static constexpr int kBuffKinds = 5;

    // A skeletal effect added to the fighter, playing "skill0" at (w / 2, 0); null for an empty name or files
    // that are not there.
    TQEngine::TQSpine* newEffect(const std::string& name, bool loop, int zOrder = 0);
    void removeEffect(TQEngine::TQSpine*& effect);
    void removeDualAnimation();
    // The attacker of the effect that ended goes on.
    void releaseAttacker();
    // The show end 0.5 s from now; clears qte.
    void scheduleShowEnd();
    void showBuff(int kind, StatusBuff* buff);
    // The picture of a group when it resolves; false otherwise.
    bool showPicture(const std::string& group);
    TQEngine::TQAnimationNode*& buffAnimation(int kind) { return m_buffAnimations[kind - 1]; }

    int m_id = 0;
    unsigned short m_type = 0;
    bool m_qte = false;
    int m_index = 0;
    int m_maxLife = 0;
    int m_curLife = 0;
    unsigned short m_side = 0;
    Point m_originPos;
    BattleFigher* m_attackFht = nullptr;
    BattleFigher* m_defendFht = nullptr;
    BattleFigherDelegate* m_delegate = nullptr;
    bool m_isHelp = false;
    int m_deathSound = 0;
    int m_engravingSound = 0;
    int m_engravingId = 0;
    int m_element = 0;
    int m_star = 0;
    std::string m_group;
    // A picture-swap buff shows this group instead of the fighter's own.
    bool m_swapShown = false;
    Color3B m_flyColor = Color3B(255, 255, 255);
    // The show-end selector fires at the show end, its script handler when the run ends.
    TQEngine::TQHandlerSlot m_showEnd;
    TQEngine::TQHandlerSlot m_life;
    TQEngine::TQHandlerSlot m_dual;
    int m_sAttack[3] = {0, 0, 0};
    bool m_attacking = false;
    bool m_moving = false;
    bool m_dodging = false;
    // Children; the scene graph owns them.
    TQEngine::TQSpine* m_starFlag = nullptr;
    TQEngine::TQSpine* m_hitEffect = nullptr;
    TQEngine::TQSpine* m_qteEffect = nullptr;
    TQEngine::TQSpine* m_deathEffect = nullptr;
    TQEngine::TQAnimationNode* m_dualAnimation = nullptr;
    TQEngine::TQAnimationNode* m_buffAnimations[3] = {nullptr, nullptr, nullptr};
    // Owned.
    ObjectArray<StatusBuff>* m_status[kBuffKinds];
};
