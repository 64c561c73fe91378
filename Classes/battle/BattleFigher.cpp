// The fighter: its look, its act and its status buffs.
#include "BattleFigher.h"

#include "AudioMgr.h"
#include "CallFunc.h"
#include "EffectFactory.h"
#include "MoveBy.h"
#include "MoveTo.h"
#include "RepeatForever.h"
#include "ScaleTo.h"
#include "Scheduler.h"
#include "Sequence.h"
#include "SkeletalAnimation.h"
#include "StatusBuff.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQAsyncLoadSpine.h"
#include "TQPath.h"
#include "TQSpine.h"
#include "UiMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

using TQEngine::TQAnimationNode;
using TQEngine::TQImage;
using TQEngine::TQNode;
using TQEngine::TQSpine;

// Drives one combatant through an act and keeps its effects and status buffs. runActions leads,
// after an optional quick-time effect, to a run or an attack in place; runHit then plays an effect
// on the target, whose own listeners handle the hits, the knock-back and the death. The target
// reports back through its m_attackFht. m_moving and m_attacking mark the run and the effect still
// going on, and whichever ends last schedules the show end. Target, attacker link, delegate and
// resting place must therefore be set before an act starts.
TQ_RUNTIME_CLASS_RECORD(BattleFigher, TQNode);

const char* const flyNames[7] = {"feixingqiD", "feixingqiC", "feixingqiB", "feixingqiA",
                                 "feixingqiS", "feixingqiSS", "feixingqiSSS"};

namespace {
// This factor and kChildScale multiply to 1, so a child added to a fighter set to scale 0.4 is
// drawn at 0.4 and not at 0.1. Change one only together with the other.
constexpr float kEngineScaleFactor = 0.25f;
constexpr float kChildScale = 4.0f;
constexpr float kRunTime = 0.3f;
constexpr float kShowEndDelay = 0.5f;
constexpr const char* kEffectAnimation = "skill0";
constexpr const char* kDeathEffect = "siwangtexiao";
constexpr int kDualAnimation = 71012;
// The picture's name is cut to what its buffer held.
constexpr std::size_t kPictureNameLimit = 31;
// The knock-back's action, so that a hit replaces the knock-back of the hit before.
constexpr int kKnockBackTag = 0x4b42;
// The act codes of the owner's timed acts.
constexpr unsigned short kActStarts = 4;
constexpr unsigned short kEffectStarts = 5;
constexpr unsigned short kHitShown = 8;
constexpr unsigned short kHitDone = 9;

TQString* resolvedPicture(const std::string& group)
{
    // The folder and the extension take 10 bytes, so a group of up to 21 bytes stays whole. A
    // longer one loses bytes from the end of the name, the extension first.
    std::string name = "fight/" + group + ".png";
    if (name.size() > kPictureNameLimit)
        name.resize(kPictureNameLimit);
    return TQPath::getResourceFile(name.c_str());
}

// One "0" in front of a piece of at most `shortest` bytes.
std::string padded(std::string piece, std::size_t shortest)
{
    // With a limit of 2, "71" becomes "071" and "7" becomes "07", while "071" stays as it is.
    return piece.size() <= shortest ? "0" + piece : piece;
}

// The low byte of a decimal number read as atoi reads it (leading blanks, a sign, digits), without its undefined
// behaviour for numbers past the int range.
unsigned char lowByte(const TQString& number)
{
    // A number past the long long range stops at the end of that range, and the cast then keeps
    // the value modulo 256: "300" gives 44 and "-1" gives 255.
    return static_cast<unsigned char>(std::strtoll(number.getData(), nullptr, 10));
}

// The index of the list's first record (empty slots passed over), or its count.
unsigned int firstRecord(const ObjectArray<StatusBuff>* list)
{
    unsigned int index = 0;
    while (index < list->count() && !list->objectAtIndex(index))
        ++index;
    return index;
}

// Out by the offset and back again.
Sequence* upAndBack(float upTime, float backTime, const Point& offset)
{
    // The two moves cancel out, so a full round ends where it began and a repeated one does not
    // drift. One that is stopped halfway leaves its offset behind.
    return Sequence::create({MoveBy::create(upTime, offset), MoveBy::create(backTime, Point(-offset.x, -offset.y))});
}
} // namespace

BattleFigher* BattleFigher::create(const char* group)
{
    auto* fighter = new BattleFigher();
    // The pool takes the reference before init runs, so a fighter whose picture fails needs no
    // release of its own.
    fighter->autorelease();
    return fighter->init(group) ? fighter : nullptr;
}

BattleFigher::BattleFigher()
{
    // m_status has no initial values, so the lists are made here. Each kind has a list from the
    // start, and the destructor releases it.
    for (ObjectArray<StatusBuff>*& list : m_status)
        list = new ObjectArray<StatusBuff>();
}

BattleFigher::~BattleFigher()
{
    // An effect still held elsewhere (a load on its way) must not report to a fighter that is gone.
    for (TQSpine* effect : {m_hitEffect, m_qteEffect, m_deathEffect}) {
        if (effect) {
            effect->setCompleteListener(nullptr, nullptr);
            effect->setEventListener(nullptr, nullptr);
        }
    }
    for (ObjectArray<StatusBuff>* list : m_status)
        list->release();
}

bool BattleFigher::init(const char* group)
{
    const std::string name = group ? group : "";
    TQString* picture = resolvedPicture(name);
    if (!picture || !TQImage::initWithFile(picture->getData()))
        return false;
    m_group = name;
    // The getter returns the engine scale, so this turns the 1 of a new picture into 0.25. Doing
    // the same again later would quarter it once more, to 0.0625.
    setScale(getScale());
    return true;
}

void BattleFigher::setMaxLife(int life)
{
    // Only the lower end is held: 0 becomes 1, and the current life is not cut to a smaller
    // maximum. The life selector fires even when the value stays the same.
    m_maxLife = std::max(life, 1);
    m_life.runCallback(this);
}

void BattleFigher::setCurLife(int life)
{
    m_curLife = std::max(life, 0);
    m_life.runCallback(this);
}

void BattleFigher::setStar(int star)
{
    if (star < 1 || star > 7 || star == m_star)
        return;
    // Stored before the flag is made, so the star counts in getEffectId even when its flag cannot
    // be created.
    m_star = star;
    const char* name = flyNames[star - 1];
    if (m_starFlag) {
        m_starFlag->setName(name);
        return;
    }
    m_starFlag = newEffect(name, true, -1);
    if (m_starFlag)
        m_starFlag->setColor(m_flyColor);
}

void BattleFigher::setScale(float scale) { TQImage::setScale(scale * kEngineScaleFactor); }

void BattleFigher::addChild(TQNode* child)
{
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void BattleFigher::addChild(TQNode* child, int zOrder)
{
    if (child)
        addChild(child, zOrder, child->getTag());
}

void BattleFigher::addChild(TQNode* child, int zOrder, int tag)
{
    TQImage::addChild(child, zOrder, tag);
    // This replaces any scale the child had before, so a child that needs another size must get it
    // after being added.
    if (child)
        child->setScale(kChildScale);
}

void BattleFigher::setFlipX(bool flipped)
{
    TQImage::setFlipX(flipped);
    if (m_starFlag)
        m_starFlag->setFlipX(flipped);
}

void BattleFigher::setGroupId(const char* group)
{
    const std::string name = group ? group : "";
    if (name == m_group)
        return;
    // The name is kept even when its picture does not resolve or a swap hides it; removeBuffAni
    // shows the latest group once the swap ends.
    m_group = name;
    if (!m_swapShown)
        showPicture(m_group);
}

bool BattleFigher::showPicture(const std::string& group)
{
    TQString* picture = resolvedPicture(group);
    // A group that does not resolve leaves the present picture standing.
    return picture && setImage(picture->getData());
}

void BattleFigher::setFlyColor(const Color3B& color)
{
    m_flyColor = color;
    if (m_starFlag)
        m_starFlag->setColor(color);
}

void BattleFigher::setSAttack(int a, int b, int c)
{
    m_sAttack[0] = a;
    m_sAttack[1] = b;
    m_sAttack[2] = c;
}

Point BattleFigher::getPlacePos(int place) const
{
    const Size& size = getContentSize();
    switch (place) {
    case 1:
        return Point(size.width / 2, 0);
    case 2:
        return Point(size.width / 2, size.height / 2);
    case 3:
        return Point(size.width / 2, size.height);
    case 4:
        return Point(0, size.height / 2);
    case 5:
        return Point(size.width, size.height / 2);
    default:
        return Point(0, 0);
    }
}

void BattleFigher::setBuffVisible(bool visible)
{
    // Slots are null for kinds that show nothing, so only animations that exist now are changed.
    for (TQAnimationNode* node : m_buffAnimations)
        if (node)
            node->setIsVisible(visible);
}

void BattleFigher::setSelectorOnShowEnd(EngineObject* target, NodeCallbackSelector selector)
{
    m_showEnd.setCallback(target, selector);
}

void BattleFigher::setSelectorOnLife(EngineObject* target, NodeCallbackSelector selector)
{
    m_life.setCallback(target, selector);
}

void BattleFigher::setSelectorOnDual(EngineObject* target, NodeCallbackSelector selector)
{
    m_dual.setCallback(target, selector);
}

void BattleFigher::luaSetSelectorOnShowEnd(int handler) { m_showEnd.set(handler); }

void BattleFigher::runStand()
{
    // Stops a run, a knock-back or an old bob too. The new bob is relative, so the fighter must
    // already stand at its resting place.
    stopAllActions();
    runAction(RepeatForever::create(upAndBack(0.5f, 0.5f, Point(0, 2 * designUnit()))));
}

void BattleFigher::runActions(unsigned char code)
{
    if (m_delegate)
        m_delegate->runTimeAct(this, kActStarts, true, 1);
    // The quick-time effect goes before everything else, even for a help fighter. Otherwise code
    // 69 still runs to the target and 70 attacks in place.
    if (m_qte)
        runQte();
    else if (m_isHelp || code <= 69)
        runMove();
    else
        runAttack();
}

void BattleFigher::runQte()
{
    removeEffect(m_qteEffect);
    TQSpine* effect = newEffect(getEffectId(2), false);
    // An effect that cannot be made must not hold up the act, so the attack follows at once
    // instead of after the completion.
    if (!effect) {
        runAttack();
        return;
    }
    const SceneNode* parent = getParent();
    const Size room = parent ? parent->getContentSize() : Size();
    effect->setPosition(Point(room.width / 2 - getPosition().x, room.height / 2 - getPosition().y));
    if (m_side == 1)
        effect->setFlipX(true);
    effect->setCompleteListener(this, skeletalCompleteSelector(&BattleFigher::onQteEffectComplete));
    m_qteEffect = effect;
}

void BattleFigher::onQteEffectComplete(SkeletalTrackEntry*)
{
    removeEffect(m_qteEffect);
    runAttack();
}

void BattleFigher::runMove()
{
    // Without a target nothing starts, and no show end follows.
    if (!m_defendFht)
        return;
    stopAllActions();
    setBuffVisible(false);
    m_moving = true;
    Point target = m_defendFht->getPosition();
    if (m_side == 1)
        target.x += getMinDis();
    else if (m_side == 0)
        target.x -= getMinDis();
    // The run takes 0.3 s each way with the hit between. The hit only starts the effect on the
    // target and does not wait for it, so the fighter may be home before the effect ends.
    runAction(Sequence::create({MoveTo::create(kRunTime, target),
                                CallFunc::create(this, callFuncSelector(&BattleFigher::runAttack)),
                                MoveTo::create(kRunTime, m_originPos),
                                CallFunc::create(this, callFuncSelector(&BattleFigher::onMoveEnd))}));
}

float BattleFigher::getMinDis() const
{
    if (!m_defendFht)
        return 0;
    // The right side keeps the target's drawn width as distance, the left side its own: a width of
    // 400 at scale 0.1 gives 40. Other sides run right up to the target's position.
    if (m_side == 1)
        return m_defendFht->getContentSize().width * m_defendFht->getScaleX();
    if (m_side == 0)
        return getContentSize().width * getScaleX();
    return 0;
}

void BattleFigher::runAttack()
{
    // Away from the resting x the fighter has run to its target, so it plays the melee effect,
    // kind 0. The bob changes only y and does not disturb this test.
    if (getPosition().x != m_originPos.x) {
        runHit(getEffectId(0));
        return;
    }
    const float scale = getScale();
    const float grown = scale + scale * 0.3f;
    // The typed pointer picks the runHit without parameters, which plays the skill effect while
    // the fighter is at its largest.
    void (BattleFigher::*skill)() = &BattleFigher::runHit;
    runAction(Sequence::create({ScaleTo::create(kRunTime, grown, grown), CallFunc::create(this, callFuncSelector(skill)),
                                ScaleTo::create(kRunTime, scale, scale)}));
}

void BattleFigher::runHit() { runHit(getEffectId(1)); }

void BattleFigher::runHit(const std::string& effectName)
{
    if (!m_delegate || !m_defendFht)
        return;
    // Must be set before the target is told. When the effect cannot be made, the hit may end
    // inside runBeHitEffect and clear the flag again; set afterwards, it would stay true and hold
    // back the show end.
    m_attacking = true;
    m_delegate->runTimeAct(this, kEffectStarts, true, 1);
    m_defendFht->runBeHitEffect(effectName);
}

void BattleFigher::runBeHitEffect(const std::string& effectName)
{
    removeEffect(m_hitEffect);
    TQSpine* effect = newEffect(effectName, false);
    if (!effect) {
        // A missing effect ends the hit at once, so the attacker is not left waiting for a
        // completion.
        onHitEffectComplete(nullptr);
        return;
    }
    effect->setCompleteListener(this, skeletalCompleteSelector(&BattleFigher::onHitEffectComplete));
    effect->setEventListener(this, skeletalEventSelector(&BattleFigher::attackEvent));
    m_hitEffect = effect;
}

void BattleFigher::attackEvent(SkeletalTrackEntry*, const SkeletalEvent* event)
{
    if (!event)
        return;
    const int value = event->intValue;
    if (event->name == "hit") {
        // The last digit is the number of hits and the rest is which hit this is: 13 is hit 1 of 3
        // and not whole, 33 is hit 3 of 3 and whole.
        const int hit = value / 10;
        const int hits = value - hit * 10;
        runBeHit(hit >= hits, hits);
    } else if (event->name == "sound") {
        AudioMgr::getSingleton()->playEffect(value, false);
    } else if (event->name == "shake") {
        if (m_delegate)
            m_delegate->runShake(value);
    }
}

void BattleFigher::runBeHit(bool whole, int hits)
{
    if (!m_delegate)
        return;
    // Asked before the hit's timed acts, which show and take away what a one-hit dodge is asked about.
    if (!m_dodging)
        m_dodging = m_delegate->isDodgeOnTime(kHitShown);
    m_delegate->runTimeAct(this, kHitShown, whole, hits);
    m_delegate->runTimeAct(this, kHitDone, whole, hits);
    // The hit before may have left the fighter partway through its knock-back. Going back to the
    // resting place first keeps the offsets of quick hits from adding up.
    stopActionByTag(kKnockBackTag);
    setPosition(m_originPos);
    const float unit = designUnit();
    // A dodge hops 30 units up and comes down slowly; a hit pushes 20 units along x and returns
    // sooner.
    Sequence* knockBack = m_dodging ? upAndBack(0.1f, 0.5f, Point(0, 30 * unit)) : upAndBack(0.1f, 0.2f, Point(20 * unit, 0));
    knockBack->setTag(kKnockBackTag);
    runAction(knockBack);
}

void BattleFigher::onHitEffectComplete(SkeletalTrackEntry*)
{
    removeEffect(m_hitEffect);
    // A fighter without an owner was not meant to be hit; it lives on.
    if (m_delegate && m_delegate->isWillDeath(m_side)) {
        // 0 is no sound.
        if (m_deathSound != 0)
            AudioMgr::getSingleton()->playEffect(m_deathSound, false);
        removeEffect(m_deathEffect);
        m_deathEffect = newEffect(kDeathEffect, false);
        if (m_deathEffect) {
            // With a death effect the attacker is released only when that effect ends, in
            // onDeathCompleted. Without one the fighter is hidden right away and the attacker goes
            // on from here.
            m_deathEffect->setCompleteListener(this, skeletalCompleteSelector(&BattleFigher::onDeathCompleted));
            m_dodging = false;
            return;
        }
        setIsVisible(false);
    }
    releaseAttacker();
    m_dodging = false;
}

void BattleFigher::onDeathCompleted(SkeletalTrackEntry*)
{
    setIsVisible(false);
    removeEffect(m_deathEffect);
    releaseAttacker();
}

void BattleFigher::releaseAttacker()
{
    if (!m_attackFht)
        return;
    // If the attacker is still running home, only its flag is cleared, and its onMoveEnd then
    // schedules the show end.
    m_attackFht->m_attacking = false;
    if (!m_attackFht->m_moving)
        m_attackFht->scheduleShowEnd();
}

void BattleFigher::onMoveEnd()
{
    runStand();
    setBuffVisible(true);
    m_moving = false;
    // An effect still playing on the target leaves the show end to releaseAttacker. The script
    // handler is called either way, since it follows the run and not the effect.
    if (!m_attacking)
        scheduleShowEnd();
    m_showEnd.callWithInt(getTag());
}

void BattleFigher::scheduleShowEnd()
{
    m_qte = false;
    // The scheduler makes the call later, so the owner's callback does not run inside an effect
    // listener or an action step. A fighter that is not running is scheduled paused.
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&BattleFigher::onNextAction), this, kShowEndDelay,
                                                   !getIsRunning(), 0, 0);
}

void BattleFigher::onNextAction(float)
{
    // Unscheduled first, because the callback may start another act; a show end scheduled from
    // there would be lost if this came after it.
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&BattleFigher::onNextAction), this);
    m_showEnd.runCallback(this);
}

void BattleFigher::onActionShowEnd()
{
    // Does nothing while the run or the effect goes on, since their own ends schedule the show
    // end.
    if (!m_moving && !m_attacking)
        scheduleShowEnd();
}

void BattleFigher::setShowHitEnd()
{
    m_attacking = false;
    if (!m_moving)
        scheduleShowEnd();
}

void BattleFigher::runDual()
{
    // A second call while the animation is still there ends it early and reports at once.
    if (m_dualAnimation) {
        removeDualAnimation();
        m_dual.runCallback(this);
        return;
    }
    SceneNode* parent = getParent();
    TQAnimation* animation =
        parent ? TQAnimationFactory::getSingleton()->generateAnimationFormPlist(kDualAnimation, kDualAnimation,
                                                                                EnumFrameAnchorCenter)
               : nullptr;
    TQAnimationNode* node = animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
    // Without a parent or an animation the callback still fires, so an owner waiting for it can go
    // on.
    if (!node) {
        m_dual.runCallback(this);
        return;
    }
    node->setAnchorPoint(Point(0.5f, 0.5f));
    addChild(node);
    m_dualAnimation = node;
    // Replaces the resting place set before with where the fighter stands now.
    m_originPos = getPosition();
    stopAllActions();
    float meetingX = parent->getContentSize().width / 2;
    // The left fighter stops its own drawn width short of the middle: in a parent 960 wide, a
    // width of 400 at scale 0.1 gives 480 - 40 = 440. The right one goes to 480.
    if (m_side == 0)
        meetingX -= getContentSize().width * getScale();
    else if (m_side == 1)
        animation->setTransMirror(true);
    runAction(Sequence::create({MoveTo::create(kRunTime, Point(meetingX, getPosition().y)),
                                CallFunc::create(this, callFuncSelector(&BattleFigher::startDual))}));
    setBuffVisible(false);
}

void BattleFigher::startDual()
{
    removeDualAnimation();
    m_dual.runCallback(this);
}

void BattleFigher::removeDualAnimation()
{
    if (m_dualAnimation)
        m_dualAnimation->removeFromParentAndCleanup(true);
    m_dualAnimation = nullptr;
}

std::string BattleFigher::getEffectId(int kind) const
{
    // For group "71", star 3, element 2 and kind 1 the names tried are 07103021, 00003021,
    // 07100021, 07103001 and so on. A part of zeros stands in for a group, star or element without
    // an effect of its own, and the first name whose skeleton exists wins.
    const std::string g = padded(m_group, 2);
    const std::string s = padded(std::to_string(m_star), 1);
    const std::string e = padded(std::to_string(m_element), 1);
    const std::string k = std::to_string(kind);
    for (const std::string& candidate : {g + s + e, "000" + s + e, g + "00" + e, g + s + "00", "000" + s + "00",
                                         "000" + std::string("00") + e, g + "00" + "00"}) {
        if (isExistEffect(candidate + k))
            return candidate + k;
    }
    // These names are returned without a look at the files. Other kinds give an empty name, which
    // newEffect turns into null, so runQte goes straight on to the attack.
    switch (kind) {
    case 0:
        return "dh1_hit1";
    case 1:
        return "dh1_skill1";
    default:
        return "";
    }
}

bool BattleFigher::isExistEffect(const std::string& name)
{
    return TQPath::getResourceFile(TQAsyncLoadSpine::skeletonPath(name).c_str()) != nullptr;
}

TQSpine* BattleFigher::newEffect(const std::string& name, bool loop, int zOrder)
{
    TQSpine* effect = name.empty() ? nullptr : TQSpine::create(name.c_str(), true);
    if (!effect)
        return nullptr;
    effect->playAnimation(0, kEffectAnimation, loop);
    effect->setPosition(getPlacePos(1));
    // Adding sets the child scale, so the effect is drawn at the fighter's own scale. The pointer
    // returned is not owned; the caller keeps it in a field that childRemoved clears.
    addChild(effect, zOrder);
    return effect;
}

void BattleFigher::removeEffect(TQSpine*& effect)
{
    TQSpine* leaving = effect;
    // The field is cleared and the listeners are detached before the node leaves, so neither
    // childRemoved nor a late completion finds the old effect. The effect's own completion
    // listener may call this.
    effect = nullptr;
    if (!leaving)
        return;
    leaving->setCompleteListener(nullptr, nullptr);
    leaving->setEventListener(nullptr, nullptr);
    leaving->removeFromParentAndCleanup(true);
}

void BattleFigher::childRemoved(SceneNode* child)
{
    // These fields are plain pointers. A child taken out by other code would leave them dangling,
    // so each one that names it is cleared.
    for (TQSpine** effect : {&m_starFlag, &m_hitEffect, &m_qteEffect, &m_deathEffect})
        if (*effect == child)
            *effect = nullptr;
    if (m_dualAnimation == child)
        m_dualAnimation = nullptr;
    for (TQAnimationNode*& node : m_buffAnimations)
        if (node == child)
            node = nullptr;
    TQImage::childRemoved(child);
}

ObjectArray<StatusBuff>* BattleFigher::getArrStatus(int kind) const
{
    return kind >= 1 && kind <= kBuffKinds ? m_status[kind - 1] : nullptr;
}

TQAnimationNode* BattleFigher::getBuffAnimation(int kind) const
{
    return kind >= 1 && kind <= 3 ? m_buffAnimations[kind - 1] : nullptr;
}

void BattleFigher::addStatusBuff(StatusBuff* buff, int kind)
{
    ObjectArray<StatusBuff>* list = getArrStatus(kind);
    if (!list || !buff)
        return;
    unsigned int place = list->count();
    for (unsigned int i = 0; i < list->count(); ++i) {
        const StatusBuff* record = list->objectAtIndex(i);
        // The strict comparison puts a new record behind those of equal priority: into 9, 5, 5 a 7
        // goes to index 1 and another 5 to index 3.
        if (record && record->getPriority() < buff->getPriority()) {
            place = i;
            break;
        }
    }
    list->insertObject(buff, place);
    // Only a record that became the first one changes what is shown.
    if (firstRecord(list) == place)
        showBuff(kind, buff);
}

void BattleFigher::removeStatusBuff(unsigned int id, int kind)
{
    ObjectArray<StatusBuff>* list = getArrStatus(kind);
    if (!list)
        return;
    const unsigned int first = firstRecord(list);
    for (unsigned int i = first; i < list->count(); ++i) {
        const StatusBuff* record = list->objectAtIndex(i);
        if (record && record->getId() == id) {
            list->removeObjectAtIndex(i);
            // A record further back was not on show, so its removal changes nothing visible.
            if (i != first)
                return;
            break;
        }
    }
    StatusBuff* shown = list->objectAtIndex(firstRecord(list));
    if (shown)
        showBuff(kind, shown);
    else
        removeBuffAni(kind);
}

void BattleFigher::showBuff(int kind, StatusBuff* buff)
{
    // Kinds 1 to 3 read the first text as an effect name; kind 4 reads the second as a picture
    // group and kind 5 as a colour.
    showBuffAni(kind, kind <= 3 ? &buff->getText() : &buff->getSecondText(), buff->getScale());
}

void BattleFigher::showBuffAni(int kind, const TQString* text, float)
{
    if (!text)
        return;
    if (kind == 5) {
        const std::map<int, TQString> pieces = text->split(",");
        // "255,128,0" tints with these three values at full alpha. Any other number of pieces
        // leaves the tint as it is.
        if (pieces.size() == 3)
            setTransparency(Color4B(lowByte(pieces.at(0)), lowByte(pieces.at(1)), lowByte(pieces.at(2)), 255));
        return;
    }
    if (kind == 4) {
        // The mark is set only when the new picture shows. From then on setGroupId stores a new
        // group without drawing over the swap.
        if (showPicture(text->toStdString()))
            m_swapShown = true;
        return;
    }
    if (kind < 1 || kind > 3)
        return;
    TQAnimation* animation = EffectFactory::getSingleton()->effect(text, EnumFrameAnchorCenter);
    if (!animation)
        return;
    if (m_side == 0)
        animation->setTransMirror(true);
    TQAnimationNode*& node = buffAnimation(kind);
    if (node) {
        // A kind that already shows something keeps its node and changes only the animation, so a
        // slot holds at most one node.
        node->setAnimation(animation, true);
        return;
    }
    TQAnimationNode* made = TQAnimationNode::nodeWithAnimation(animation, true);
    if (!made)
        return;
    made->setAnchorPoint(Point(0.5f, 0.5f));
    made->setPosition(getPlacePos(kind));
    addChild(made);
    node = made;
}

void BattleFigher::removeBuffAni(int kind)
{
    if (kind >= 1 && kind <= 3) {
        TQAnimationNode* node = buffAnimation(kind);
        if (node)
            node->removeFromParentAndCleanup(true);
    } else if (kind == 4) {
        if (m_swapShown) {
            // The fighter's own picture returns only if a swap was shown, and it is the current
            // group, which may have changed meanwhile.
            m_swapShown = false;
            showPicture(m_group);
        }
    } else if (kind == 5) {
        setTransparency(Color4B(255, 255, 255, 255));
    }
}
