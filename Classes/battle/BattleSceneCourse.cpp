// The course of a battle scene: states, the opening and the combat-power intro, modes, skip, speed and the end.
#include "BattleSceneCourse.h"

#include "BattleFigher.h"
#include "BattleMessageProcessor.h"
#include "BattleScene.h"
#include "ChatProcessor.h"
#include "DelayTime.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "LocalizedFormat.h"
#include "MoveBy.h"
#include "NodeCallbackAction.h"
#include "QteWnd.h"
#include "ScaleTo.h"
#include "Scheduler.h"
#include "ScriptEngineManager.h"
#include "Sequence.h"
#include "StaticTable.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQMessageBox.h"
#include "TQPath.h"
#include "TQSpine.h"
#include "TQWindow.h"
#include "TableCombatAttribute.h"
#include "TableGlobalConfig.h"
#include "TablePetsTemplate.h"
#include "UiMetrics.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {
// Modes from 20 up change the course: 23 keeps the plot script from being called, 20 makes a skip
// click leave without telling the server or running the end, and 21 swaps the end script for
// loading the main scene.
constexpr unsigned char kModeReport = 20;
constexpr unsigned char kModeGuide = 21;
constexpr unsigned char kModeResult = 22;
constexpr unsigned char kModeView = 23;
constexpr int kIntroZOrder = 6;
constexpr int kIntroAnimation = 71164;
constexpr int kSkipCommand = 6001;
constexpr unsigned short kSkipValue = 20;
constexpr int kSkipGateKey = 10117;
// The button's step is added to this key: step 0 reads record 10115 and step 1 reads 10116. A
// third gated step would land on 10117, which is the skip gate.
constexpr int kSpeedGateKeyBase = 10115;
constexpr int kHoldDownKey = 12800;
// Pet icons of the intro are numbered from here.
constexpr unsigned int kPetIconBase = 100000;
constexpr std::size_t kSkipHintBytes = 255;
constexpr std::size_t kSpeedHintBytes = 63;
const Color4B kWhite(255, 255, 255, 255);

float du(float units) { return units * designUnit(); }

bool found(const char* file) { return TQPath::getResourceFile(file) != nullptr; }

// Null both when the record is missing and when it is of another type, so callers need a single
// test.
const TableGlobalConfig* globalConfig(int key)
{
    return dynamic_cast<TableGlobalConfig*>(StaticTable::getSingleton()->getTableBasic(key, EnumStaticTable_GlobalConfig));
}

// A piece of a gate, read as a whole number the way a player level is compared with it.
long long gateNumber(const TQString& piece) { return std::strtoll(piece.getData(), nullptr, 10); }

// The pieces of the record's content joined by "_" when there are exactly that many; empty otherwise.
std::map<int, TQString> gatePieces(int key, std::size_t count)
{
    const TableGlobalConfig* entry = globalConfig(key);
    const TQString* content = entry ? entry->getContent() : nullptr;
    if (!content)
        return {};
    // With count 2, "30_5" gives two pieces and "30_5_1" gives an empty map. Callers take the
    // pieces by their order in the map and not by key, and they test for empty before reading.
    std::map<int, TQString> pieces = content->split("_");
    return pieces.size() == count ? pieces : std::map<int, TQString>();
}

// The player is below both gates.
bool belowGate(long long level, long long vip)
{
    const _userInfo_& user = Global::getSingleton()->m_userInfo;
    // Reaching either gate is enough. With gates 30 and 5, level 12 and VIP level 5 gives false,
    // because 5 is not below 5.
    return user.level < level && user.vip_level < vip;
}

void showHint(const char* key, const std::vector<LocalizedFormat::Argument>& numbers, std::size_t limit)
{
    const char* pattern = LanguageTextParser::getSingleton()->valueOfKey(key);
    // An unknown key becomes an empty pattern, so the formatter is not handed a null one.
    const std::string text = LocalizedFormat::format(pattern ? pattern : "", numbers, limit);
    ChatProcessor::getSingleton()->showHintWindow(text.c_str());
}

// A picture of the intro, tagged so the end finds it; null when the file is missing.
TQImage* introImage(const char* file, const Point& anchor)
{
    TQImage* image = found(file) ? TQImage::imageWithFile(file) : nullptr;
    // The one test covers a file that is not there and an image that could not be made.
    if (image) {
        image->setAnchorPoint(anchor);
        image->setTag(BattleSceneCourse::kIntroTag);
    }
    return image;
}

// The node leaves the scene and its slot is cleared first, so nothing reaches it on its way out.
template <class Node>
void drop(Node*& slot)
{
    // An empty slot is skipped, so the end can call this for nodes that were never made or have
    // already gone.
    if (Node* leaving = slot) {
        slot = nullptr;
        leaving->removeFromParentAndCleanup(true);
    }
}

// Every node of the list leaves the scene and the list goes.
template <class Node>
void dropAll(ObjectArray<Node>*& list)
{
    // The nodes leave their parent and not the list, so the index stays in step with the count. A
    // null list ends the loop at once.
    for (unsigned int i = 0; list && i < list->count(); ++i)
        list->objectAtIndex(i)->removeFromParentAndCleanup(true);
    engineClear(list);
}

// Wraps a scene method as a step of an action sequence; the method must take a node.
NodeCallbackAction* thenCall(BattleScene* scene, void (BattleScene::*member)(SceneNode*))
{
    return NodeCallbackAction::create(scene, nodeCallbackSelector(member));
}
} // namespace

// A battle runs through 0, 1, 2, 3 and ends in 4. Asking for 3 while still in 1 is ignored, but
// asking for 2 while in 2 is let through on purpose: it reaches showEnter() again, which retries
// an opening that could not be made.
void BattleSceneCourse::setState(BattleScene& scene, unsigned char state)
{
    const unsigned char from = scene.m_state;
    // The states follow their order: a late or doubled request neither goes back nor starts a part again.
    if (from == 4 || (state == 1 && from != 0) || (state == 2 && from != 1 && from != 2) || (state == 3 && from != 2))
        return;
    // Stored before the work below, so whatever that work calls already sees the new state.
    scene.m_state = state;
    switch (state) {
    case 1:
        if (scene.m_mode != kModeView) {
            // The plot number is put back to 0 before the script runs, so the script does not
            // start with one left over.
            BattleMessageProcessor::getSingleton()->setPlotID(0);
            ScriptEngineManager::callGlobal("PlotDialogueCtrl_BattleStart");
        }
        break;
    case 2:
        showEnter(scene);
        break;
    case 3:
        scene.showGuardian(0, scene.m_lGuardLv);
        scene.showGuardian(1, scene.m_rGuardLv);
        // The state is tested again because the two guardian calls come in between; if one of them
        // leads to the end of the battle, no act may start.
        if (scene.m_state == 3 && scene.isRevFullAct())
            scene.showFrontAct();
        break;
    default:
        break;
    }
}

void BattleSceneCourse::setMode(BattleScene& scene, unsigned char mode)
{
    scene.m_mode = mode;
    if (mode == kModeGuide || mode == kModeResult) {
        if (scene.m_skipButton)
            scene.m_skipButton->setIsVisible(false);
        // In these two modes the left side carries the player's own name and the right side has
        // none.
        scene.m_lName = TQString(Global::getSingleton()->m_userInfo.userName.c_str());
        scene.m_rName = TQString("");
    } else if (mode == kModeReport) {
        if (scene.m_skipButton)
            scene.m_skipButton->setIsVisible(true);
        // The flag is set directly and not through setSkip(), which would end the battle here if
        // it were already set. From now on a single setSkip(true) ends it.
        scene.m_skip = true;
    }
}

// Skipping takes two requests: the first setSkip(true) only notes the wish, and the second finds
// the flag set and ends the battle. Passing false withdraws the wish.
void BattleSceneCourse::setSkip(BattleScene& scene, bool skip)
{
    if (scene.m_skip && skip)
        onBattleEnd(scene, true);
    scene.m_skip = skip;
}

void BattleSceneCourse::showEnter(BattleScene& scene)
{
    // A retried opening is made only while none has been made: once played, the intro runs once.
    if (scene.m_opening || scene.m_introStarted)
        return;
    TQSpine* opening = TQSpine::create("UI_kaichangxiaoguo", true);
    // Leaving here keeps m_introStarted false, which is what allows a later request for state 2 to
    // try again.
    if (!opening)
        return;
    scene.m_introStarted = true;
    scene.m_opening = opening;
    opening->playAnimation(0, "skill0", false);
    const Size window = scene.getContentSize();
    opening->setPosition(window.width / 2, window.height / 2);
    // Width and height are scaled apart, so the opening fills the window even when its shape
    // differs from 1334 by 750. A window of 1334 by 1000 gives 1 across and about 1.33 down.
    opening->setScaleX(window.width / 1334);
    opening->setScaleY(window.height / 750);
    // The course goes on from enterComplete() when the animation finishes; nothing in this method
    // moves the state.
    opening->setCompleteListener(&scene, skeletalCompleteSelector(&BattleScene::enterComplete));
    scene.getUINode()->addChild(opening, kIntroZOrder);
}

// One number stands for two kinds of picture. Values 0 to 10 go to getSexIcon(), and larger ones
// name a pet by the value without its last digit: 12345 looks up record 1234, and an icon of 57
// there gives picture 100057. Null means there is no picture, which makes showCombat() leave out
// the whole intro.
TQImage* BattleSceneCourse::sideIcon(unsigned int value)
{
    if (value < 11)
        return getSexIcon(value);
    const auto* pet = dynamic_cast<TablePetsTemplate*>(
        StaticTable::getSingleton()->getTableBasic(static_cast<int>(value / 10), EnumStaticTable_PetsTemplate));
    if (!pet)
        return nullptr;
    const long long icon = static_cast<long long>(pet->getIcon()) + kPetIconBase;
    // The sum is made in 64 bits, so a result that does not fit an unsigned int is turned down
    // instead of wrapping round to some other picture.
    return icon >= 0 && icon <= UINT_MAX ? Global::getImageByIcon(static_cast<unsigned int>(icon)) : nullptr;
}

// Builds two panels outside the left and right edges and slides them towards the middle. If any
// part cannot be made the intro is given up and endIntro() starts the fight, so missing art does
// not hold up the battle.
void BattleSceneCourse::showCombat(BattleScene& scene)
{
    TQNode* ui = scene.getUINode();
    TQImage* left = ui ? introImage("img/img16005.png", Point(1, 0.5f)) : nullptr;
    if (!left) {
        endIntro(scene);
        return;
    }
    const Size area = ui->getContentSize();
    // The anchor is the panel's right edge, so at x 0 the whole panel lies outside the screen. The
    // right panel mirrors this at the full width.
    left->setPosition(0, area.height / 2);
    ui->addChild(left, kIntroZOrder);
    TQImage* right = introImage("img/img16006.png", Point(0, 0.5f));
    TQImage* leftIcon = sideIcon(scene.m_leftSex);
    TQImage* rightIcon = sideIcon(scene.m_rightSex);
    TQImage* leftMark = introImage("img/img9453.png", Point(1, 1));
    TQImage* rightMark = introImage("img/img9453.png", Point(0, 1));
    TQDigitNode* leftPower =
        TQDigitNode::digitWithNumer(std::to_string(scene.m_lCombat).c_str(), 9, kWhite);
    TQDigitNode* rightPower =
        TQDigitNode::digitWithNumer(std::to_string(scene.m_rCombat).c_str(), 9, kWhite);
    // All parts are tested together before they are put in place. The left panel is already in the
    // UI by now, so it has to be taken out by hand.
    if (!right || !leftIcon || !rightIcon || !leftMark || !rightMark || !leftPower || !rightPower) {
        left->removeFromParentAndCleanup(true);
        endIntro(scene);
        return;
    }
    const Size leftSize = left->getContentSize();
    const float leftIconWidth = leftIcon->getContentSize().width;
    // The icon sits flush with the inner edge, and the rest is measured from it. With a panel 600
    // wide and an icon 100 wide, the mark's right edge is at 500 and the number is centred at 200.
    // The icon has no intro tag because it leaves together with its panel.
    leftIcon->setAnchorPoint(Point(1, 0.5f));
    leftIcon->setPosition(leftSize.width, leftSize.height / 2);
    left->addChild(leftIcon);
    leftMark->setPosition(leftSize.width - leftIconWidth, leftSize.height);
    leftMark->setScale(0.5f);
    left->addChild(leftMark);
    leftPower->setAnchorPoint(Point(0.5f, 0.5f));
    leftPower->setPosition(leftSize.width / 2 - leftIconWidth, leftSize.height / 2);
    leftPower->setScale(0.5f);
    left->addChild(leftPower);

    const Size rightSize = right->getContentSize();
    // The same layout mirrored: with the same sizes the icon covers 0 to 100, the mark starts at
    // 100 and the number is centred at 400.
    const float rightIconWidth = rightIcon->getContentSize().width;
    right->setPosition(area.width, area.height / 2);
    rightIcon->setAnchorPoint(Point(0, 0.5f));
    rightIcon->setPosition(0, rightSize.height / 2);
    right->addChild(rightIcon);
    rightPower->setAnchorPoint(Point(0.5f, 0.5f));
    rightPower->setPosition(rightSize.width / 2 + rightIconWidth, rightSize.height / 2);
    rightPower->setScale(0.5f);
    right->addChild(rightPower);
    rightMark->setPosition(rightIconWidth, rightSize.height);
    rightMark->setScale(0.5f);
    right->addChild(rightMark);
    ui->addChild(right, kIntroZOrder);

    // Each panel stops 25 units short of the middle. With an area 1000 wide and a unit of 1, the
    // left panel's inner edge goes from 0 to 475 and the right one's from 1000 to 525, leaving a
    // gap of 50. Only the left sequence calls onStartCombat(), so the banners are made once.
    left->runAction(Sequence::create({MoveBy::create(0.3f, Point(area.width / 2 - du(25), 0)),
                                      thenCall(&scene, &BattleScene::onStartCombat), DelayTime::create(0.8f),
                                      thenCall(&scene, &BattleScene::removeCombat)}));
    right->runAction(Sequence::create({MoveBy::create(0.3f, Point(du(25) - area.width / 2, 0)),
                                       DelayTime::create(0.8f), thenCall(&scene, &BattleScene::removeCombat)}));
}

// Second part of the intro, reached when the left panel has slid in. It adds a flash and one
// banner for each side, chosen by comparing the two powers, and a third picture when isHoldDown()
// says so.
void BattleSceneCourse::onStartCombat(BattleScene& scene, SceneNode* panel)
{
    TQNode* ui = scene.getUINode();
    if (scene.m_state == 4)
        return;
    if (!panel || !ui) {
        endIntro(scene);
        return;
    }
    const Size area = ui->getContentSize();
    const float width = scene.getContentSize().width;
    TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
        kIntroAnimation, kIntroAnimation, EnumFrameAnchorCenter);
    TQAnimationNode* flash = animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
    const bool holdDown = isHoldDown(scene);
    // Three cases follow. Hold-down shows 16001 and 16004, a weaker left side shows 16003 and
    // 16004, and otherwise 16001 and 16002 are shown. Equal powers fall into the last case.
    const bool weaker = !holdDown && scene.m_lCombat < scene.m_rCombat;
    TQImage* first = introImage(weaker ? "img/img16003.png" : "img/img16001.png", Point());
    TQImage* second = introImage(holdDown || weaker ? "img/img16004.png" : "img/img16002.png", Point(1, 0));
    if (!flash || !first || !second) {
        endIntro(scene);
        return;
    }
    flash->setTag(kIntroTag);
    flash->setAnchorPoint(Point(0.5f, 0.5f));
    flash->setPosition(area.width / 2, area.height / 2 + du(100));
    flash->setAutoremoveOnComplete(true);
    // The flash takes itself out when it has played and then reports to onCombatCompleted(). Its
    // tag lets removeIntro() find it if the battle ends sooner.
    flash->setSelectorOnComplete(&scene, nodeCallbackSelector(&BattleScene::onCombatCompleted));
    ui->addChild(flash, kIntroZOrder);
    // A banner rises from below its place or sinks from above it.
    const float firstRise = weaker ? -du(20) : du(20);
    const float secondRise = holdDown || weaker ? du(20) : -du(20);
    // Banners travel between heights 190 and 210. For a weaker left side the first starts at 210
    // and sinks to 190 while the second starts at 190 and rises to 210. Start and rise must be
    // changed together or a banner stops at the wrong height.
    first->setPosition(du(80), weaker ? du(210) : du(190));
    second->setPosition(width - du(80), holdDown || weaker ? du(190) : du(210));
    for (const auto& [banner, rise] : {std::pair<TQImage*, float>(first, firstRise), {second, secondRise}}) {
        ui->addChild(banner, kIntroZOrder);
        banner->runAction(Sequence::create({MoveBy::create(0.5f, Point(0, rise)), DelayTime::create(0.5f),
                                            thenCall(&scene, &BattleScene::removeCombat)}));
    }
    if (!holdDown)
        return;
    TQImage* crushing = introImage("img/img16007.png", Point(0.5f, 0.5f));
    if (!crushing) {
        endIntro(scene);
        return;
    }
    crushing->setPosition(area.width / 2, area.height / 2);
    crushing->setScale(0.1f);
    ui->addChild(crushing, kIntroZOrder);
    // Grows from a tenth to full size in half a second and stays for one more, so it outlasts the
    // banners, which go after one second in all.
    crushing->runAction(Sequence::create({ScaleTo::create(0.5f, 1, 1), DelayTime::create(1.0f),
                                          thenCall(&scene, &BattleScene::removeCombat)}));
}

// Way out of the intro, used directly when a part is missing. It can be reached more than once:
// setState() accepts 3 only from 2, so a second call does not start the acts again.
void BattleSceneCourse::endIntro(BattleScene& scene)
{
    if (scene.m_state == 4)
        return;
    if (scene.m_ui)
        scene.m_ui->setIsVisible(true);
    scene.clearAni(scene.m_battlePreloads, kIntroAnimation);
    scene.setState(3);
}

// Finds the band of powers that the stronger side falls into and looks there for a row that
// carries the marker's value and whose rate is not below the lead in percent. Missing tables give
// false, and so does a weaker left side, since its share is larger than any rate can be.
bool BattleSceneCourse::isHoldDown(const BattleScene& scene)
{
    const TableGlobalConfig* marker = globalConfig(kHoldDownKey);
    if (!marker)
        return false;
    const std::uint64_t left = scene.m_lCombat;
    const std::uint64_t right = scene.m_rCombat;
    // The lead is measured against the stronger side and rounded down: 1000 against 800 gives 20,
    // and 1000 against 801 gives 19. Two powers of zero give 0 without dividing.
    const std::uint64_t most = left > right ? left : right;
    // A weaker left side gives a share above every rate, as the unsigned difference always did.
    const std::uint64_t share = most == 0 ? 0 : left < right ? UINT64_MAX : (left - right) * 100 / most;
    StaticTable::RecordArray* bands = StaticTable::getSingleton()->getArrTable(EnumStaticTable_CombatAttribute);
    if (!bands)
        return false;
    long long band = 0;
    for (unsigned int i = 0; i < bands->count(); ++i) {
        const auto* entry = dynamic_cast<TableCombatAttribute*>(bands->objectAtIndex(i));
        if (!entry)
            continue;
        const long long high = entry->getHighCombat();
        // Relies on rows sorted by rising upper bound. With a power of 1000 and bounds 500, 2000,
        // 2000 and 5000, the first row is passed over, both rows of 2000 are tried, and 5000 ends
        // the search.
        if (band != 0 && high > band)
            return false;
        // The upper bound is outside its band: a power of exactly 2000 belongs to the next one.
        if (static_cast<long long>(most) < high) {
            band = high;
            const long long rate = entry->getCombatDiffRate();
            // A negative rate is ruled out before the cast, as it would turn into a huge number
            // that every share stays below. With a share of 20, a rate of 30 fits and a rate of 10
            // does not.
            if (rate >= 0 && share <= static_cast<std::uint64_t>(rate) && entry->getSkillDebuff() == marker->getValue())
                return true;
        }
    }
    return false;
}

TQImage* BattleSceneCourse::getSexIcon(unsigned int sex)
{
    // Zero has its own picture and every other value shares the second one.
    const char* file = sex == 0 ? "img/img7834.png" : "img/img7833.png";
    return found(file) ? TQImage::imageWithFile(file) : nullptr;
}

// A plot number other than 0 is asked for through the scene; 0 makes the same script call as
// entering state 1.
void BattleSceneCourse::showDialogue(BattleScene& scene, int plot)
{
    if (scene.m_mode == kModeView)
        return;
    if (plot != 0) {
        scene.askDialogue(plot);
        return;
    }
    BattleMessageProcessor::getSingleton()->setPlotID(0);
    ScriptEngineManager::callGlobal("PlotDialogueCtrl_BattleStart");
}

void BattleSceneCourse::onSkipClicked(BattleScene& scene)
{
    if (scene.m_state == 4)
        return;
    if (scene.m_mode == kModeReport) {
        // The scene is taken off the message processor before the main scene is loaded, so the
        // processor no longer holds it while the script runs.
        BattleMessageProcessor::getSingleton()->setBattleScene(nullptr);
        ScriptEngineManager::callGlobal("MainScene_loadScene");
        return;
    }
    // The player has already been shown the reason by isCanSkip().
    if (!isCanSkip(scene))
        return;
    auto* message = new TQDataTransStream(kSkipCommand);
    *message << kSkipValue;
    Global::getMainTrans()->transData(message);
    // Gives back the reference that came with new, once the message has been handed over.
    message->release();
    // If a skip was already noted the battle ends now. Otherwise it runs on with the flag set, and
    // the main scene is loaded ahead in the meantime.
    if (scene.m_skip) {
        onBattleEnd(scene, true);
    } else {
        scene.m_skip = true;
        ScriptEngineManager::callGlobal("MainScene_preloadAsync");
    }
    // After an immediate end m_ui is null, because releaseUi() has dropped it, and the mark is
    // left out. The mark therefore appears only while the battle is still running on.
    if (scene.m_ui && found("img/img9105.png")) {
        TQImage* mark = TQImage::imageWithFile("img/img9105.png");
        mark->setAnchorPoint(Point(0.5f, 0.5f));
        mark->setPosition(scene.m_ui->getContentSize().width / 2, scene.m_ui->getContentSize().height / 2);
        scene.m_ui->addChild(mark);
    }
    // Removing the button keeps a second click from sending the command again. After an immediate
    // end the slot is already empty.
    drop(scene.m_skipButton);
}

// Besides answering, this shows a hint when the answer is no, so it should be called only for a
// real attempt to skip.
bool BattleSceneCourse::isCanSkip(const BattleScene& scene)
{
    switch (scene.m_mode) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
        return true;
    default:
        break;
    }
    const std::map<int, TQString> gate = gatePieces(kSkipGateKey, 2);
    // A missing or malformed gate leaves skipping open. With "30_5", a player of level 12 and VIP
    // level 2 is refused, while level 30 or VIP level 5 alone is enough.
    if (gate.empty())
        return true;
    const long long level = gateNumber(gate.begin()->second);
    const long long vip = gateNumber(std::next(gate.begin())->second);
    if (!belowGate(level, vip))
        return true;
    showHint("str6081", {LocalizedFormat::Argument::integer(level), LocalizedFormat::Argument::integer(vip)},
             kSkipHintBytes);
    return false;
}

// Each click moves the speed one step on, 0 to 1 to 2 and back to 0. The two steps up are gated,
// but the return to 0 is not.
void BattleSceneCourse::onAcceleration(BattleScene& scene, SceneNode* node)
{
    auto* button = dynamic_cast<TQButton*>(node);
    if (!button || scene.m_state == 4)
        return;
    const int step = button->getIntData();
    int next = 0;
    if (step < 2) {
        next = step + 1;
        long long level = 0;
        long long vip = 0;
        // This gate must have three pieces, though only the first two are read. Without a proper
        // record both limits stay 0, which no level of 0 or more is below, so the step is open.
        const std::map<int, TQString> gate = gatePieces(kSpeedGateKeyBase + step, 3);
        if (!gate.empty()) {
            level = gateNumber(gate.begin()->second);
            vip = gateNumber(std::next(gate.begin())->second);
        }
        if (belowGate(level, vip)) {
            // The first number of the hint is the speed being asked for: at step 0 it is 2, at
            // step 1 it is 3.
            showHint("str6014",
                     {LocalizedFormat::Argument::integer(static_cast<long long>(step) + 2),
                      LocalizedFormat::Argument::integer(level), LocalizedFormat::Argument::integer(vip)},
                     kSpeedHintBytes);
            return;
        }
    }
    // The new step is stored first, since setAcceleration() is given the button alone.
    BattleMessageProcessor::getSingleton()->setMultiple(next);
    scene.setAcceleration(button);
}

void BattleSceneCourse::removeIntro(BattleScene& scene)
{
    drop(scene.m_opening);
    // Looks the tag up afresh after each removal, because the children change. Only direct
    // children need finding; tagged marks inside a panel go with it.
    if (TQNode* ui = scene.getUINode())
        while (SceneNode* node = ui->getChildByTag(kIntroTag))
            node->removeFromParentAndCleanup(true);
}

void BattleSceneCourse::removePending(BattleScene& scene)
{
    // The flags are cleared ahead of the early return, so they are reset even when there are no
    // children to look through.
    scene.m_qteRunning = false;
    scene.m_dualRunning = false;
    TQNode* ui = scene.getUINode();
    const ObjectArray<SceneNode>* children = ui ? ui->getChildren() : nullptr;
    if (!children)
        return;
    // The one-shot animations (duel, help, cut-in) and an open quick-time window call the scene when they end.
    std::vector<SceneNode*> pending;
    // Collected first and removed afterwards, because removing a child during the walk would shift
    // the indexes and pass over its neighbour.
    for (unsigned int i = 0; i < children->count(); ++i) {
        SceneNode* child = children->objectAtIndex(i);
        if (dynamic_cast<TQAnimationNode*>(child) || dynamic_cast<TQSpine*>(child) || dynamic_cast<QteWnd*>(child))
            pending.push_back(child);
    }
    for (SceneNode* node : pending)
        node->removeFromParentAndCleanup(true);
}

// Ends the battle once, whichever way it came: later calls find state 4 and return. After a skip
// the UI and the figures go at once; after a normal end they stay on screen and only buttons are
// taken away.
void BattleSceneCourse::onBattleEnd(BattleScene& scene, bool skipped)
{
    if (scene.m_state == 4)
        return;
    TQNode* ui = scene.getUINode();
    ui->stopAllActions();
    // An action may have been stopped halfway, so the scale is put back here and the position
    // further down.
    ui->setScale(1.0f);
    scene.m_idle = true;
    scene.m_actQueue.clear();
    scene.m_timeActQueue.clear();
    scene.m_msgFhts->removeAllObjects();
    // Set before anything is torn down, so that a call coming back from the removals below finds
    // the battle over and does nothing.
    scene.m_state = 4;
    // Nothing of this battle may call back after its end.
    scene.unschedule(scheduleSelector(&BattleScene::preloadScheduler));
    scene.unschedule(scheduleSelector(&BattleScene::showFrontActAfterTime));
    scene.unschedule(scheduleSelector(&BattleScene::onFhtJoinEnd));
    scene.unschedule(scheduleSelector(&BattleScene::onQteZoomedBack));
    removeIntro(scene);
    scene.m_awaitingDialogue = false;
    scene.closeSkillTip(nullptr);
    ui->stopAllActions();
    ui->setPosition(Point());
    releaseBuff(scene);
    drop(scene.m_backdrop);
    removePending(scene);
    TQMessageBox::removeAllMessageBox();
    ChatProcessor::getSingleton()->clearVecRunImgLabel();
    drop(scene.m_restraintMark);
    if (scene.m_dimmingWindow)
        scene.m_dimmingWindow->setIsVisible(false);
    if (skipped) {
        // Clears the slots of the nodes under the UI before the figures are dropped, so no slot
        // still points at a removed label or button.
        releaseUi(scene);
        drop(scene.m_dimmingWindow);
        for (BattleFigher** fighter : {&scene.m_leftFht, &scene.m_rightFht, &scene.m_helpFht, &scene.m_leftGuardian,
                                       &scene.m_rightGuardian})
            drop(*fighter);
    } else {
        if (scene.m_mode != kModeReport)
            drop(scene.m_skipButton);
        drop(scene.m_speedButton);
        ScriptEngineManager::callGlobal("MainScene_preloadAsync");
    }
    // The scripts see the battle over, and still its result; a battle they start meanwhile keeps its own.
    BattleMessageProcessor* processor = BattleMessageProcessor::getSingleton();
    processor->forgetBattleScene();
    ScriptEngineManager::callGlobal(scene.m_mode == kModeGuide ? "MainScene_loadScene" : "onBattleEnd");
    // A scene registered here belongs to a battle the script has just started. Going on would take
    // that scene off the processor and reset the time scale it may have set.
    if (processor->getBattleScene())
        return;
    processor->setBattleScene(nullptr);
    Scheduler::sharedScheduler()->setTimeScale(1.0f);
}

// Runs at both kinds of end, unlike releaseUi(), which is used only after a skip.
void BattleSceneCourse::releaseBuff(BattleScene& scene)
{
    drop(scene.m_qteCutIn);
    drop(scene.m_dualImage);
    dropAll(scene.m_leftDigitQueue);
    dropAll(scene.m_rightDigitQueue);
    dropAll(scene.m_leftSkills);
    dropAll(scene.m_rightSkills);
}

// The single nodes are only forgotten here, not taken out one by one; the one removal is that of
// m_ui. It comes last, when the slots and lists no longer refer to anything inside it.
void BattleSceneCourse::releaseUi(BattleScene& scene)
{
    scene.m_leftLifeLabel = nullptr;
    scene.m_rightLifeLabel = nullptr;
    scene.m_leftNameLabel = nullptr;
    scene.m_rightNameLabel = nullptr;
    scene.m_skipButton = nullptr;
    scene.m_speedButton = nullptr;
    scene.m_restraintMark = nullptr;
    scene.m_boutDigits = nullptr;
    engineClear(scene.m_leftLifeClips);
    engineClear(scene.m_rightLifeClips);
    engineClear(scene.m_leftQueueIcons);
    engineClear(scene.m_rightQueueIcons);
    drop(scene.m_ui);
}
