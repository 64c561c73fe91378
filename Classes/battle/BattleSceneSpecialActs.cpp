// The engraving cut-in and its quick-time window, the duel and the help fighter's entrance of a battle scene.
#include "BattleSceneSpecialActs.h"

#include "AudioMgr.h"
#include "BattleFigher.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "BattleSceneRoster.h"
#include "DelayTime.h"
#include "Director.h"
#include "MoveTo.h"
#include "MsgFht.h"
#include "NodeCallbackAction.h"
#include "ObjectDictionary.h"
#include "QteWnd.h"
#include "SaturatingCast.h"
#include "ScaleTo.h"
#include "Sequence.h"
#include "Spawn.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQPath.h"
#include "UiMetrics.h"

#include <climits>
#include <string>

using namespace TQEngine;

namespace {
// The cut-in and its window above the HUD, the duel's pieces above them, the help fighter's entrance on top.
constexpr int kCutInZOrder = 8;
constexpr int kDuelZOrder = 9;
constexpr int kEntranceZOrder = 10;
// One layer above the fighters that BattleSceneRoster adds at 3, and below the cut-in and the
// duel.
constexpr int kHelpZOrder = 4;
constexpr int kCutInAnimation = 71022;
// This code only preloads the animation, while the cut-in is showing, and releases it when the
// quick-time part completes.
constexpr int kPressFlash = 41003;
constexpr int kDuelBanner = 71010;
// Preloaded together with the clash while the banner plays, ahead of the fighters' runs.
constexpr int kDuelRun = 71012;
constexpr int kDuelClash = 71013;
constexpr int kHelpEntrance = 71302;
constexpr const char* kClashImage = "img/3015.png";
// The portrait files are named in buffers of these sizes.
constexpr std::size_t kCutInNameLimit = 50;
// The folder and extension take 10 characters and the name must stay below the limit, so a group
// may have up to 20 characters here and 39 for the cut-in.
constexpr std::size_t kHelpNameLimit = 31;
// Shared by the zoom and by the timer that ends the act, which keeps the two the same length.
constexpr float kZoomBack = 0.3f;
const Color4B kShade(0, 0, 0, 125);

float du(float units) { return units * designUnit(); }

// An empty name counts as missing, so the result of portraitFile can be passed in without a test
// of its own.
bool found(const std::string& file) { return !file.empty() && TQPath::getResourceFile(file.c_str()) != nullptr; }

// The frame animation of the id in a scaled node anchored at its centre, calling the scene's member with itself at
// its end (which removes it); null when either cannot be made.
TQAnimationNode* oneShot(BattleScene& scene, int id, EnumFrameAnchor anchor, void (BattleScene::*atEnd)(SceneNode*))
{
    // The node is returned unattached: the caller places it and adds it to the UI node. Its
    // completion callback carries the act forward, so a caller that gets null has to move on by
    // itself.
    TQAnimation* animation =
        TQAnimationFactory::getSingleton()->generateAnimationFormPlist(id, static_cast<unsigned int>(id), anchor);
    TQAnimationNode* node = animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
    if (!node)
        return nullptr;
    node->setAnchorPoint(Point(0.5f, 0.5f));
    node->setAutoremoveOnComplete(true);
    node->setSelectorOnComplete(&scene, nodeCallbackSelector(atEnd));
    return node;
}

// Accepts null because the completion handlers are also called directly, without a node, when an
// animation could not be made.
void removeNode(SceneNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}
} // namespace

void BattleSceneSpecialActs::scaleToWhole(SceneNode* node, const Size& size)
{
    // The ratio is converted to int before it is applied, so the node is only ever scaled by whole
    // numbers. A side of zero length is left alone, as it cannot be divided by.
    const Size& own = node->getContentSize();
    if (own.width > 0)
        node->setScaleX(static_cast<float>(saturatingCast<int>(size.width / own.width)));
    if (own.height > 0)
        node->setScaleY(static_cast<float>(saturatingCast<int>(size.height / own.height)));
}

std::string BattleSceneSpecialActs::portraitFile(const std::string& group, std::size_t limit)
{
    // A name cut to the buffer would name another picture: none is taken instead.
    std::string file = "fight/" + group + ".png";
    // A group of 20 characters makes a name of 30, which passes the limit of 31; with 21 it is
    // refused and the caller gets an empty name.
    return file.size() < limit ? file : std::string();
}

// The engraving cut-in

void BattleSceneSpecialActs::runQteOp(BattleScene& scene, unsigned short slot, unsigned short side)
{
    // Must be set before the first failure path: endQte goes through onQteOpCompleted, which does
    // nothing unless this flag is set, and the act would never end.
    scene.m_qteRunning = true;
    BattleFigher* fighter = scene.getCurFht(side);
    // The fighter in place has to be the one the act names by slot. If a cut-in is already up,
    // this call ends that one as well, since completion removes whatever m_qteCutIn holds.
    if (scene.m_qteCutIn || !fighter || fighter->getIndex() != slot) {
        scene.endQte(side);
        return;
    }
    TQAnimationNode* cutIn = oneShot(scene, kCutInAnimation, EnumFrameAnchorCenter, &BattleScene::onPrepareQte);
    if (!cutIn) {
        scene.endQte(side);
        return;
    }
    if (side == 1)
        cutIn->getAnimation()->setTransMirror(true);
    scaleToWhole(cutIn, Director::sharedDirector()->getWinSize());
    // The completion callback receives only the node, so the side travels with it and is read back
    // in onPrepareQte.
    cutIn->setIntData(side);
    const Size& ui = scene.getUINode()->getContentSize();
    cutIn->setPosition(ui.width / 2, ui.height / 2);
    cutIn->setBackgroundColor(kShade);
    scene.getUINode()->addChild(cutIn, kCutInZOrder);
    // Stored before the pieces are added: addCutInPieces reads the cut-in from the scene, and on
    // failure endQte finds it there to remove.
    scene.m_qteCutIn = cutIn;
    if (!addCutInPieces(scene, *fighter, side)) {
        scene.endQte(side);
        return;
    }
    // 0 is no sound.
    if (fighter->getEngravingSound() != 0)
        AudioMgr::getSingleton()->playEffect(fighter->getEngravingSound(), false);
    scene.closeSkillTip(nullptr);
    // Released in onQteOpCompleted, the one exit that every path of the cut-in passes through.
    scene.preloadAnis(scene.m_qtePreloads, {kPressFlash});
    scene.setASkipShow(false);
    // An action still moving the UI node would carry the cut-in along with it, so actions are
    // stopped and the node is put back at its origin.
    scene.getUINode()->stopAllActions();
    scene.getUINode()->setPosition(Point());
}

// Both the portrait and the title are required. On false the caller ends the cut-in, and a
// portrait already attached goes away with its parent.
bool BattleSceneSpecialActs::addCutInPieces(BattleScene& scene, BattleFigher& fighter, unsigned short side)
{
    TQAnimationNode* cutIn = scene.m_qteCutIn;
    const Size size = cutIn->getContentSize();
    const std::string portraitName = portraitFile(fighter.getGroupId(), kCutInNameLimit);
    TQImage* portrait = found(portraitName) ? TQImage::imageWithFile(portraitName.c_str()) : nullptr;
    if (!portrait)
        return false;
    portrait->setFlipX(side == 0);
    portrait->setAnchorPoint(Point(0.5f, 0));
    portrait->setScale(0.175f);
    portrait->setPosition(side == 0 ? size.width : 0, size.height / 2);
    const Size frame = cutIn->getAnimation()->getFrameRect().size;
    // Side 0 enters from the right edge and leaves past the lower left; side 1 does the reverse.
    // Half a second in, half a second of rest and 0.3 out make 1.3 seconds in total.
    const Point away = side == 0 ? Point(-frame.width, -frame.height) : Point(size.width + frame.width, -frame.height);
    portrait->runAction(Sequence::create({MoveTo::create(0.5f, Point(size.width / 2, size.height / 4)),
                                          DelayTime::create(0.5f), MoveTo::create(0.3f, away)}));
    cutIn->addChild(portrait);

    const std::string titleName = "word/" + std::to_string(fighter.getEngravingId()) + ".png";
    TQImage* title = found(titleName) ? TQImage::imageWithFile(titleName.c_str()) : nullptr;
    if (!title)
        return false;
    title->setAnchorPoint(Point(0.5f, 0.5f));
    title->setPosition(size.width / 2, du(30));
    title->setScale(0.5f);
    title->setRotation(side == 0 ? -25.0f : 25.0f);
    cutIn->addChild(title);
    return true;
}

// Runs when the cut-in animation completes and hands over to the quick-time window. A null node
// means there was no cut-in to wait for, and the left side's attempt is ended.
void BattleSceneSpecialActs::onPrepareQte(BattleScene& scene, SceneNode* node)
{
    if (!node) {
        scene.endQte(0);
        return;
    }
    // Null here means the cut-in was already ended and removed elsewhere, so no window may follow.
    TQAnimationNode* cutIn = scene.m_qteCutIn;
    if (!cutIn)
        return;
    // Read before the removal, which may destroy the node.
    const int side = cutIn->getIntData();
    scene.m_qteCutIn = nullptr;
    cutIn->removeFromParentAndCleanup(true);
    scene.startQte(static_cast<unsigned short>(side));
}

void BattleSceneSpecialActs::startQte(BattleScene& scene, unsigned short side)
{
    // The right side and a replayed report get no window: the act completes at once and no score
    // is sent.
    if (side == 1 || scene.m_mode == BattleModeReport) {
        scene.onQteOpCompleted();
        return;
    }
    if (side != 0)
        return;
    // Without a left fighter, or when the window cannot be initialised, control falls through to
    // endQte, which completes the act and sends a score of 0.
    if (BattleFigher* left = scene.m_leftFht) {
        auto* window = new QteWnd();
        // Handed to the autorelease pool at once, so a window that fails to initialise is freed
        // without a branch for it, while one that is added is held by its parent.
        window->autorelease();
        if (window->initWithQteId(left->getEngravingId(), scene.m_mode == BattleModeGuide)) {
            window->setSelectorOnCompleted(&scene, callFuncSelector(&BattleScene::onQteOpCompleted));
            // The window keeps the screen's size whatever the UI node's zoom.
            const float zoom = scene.getUINode()->getScale();
            // The window inherits the UI node's zoom, and the inverse cancels it: at zoom 1.25 it
            // is scaled by 0.8. Zero is left out because it cannot be inverted.
            if (zoom != 0)
                window->setScale(1 / zoom);
            scene.getUINode()->addChild(window, kCutInZOrder);
            return;
        }
    }
    scene.endQte(0);
}

void BattleSceneSpecialActs::endQte(BattleScene& scene, unsigned short side)
{
    // Only a cut-in that completes here reports: a stray call tells the game server nothing.
    const bool completing = scene.m_qteRunning;
    // Clears m_qteRunning, which is why the flag had to be copied beforehand.
    scene.onQteOpCompleted();
    if (completing && side == 0 && scene.m_mode != BattleModeReport)
        QteWnd::sendScore(0);
}

// The shared end of the quick-time part, reached from the finished window, from the sides that get
// none and from each failure. Only the first call acts; later ones find the flag cleared and
// return.
void BattleSceneSpecialActs::onQteOpCompleted(BattleScene& scene)
{
    if (!scene.m_qteRunning)
        return;
    scene.m_qteRunning = false;
    scene.clearAnis(scene.m_qtePreloads);
    scene.setASkipShow(true);
    // Still set only when the part ends before onPrepareQte took the cut-in over, as after a
    // missing portrait.
    if (TQAnimationNode* cutIn = scene.m_qteCutIn) {
        scene.m_qteCutIn = nullptr;
        cutIn->removeFromParentAndCleanup(true);
    }
    scene.getUINode()->runAction(
        Spawn::create({ScaleTo::create(kZoomBack, 1.0f, 1.0f), MoveTo::create(kZoomBack, Point())}));
    // The act ends from the scene, not from the zoom, which a shake or the battle's end may stop.
    scene.schedule(scheduleSelector(&BattleScene::onQteZoomedBack), kZoomBack);
}

// The duel

void BattleSceneSpecialActs::runFhtDual(BattleScene& scene, const __MSG_ACT__& act)
{
    // The banner is created only when there is a life change to apply and both fighters are
    // present. In all other cases the act is passed over, so the queue does not stall.
    TQAnimationNode* banner = act.lifeChanges.empty() || !scene.m_leftFht || !scene.m_rightFht
        ? nullptr
        : oneShot(scene, kDuelBanner, EnumFrameAnchorCenter, &BattleScene::onPrepareDual);
    if (!banner) {
        scene.showNextAct();
        return;
    }
    scene.m_dualRunning = true;
    scene.m_dualClashed = false;
    // Both fighters carry the same first entry of the list until they clash, when onStartDual adds
    // it to each one's life.
    scene.m_leftFht->setIntData(act.lifeChanges.front());
    scene.m_rightFht->setIntData(act.lifeChanges.front());
    const Size size = scene.getContentSize();
    const float width = banner->getContentSize().width;
    // Stretched by the exact ratio to fill the width, unlike the cut-in with its whole-number
    // scale. The height is left as it is.
    if (width > 0)
        banner->setScaleX(Director::sharedDirector()->getWinSize().width / width);
    // Replaces the centre anchor set by oneShot, so the banner's top edge hangs 50 units below the
    // top of the scene whatever its height.
    banner->setAnchorPoint(Point(0.5f, 1.0f));
    banner->setPosition(size.width / 2, size.height - du(50));
    scene.getUINode()->addChild(banner, kDuelZOrder);
    // The mask and the preloads below stay until endDual takes them back.
    scene.setMaskIsVis(true);
    scene.closeSkillTip(nullptr);
    scene.preloadAnis(scene.m_dualPreloads, {kDuelClash, kDuelRun});
}

void BattleSceneSpecialActs::onPrepareDual(BattleScene& scene, SceneNode* node)
{
    // The node may be gone after this; further down its pointer is only compared with null.
    removeNode(node);
    BattleFigher* left = scene.m_leftFht;
    BattleFigher* right = scene.m_rightFht;
    if (!node || !left || !right) {
        // With no banner or a fighter missing, the run is skipped but the clash is not, so whoever
        // is present still takes the life change and the duel still ends.
        scene.onStartDual(nullptr);
        return;
    }
    // A fighter with nothing to show arrives inside runDual, so the selectors are set first; a duel that ended
    // at the first arrival sends no second runner.
    left->setSelectorOnDual(&scene, nodeCallbackSelector(&BattleScene::onStartDual));
    right->setSelectorOnDual(&scene, nodeCallbackSelector(&BattleScene::onStartDual));
    left->runDual();
    // The first run can end the whole duel before it returns, and endDual moves on to the next
    // act, which may replace the right fighter. Hence both the flag and the pointer are checked
    // again instead of trusting the local copy.
    if (scene.m_dualRunning && scene.m_rightFht == right)
        right->runDual();
}

void BattleSceneSpecialActs::onStartDual(BattleScene& scene, SceneNode* arrived)
{
    // Both runners report here, but the first arrival sets off the clash. The second finds
    // m_dualClashed set and returns, so the life change is applied once.
    if (!scene.m_dualRunning || scene.m_dualClashed)
        return;
    scene.m_dualClashed = true;
    if (arrived)
        arrived->setIsVisible(false);
    const Size size = scene.getContentSize();
    TQAnimationNode* clash = oneShot(scene, kDuelClash, EnumFrameAnchorFoot, &BattleScene::onDualBoom);
    if (clash) {
        clash->setPosition(size.width / 2, size.height / 2);
        scene.getUINode()->addChild(clash, kDuelZOrder);
    }
    // An extra that the duel can do without. It has no completion callback of its own, so it is
    // remembered in the scene for endDual to remove.
    if (TQImage* image = found(kClashImage) ? TQImage::imageWithFile(kClashImage) : nullptr) {
        image->setAnchorPoint(Point(0.5f, 0.5f));
        image->setPosition(size.width / 2, size.height / 2);
        scene.getUINode()->addChild(image, kDuelZOrder);
        image->runAction(ScaleTo::create(0.5f, 4.0f, 4.0f));
        scene.m_dualImage = image;
    }
    // Applied at the moment of the clash and before any path to endDual, which may already start
    // the next act.
    for (BattleFigher* fighter : {scene.m_leftFht, scene.m_rightFht})
        if (fighter)
            fighter->setCurLife(BattleScene::lifeSum(fighter->getCurLife(), fighter->getIntData()));
    // Normally onDualBoom ends the duel when the clash animation completes. Without that animation
    // no callback would come, so it is ended here.
    if (!clash)
        endDual(scene);
}

void BattleSceneSpecialActs::onDualBoom(BattleScene& scene, SceneNode* node)
{
    removeNode(node);
    // Guards against an animation that completes after its duel has ended: endDual has cleared the
    // flag by then.
    if (scene.m_dualClashed)
        endDual(scene);
}

void BattleSceneSpecialActs::endDual(BattleScene& scene)
{
    if (!scene.m_dualRunning)
        return;
    // Both flags are cleared before anything else, so a repeated call returns at once.
    scene.m_dualRunning = false;
    scene.m_dualClashed = false;
    for (BattleFigher* fighter : {scene.m_leftFht, scene.m_rightFht}) {
        if (!fighter)
            continue;
        // A runner stopped on its way leaves no run animation behind.
        removeNode(fighter->getDualAnimation());
        // Undoes what the duel did to each fighter: hidden on arrival, moved from its place,
        // running, and with its buffs possibly hidden.
        fighter->setIsVisible(true);
        fighter->setPosition(fighter->getOriginPos());
        fighter->runStand();
        fighter->setBuffVisible(true);
    }
    if (TQImage* image = scene.m_dualImage) {
        scene.m_dualImage = nullptr;
        image->removeFromParentAndCleanup(true);
    }
    scene.clearAnis(scene.m_dualPreloads);
    scene.setMaskIsVis(false);
    // Comes last because it can start another duel at once, which sets the flags, the mask and the
    // preloads anew; clean-up placed after it would undo those.
    scene.showNextAct();
}

// The help act

Point BattleSceneSpecialActs::helpPosition(const BattleScene& scene, const BattleFigher& help, unsigned short side)
{
    if (side == 0) {
        const BattleFigher* left = scene.m_leftFht;
        // Stands beyond the left fighter by that fighter's scaled width: 200 wide at scale 0.5
        // adds 100 to the base of 120 units. With no left fighter the base alone is used.
        return Point(du(120) + (left ? left->getContentSize().width * left->getScaleX() : 0), du(100));
    }
    if (side == 1) {
        // The help fighter's own width: it stands off the right fighter's place by itself.
        const float width = scene.m_rightFht ? help.getContentSize().width * help.getScaleX() : 0;
        return Point(scene.getContentSize().width - du(120) - width, du(100));
    }
    return Point();
}

void BattleSceneSpecialActs::runFhtHelp(BattleScene& scene, const __MSG_ACT__& act)
{
    // The act carries only a slot and a side; the fighter's data comes from the record kept for
    // that pair. Without a usable record or template the act is passed over.
    MsgFht* record = scene.getMsgFht(act.slot, act.side);
    BattleSceneRoster::Template entry;
    if (!record || !BattleSceneRoster::readTemplate(*record, entry) || entry.group.empty()) {
        scene.showNextAct();
        return;
    }
    BattleFigher* help = scene.m_helpFht;
    // The scene has one help fighter, reused from act to act. Its group is changed in place, and
    // only the first call adds a node.
    if (help) {
        help->setGroupId(entry.group.c_str());
    } else {
        help = BattleFigher::create(entry.group.c_str());
        if (!help) {
            scene.showNextAct();
            return;
        }
        scene.getUINode()->addChild(help, kHelpZOrder);
        scene.m_helpFht = help;
    }
    help->setIsHelp(true);
    help->setDelegate(&scene);
    help->setType(record->kind);
    help->setID(static_cast<int>(record->templateId));
    help->setStar(entry.star);
    help->setSide(record->side);
    help->setIndex(record->slot);
    help->runStand();
    // A help fighter called again starts from its own size, so its red level does not add up.
    help->setScale(1.0f);
    scene.setRedLvScale(static_cast<int>(record->templateId), record->redLevel, help);
    // Stays hidden while the entrance plays; onStartHelp shows it.
    help->setIsVisible(false);
    help->setDeathSound(entry.deathSound);
    help->setEngravingSound(entry.engravingSound);
    help->setEngravingId(entry.engravingId);
    help->setSelectorOnShowEnd(&scene, nodeCallbackSelector(&BattleScene::onFhtShowEnd));
    // A help fighter gets only its template's first attack; the other two are set to 0.
    help->setSAttack(entry.attacks[0], 0, 0);
    // Has to follow the red-level scaling, because on the right side the position depends on the
    // help fighter's scaled width.
    const Point at = helpPosition(scene, *help, act.side);
    help->setAnchorPoint(Point(0.5f, 0));
    help->setPosition(at);
    help->setOriginPos(at);
    help->setFlipX(act.side == 1);

    const Size size = scene.getContentSize();
    TQAnimationNode* entrance = oneShot(scene, kHelpEntrance, EnumFrameAnchorCenter, &BattleScene::onStartHelp);
    if (!entrance) {
        // Without its entrance the fighter comes in at once, so it is not left hidden for its attack.
        scene.onStartHelp(nullptr);
        return;
    }
    if (act.side == 1)
        entrance->getAnimation()->setTransMirror(true);
    entrance->setPosition(size.width / 2, size.height / 2);
    const Size own = entrance->getContentSize();
    if (TQDragNode* shade = TQDragNode::node()) {
        // Sized to the scene and centred on the entrance, which itself stands at the scene's
        // centre, so the shade covers the whole scene. It is added at -1 to lie behind the
        // entrance's other pieces.
        shade->setContentSize(size);
        shade->setAnchorPoint(Point(0.5f, 0.5f));
        shade->setPosition(own.width / 2, own.height / 2);
        shade->setBackgroundColor(kShade);
        entrance->addChild(shade, -1);
    }
    const std::string file = portraitFile(entry.group, kHelpNameLimit);
    // Unlike in the cut-in, the portrait is optional: the entrance plays without it.
    if (TQImage* portrait = found(file) ? TQImage::imageWithFile(file.c_str()) : nullptr) {
        portrait->setFlipX(act.side == 1);
        portrait->setAnchorPoint(Point(0.5f, 0.5f));
        // Shifted 50 units from the centre towards the help fighter's own side, left for side 0
        // and right for side 1, and 50 units up.
        portrait->setPosition(own.width / 2 + (act.side == 1 ? du(50) : -du(50)), own.height / 2 + du(50));
        portrait->setScale(0.15f);
        entrance->addChild(portrait);
    }
    scene.getUINode()->addChild(entrance, kEntranceZOrder);
}

// Reached when the entrance completes, or directly with null when there was none. Either way it
// shows the fighter, hides its waiting figure and moves the queue on.
void BattleSceneSpecialActs::onStartHelp(BattleScene& scene, SceneNode* node)
{
    if (BattleFigher* help = scene.m_helpFht) {
        help->setIsVisible(true);
        auto* waiting = help->getSide() == 0 ? scene.m_leftWaiting : help->getSide() == 1 ? scene.m_rightWaiting : nullptr;
        const int index = help->getIndex();
        // The index is checked before it is narrowed to the key type: 65536 would otherwise wrap
        // to 0 and pick the figure of the first slot.
        BattleFigher* figure = waiting && index >= 0 && index <= USHRT_MAX
            ? waiting->objectForKey(static_cast<unsigned short>(index))
            : nullptr;
        // The tag holds the template id given in addMsgFht, so a figure is hidden only if it is
        // the same fighter and not another one filed under that slot.
        if (figure && figure->getTag() == help->getID())
            figure->setIsVisible(false);
    }
    removeNode(node);
    // Last, since the next act may start inside the call and expects the help fighter visible and
    // the entrance gone.
    scene.showNextAct();
}
