// The battle scene: its set-up, the map and its backdrops, the HUD, the guardians and the pet tip.
#include "BattleScene.h"

#include "BattleFigher.h"
#include "BattleMessageProcessor.h"
#include "BattleSceneLayout.h"
#include "ChatProcessor.h"
#include "Color.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "MsgFht.h"
#include "NavigateStyle.h"
#include "Scheduler.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "StaticTable.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQNavigationController.h"
#include "TQPath.h"
#include "TQWindow.h"
#include "TableBackgroundObject.h"
#include "TableGlobalConfig.h"
#include "TableGuardAnimal.h"
#include "TableOpenFunc.h"
#include "UiMetrics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

using namespace TQEngine;

namespace {
constexpr int kGuardianZOrder = 5;
constexpr float kScrollStep = 0.5f;
// The open_function record that opens guardians, the global_config record of the bout limit.
constexpr int kGuardianFunction = 33;
constexpr int kBoutLimitKey = 1000;
// The window controllers of the pet tip.
constexpr int kPetTipTag = 94;
constexpr int kPetTipDetailTag = 95;
constexpr unsigned char kModeGuide = 21;
constexpr unsigned char kModeResult = 22;

const Color4B kWhite(255, 255, 255, 255);

template <class Record>
Record* record(unsigned int table, int key)
{
    return dynamic_cast<Record*>(StaticTable::getSingleton()->getTableBasic(key, table));
}

// A record's text, or null when it has none or it is empty.
const char* textOf(const TQString* text) { return text && !text->isEmpty() ? text->getData() : nullptr; }

bool found(const char* file) { return TQPath::getResourceFile(file) != nullptr; }

void callScript(const char* name)
{
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->callGlobalFunction(name);
}

template <class T>
ObjectArray<T>* newList()
{
    return new ObjectArray<T>();
}
} // namespace

BattleScene* BattleScene::layer()
{
    auto* scene = new BattleScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

BattleScene::BattleScene()
    : m_msgFhts(newList<MsgFht>()), m_leftLifeClips(newList<TQScissorNode>()),
      m_rightLifeClips(newList<TQScissorNode>()), m_leftQueueIcons(newList<TQImage>()),
      m_rightQueueIcons(newList<TQImage>()), m_leftDigitQueue(newList<TQNode>()), m_rightDigitQueue(newList<TQNode>()),
      m_leftSkills(newList<TQAnimationNode>()), m_rightSkills(newList<TQAnimationNode>()),
      m_battlePreloads(newList<TQAnimation>()), m_dualPreloads(newList<TQAnimation>()),
      m_qtePreloads(newList<TQAnimation>()), m_leftWaiting(new ObjectDictionary<unsigned short, BattleFigher>()),
      m_rightWaiting(new ObjectDictionary<unsigned short, BattleFigher>())
{
}

BattleScene::~BattleScene()
{
    for (ObjectArray<TQAnimation>* preloads : {m_battlePreloads, m_dualPreloads, m_qtePreloads})
        clearAnis(preloads);
    engineClear(m_msgFhts);
    engineClear(m_leftLifeClips);
    engineClear(m_rightLifeClips);
    engineClear(m_leftQueueIcons);
    engineClear(m_rightQueueIcons);
    engineClear(m_leftDigitQueue);
    engineClear(m_rightDigitQueue);
    engineClear(m_leftSkills);
    engineClear(m_rightSkills);
    engineClear(m_battlePreloads);
    engineClear(m_dualPreloads);
    engineClear(m_qtePreloads);
    engineClear(m_leftWaiting);
    engineClear(m_rightWaiting);
    // Read without making a processor: a scene may outlive the game services.
    BattleMessageProcessor* processor = BattleMessageProcessor::_singleton;
    if (processor && processor->getBattleScene() == this)
        processor->setBattleScene(nullptr);
}

bool BattleScene::init() { return TQBaseScene::init() && BattleSceneLayout::build(*this); }

void BattleScene::onEnter()
{
    TQBaseScene::onEnter();
    Global::updateToClearMemory(true, "", 0);
    callScript("onEnterBattle");
    schedule(scheduleSelector(&BattleScene::preloadScheduler), 3.0f);
    schedule(scheduleSelector(&BattleScene::scrollMap));
}

void BattleScene::onExit()
{
    TQBaseScene::onExit();
    Global::updateToClearMemory(true, "", 0);
}

void BattleScene::setState(unsigned char state) { m_state = state; }

void BattleScene::setCurBout(int bout)
{
    m_curBout = bout;
    if (!m_boutDigits)
        return;
    const auto* limit = record<TableGlobalConfig>(EnumStaticTable_GlobalConfig, kBoutLimitKey);
    const long long left = limit ? std::max(0LL, static_cast<long long>(limit->getValue()) - bout) : bout;
    m_boutDigits->setNumerType(std::to_string(left).c_str(), BattleSceneLayout::kBoutFont, kWhite);
}

// The acts and their moments come with the act playback; until then nothing waits on them.
void BattleScene::runTimeAct(BattleFigher*, unsigned short, bool, int) {}

void BattleScene::runShake(int) {}

bool BattleScene::isDodgeOnTime(unsigned short) { return false; }

bool BattleScene::isWillDeath(unsigned short) { return false; }

void BattleScene::scrollMap(float)
{
    if (!m_firstMap || !m_secondMap)
        return;
    for (TQImage* half : {m_firstMap, m_secondMap})
        half->setPosition(half->getPosition().x - kScrollStep, half->getPosition().y);
    const float end = getUINode()->getContentSize().width - m_secondMap->getContentSize().width;
    if (m_secondMap->getPosition().x <= end) {
        m_secondMap->setPosition(end, m_secondMap->getPosition().y);
        unschedule(scheduleSelector(&BattleScene::scrollMap));
    }
}

void BattleScene::setBackgroundObject(int map)
{
    if (!m_overlay)
        return;
    const auto* object = record<TableBackgroundObject>(EnumStaticTable_BackgroundObject, map);
    const char* group = object ? textOf(object->getName()) : nullptr;
    if (!group)
        return;
    if (m_backgroundObject) {
        m_backgroundObject->setGroupId(group);
        return;
    }
    BattleFigher* figure = BattleFigher::create(group);
    if (!figure)
        return;
    figure->setAnchorPoint(Point(0.5f, 0));
    m_overlay->addChild(figure);
    const char* position = textOf(object->getPosition());
    figure->setPosition(position ? PointFromString(position) : Point());
    m_backgroundObject = figure;
}

void BattleScene::changeBackground(BattleFigher* fighter, unsigned char code)
{
    if (!fighter || !m_overlay)
        return;
    if (fighter->getIsHelp()) {
        changeBackground(10001);
        return;
    }
    if (code >= 91) {
        changeBackground(10000);
        return;
    }
    if (code < 71)
        return;
    // 71-75 1001, 76-80 2001, 81-85 3001, 86-90 4001, each with its own decoration.
    const int map = ((code - 71) / 5 + 1) * 1000 + 1;
    changeBackground(map);
    setBackgroundObject(map);
}

void BattleScene::changeBackground(int map)
{
    char file[64];
    std::snprintf(file, sizeof file, "common/map/%d.png", map);
    if (!m_overlay || !found(file))
        return;
    m_overlay->setImage(file);
    m_overlay->setTransparency(Color4B(255, 255, 255, 255));
    if (m_backdrop)
        return;
    // The animation map × 10 of group map × 10; a map whose number has no such group has none.
    TQAnimation* animation = map <= INT_MAX / 10 && map >= INT_MIN / 10
        ? TQAnimationFactory::getSingleton()->generateAnimationFormPlist(map * 10, static_cast<unsigned int>(map * 10),
                                                                       EnumFrameAnchorCenter)
        : nullptr;
    if (animation && (m_backdrop = TQAnimationNode::nodeWithAnimation(animation, true))) {
        const Size& size = getContentSize();
        m_backdrop->setAnchorPoint(Point(0.5f, 0.5f));
        m_backdrop->setPosition(size.width / 2, size.height / 2);
        BattleSceneLayout::fitSize(m_backdrop, size);
        m_overlay->addChild(m_backdrop);
    }
    if (m_ui)
        m_ui->setIsVisible(false);
}

void BattleScene::resetBackground()
{
    if (m_overlay)
        m_overlay->setTransparency(Color4B(0, 0, 0, 0));
    if (m_backdrop) {
        m_backdrop->removeFromParentAndCleanup(true);
        m_backdrop = nullptr;
    }
    if (m_ui)
        m_ui->setIsVisible(true);
}

void BattleScene::preloadAnis() { preloadAnis(m_battlePreloads, {71010, 41007, 71302, 71022, 71164}); }

void BattleScene::preloadAnis(ObjectArray<TQAnimation>* list, const std::vector<int>& ids)
{
    if (!list)
        return;
    for (int id : ids) {
        TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
            id, static_cast<unsigned int>(id), EnumFrameAnchorCenter);
        if (animation && !list->containsObject(animation))
            list->addObject(animation);
    }
}

void BattleScene::clearAnis(ObjectArray<TQAnimation>* list)
{
    if (!list)
        return;
    while (list->count() > 0) {
        list->lastObject()->cleanup();
        list->removeLastObject();
    }
}

void BattleScene::clearAni(ObjectArray<TQAnimation>* list, unsigned int id)
{
    if (!list)
        return;
    for (unsigned int i = list->count(); i-- > 0;) {
        TQAnimation* animation = list->objectAtIndex(i);
        if (animation->getAnimationId() == id) {
            animation->cleanup();
            list->removeObjectAtIndex(i);
            return;
        }
    }
}

BattleFigher* BattleScene::getGuardian(int side) const
{
    return side == 0 ? m_leftGuardian : side == 1 ? m_rightGuardian : nullptr;
}

void BattleScene::showGuardian(int side, unsigned int level)
{
    const auto* function = record<TableOpenFunc>(EnumStaticTable_OperFunction, kGuardianFunction);
    if (!function || Global::getSingleton()->m_userInfo.level < function->getLevel())
        return;
    const auto* guard = record<TableGuardAnimal>(EnumStaticTable_GuardAnimal, static_cast<int>(level));
    const char* group = guard ? textOf(guard->getPetImage()) : nullptr;
    if (!group)
        return;
    if (BattleFigher* guardian = getGuardian(side)) {
        guardian->setGroupId(group);
        return;
    }
    BattleFigher* guardian = BattleFigher::create(group);
    if (!guardian)
        return;
    guardian->setFlipX(side == 1);
    guardian->setAnchorPoint(Point(0.5f, 0));
    // Only sides 0 and 1 keep their figure; another side's is shown at (0, 0) and not kept.
    if (side == 0) {
        guardian->setPosition(230 * designUnit(), 70 * designUnit());
        m_leftGuardian = guardian;
    } else if (side == 1) {
        guardian->setPosition(getContentSize().width - 230 * designUnit(), 70 * designUnit());
        m_rightGuardian = guardian;
    }
    guardian->setScale(static_cast<float>(guard->getScale()) / 100);
    getUINode()->addChild(guardian, kGuardianZOrder);
    guardian->runStand();
}

void BattleScene::setMaskIsVis(bool visible)
{
    if (m_dimmingWindow)
        m_dimmingWindow->setIsVisible(visible);
    if (m_ui && m_ui->getParent() == getUINode())
        getUINode()->reorderChild(m_ui, visible ? BattleSceneLayout::kHudUnderMaskZOrder : BattleSceneLayout::kHudZOrder);
    if (m_speedButton)
        m_speedButton->setIsVisible(!visible);
    showSkipButton(!visible);
}

void BattleScene::setASkipShow(bool visible)
{
    if (m_speedButton)
        m_speedButton->setIsVisible(visible);
    showSkipButton(visible);
}

void BattleScene::showSkipButton(bool visible)
{
    if (m_skipButton)
        m_skipButton->setIsVisible(visible && m_mode != kModeGuide && m_mode != kModeResult);
}

void BattleScene::showSkillTip(SceneNode* node)
{
    const auto* button = dynamic_cast<TQNode*>(node);
    if (!button)
        return;
    const int slot = button->getIntData() / 10;
    const int side = button->getIntData() % 10;
    const MsgFht* fighter = nullptr;
    for (unsigned int i = 0; i < m_msgFhts->count() && !fighter; ++i) {
        const MsgFht* candidate = m_msgFhts->objectAtIndex(i);
        if (candidate->slot == slot && candidate->side == side)
            fighter = candidate;
    }
    if (!fighter)
        return;
    std::string text = std::to_string(fighter->kind);
    for (long long value : {static_cast<long long>(fighter->templateId), static_cast<long long>(fighter->level),
                            static_cast<long long>(fighter->stars), static_cast<long long>(fighter->grade),
                            static_cast<long long>(fighter->maxLife), static_cast<long long>(fighter->tips[0]),
                            static_cast<long long>(fighter->tips[1]), static_cast<long long>(fighter->tips[2]),
                            static_cast<long long>(fighter->tips[3])})
        text += "-" + std::to_string(value);
    for (int value : fighter->extraValues)
        text += "-" + std::to_string(value);
    TQNavigationController* windows = getNavigationController();
    if (!windows || windows->getWindowControllerByTag(kPetTipTag))
        return;
    ChatProcessor::getSingleton()->setLuaData(text);
    callScript("ShowPetInfo_BattleShowPetInfo");
    ChatProcessor::getSingleton()->setLuaData("");
}

void BattleScene::closeSkillTip(SceneNode*)
{
    if (TQNavigationController* windows = getNavigationController()) {
        windows->removeWindowControllerByTag(kPetTipTag, NavigateStyleNull);
        windows->removeWindowControllerByTag(kPetTipDetailTag, NavigateStyleNull);
    }
}

void BattleScene::preloadScheduler(float)
{
    unschedule(scheduleSelector(&BattleScene::preloadScheduler));
    callScript("InterludeCtrl_close");
    setState(1);
}

// The skip and speed steps come with the battle's states and modes.
void BattleScene::onSkipClicked(SceneNode*) {}

void BattleScene::onAcceleration(SceneNode*) {}

void BattleScene::setAcceleration(TQButton* button)
{
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    if (button) {
        const int step = processor->getMultiple();
        // In 64 bits, so one past the largest step is a number too.
        char file[40];
        std::snprintf(file, sizeof file, "img/img910%lld.png", static_cast<long long>(step) + 1);
        if (found(file))
            button->setBackgroundImage(file);
        button->setIntData(step);
    }
    Scheduler::sharedScheduler()->setTimeScale(processor->getSpeed());
}
