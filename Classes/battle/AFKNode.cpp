// The idle-battle vignette: its figures, the endless attack loop, the coins and the idle clock.
#include "AFKNode.h"

#include "BattleFigher.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "RandomSource.h"
#include "SaturatingCast.h"
#include "ScriptEngineManager.h"
#include "StaticTable.h"
#include "TQActionNode.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQPath.h"
#include "TQSpine.h"
#include "TableMonsterTemplate.h"
#include "TablePetsTemplate.h"
#include "TableVip.h"
#include "UiMetrics.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

using TQEngine::TQButton;
using TQEngine::TQImage;
using TQEngine::TQLabel;
using TQEngine::TQNode;
using TQEngine::TQSpine;

// Plays an endless little battle and counts idle time beside it. init builds the attackers, the
// chest with its clock and up to five monsters, then starts the first attack and a one-second
// timer. From there the loop feeds itself: startAttack pairs the next attacker with the next
// monster, the attacker's show end calls nextAttack, and that brings back the monster just hit,
// starts the next pair and throws coins. The fighter lists hold plain pointers to child nodes. The
// clock runs apart from the battle, through onTimer and setTime.
TQ_RUNTIME_CLASS_RECORD(AFKNode, TQNode);

namespace {
const int kTopZ = 2147483647;
// Each x is a distance from the node's right edge, in design units. addMonsters stops at 5, the
// number of places here, so the two must change together.
const Point kMonsterPlaces[] = {{200, 50}, {170, 30}, {130, 70}, {100, 50}, {70, 30}};

Point du(float x, float y) { return Point(x * designUnit(), y * designUnit()); }

// A random value from 0 to below the bound.
int randomBelow(int bound)
{
    // Going through unsigned keeps a negative draw from giving a negative remainder: -1 becomes
    // 4294967295, and a bound of 100 then gives 95. The bound must not be 0.
    return static_cast<int>(static_cast<unsigned int>(RandomSource::current()->nextInt()) % static_cast<unsigned int>(bound));
}

const char* textOf(const TQString* text) { return text ? text->getData() : ""; }
} // namespace

AFKNode* AFKNode::create(int leader, int partner)
{
    auto* node = new AFKNode();
    if (node->init(leader, partner)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

BattleFigher* AFKNode::addPet(int key, const Point& position, float scale)
{
    const auto* pet =
        dynamic_cast<TablePetsTemplate*>(StaticTable::getSingleton()->getTableBasic(key, EnumStaticTable_PetsTemplate));
    BattleFigher* fighter = pet ? BattleFigher::create(textOf(pet->getLookface())) : nullptr;
    if (!fighter)
        return nullptr;
    fighter->setStar(pet->getStar());
    fighter->setPosition(position);
    fighter->runStand();
    fighter->setScale(scale);
    // The resting place has to equal the position: the fighter runs back to it, and runAttack
    // compares the two x values to tell a hit at the target from an attack at home.
    fighter->setOriginPos(position);
    fighter->setSelectorOnShowEnd(this, nodeCallbackSelector(&AFKNode::nextAttack));
    fighter->setDelegate(this);
    addChild(fighter, kTopZ);
    m_attackers.push_back(fighter);
    return fighter;
}

bool AFKNode::init(int leader, int partner)
{
    if (!TQNode::init())
        return false;
    // Leader 1234 asks for pet record 123. With 1 or less the figure only plays its animation and
    // stays out of m_attackers, so the partner makes every attack.
    if (leader > 1) {
        if (!addPet(leader / 10, du(120, 50), 0.6f))
            return false;
    } else if (TQSpine* figure = TQSpine::create(leader == 0 ? "UI_000_nanzhujue" : "spine_UI_dengrujiemian", true)) {
        figure->playAnimation(0, "skill0", true);
        figure->setPosition(du(150, 50));
        figure->setScale(0.4f);
        addChild(figure);
    }

    TQButton* chest = TQButton::button();
    // Without a chest or a label m_idleLabel stays null; setTime then still counts and skips only
    // the text.
    if (chest) {
        chest->setPosition(du(30, 30));
        chest->setContentSize(Size(50 * designUnit(), 50 * designUnit()));
        chest->setSelectorOnButtonClicked(this, nodeCallbackSelector(&AFKNode::onAwardClick));
        if (TQSpine* box = TQSpine::create("baoxiang", true)) {
            box->setPosition(du(25, 0));
            box->playAnimation(0, "skill1", true);
            chest->addChild(box);
        }
        addChild(chest);
        m_idleLabel = TQLabel::labelWithStringFont("", "ArialRoundedMTBold", static_cast<float>(Global::fontSizeMake(8)));
        if (m_idleLabel) {
            m_idleLabel->setAnchorPoint(Point(0.5f, 0));
            m_idleLabel->setPosition(Point(chest->getContentSize().width / 2, -15 * designUnit()));
            m_idleLabel->setColor(Color4B(255, 255, 255, 255));
            m_idleLabel->setDoubleRenderWithColor(Color4B(0, 0, 0, 255));
            chest->addChild(m_idleLabel);
        }
    }

    // Pets and monsters must be in their lists before startAttack, which does nothing when either
    // is empty; the loop would then have no show end to go on from.
    if (!addPet(partner, du(220, 50), 0.4f))
        return false;
    addMonsters();
    startAttack();
    schedule(scheduleSelector(&AFKNode::onTimer), 1.0f);
    return true;
}

void AFKNode::addMonsters()
{
    const StaticTable::RecordArray* rows = StaticTable::getSingleton()->getArrTable(EnumStaticTable_MonsterTemplate);
    const float width = getContentSize().width;
    for (unsigned int i = 0; rows && i < rows->count() && i < 5; ++i) {
        const auto* monster = dynamic_cast<TableMonsterTemplate*>(rows->objectAtIndex(i));
        BattleFigher* fighter = monster ? BattleFigher::create(textOf(monster->getMonsterLookface())) : nullptr;
        if (!fighter)
            return;
        const Point place(width - kMonsterPlaces[i].x * designUnit(), kMonsterPlaces[i].y * designUnit());
        // The star comes before the flip, because setFlipX mirrors only a star flag that is
        // already there.
        fighter->setStar(monster->getStar());
        fighter->setAnchorPoint(Point(1, 0));
        fighter->setPosition(place);
        fighter->setFlipX(true);
        fighter->runStand();
        fighter->setScale(0.4f);
        fighter->setDelegate(this);
        fighter->setOriginPos(place);
        addChild(fighter);
        m_monsters.push_back(fighter);
        // Counts the table rows used. After five monsters the first one to come back takes row 5,
        // or row 0 when the table has just five rows.
        ++m_monsterRow;
    }
}

void AFKNode::startAttack()
{
    if (m_attackers.empty() || m_monsters.empty())
        return;
    // An index is wrapped here, at the next attack, not when it is raised. With 2 attackers and 5
    // monsters the pairs go 0-0, 1-1, 0-2, 1-3, 0-4, 1-0.
    if (m_nextAttacker >= static_cast<int>(m_attackers.size()))
        m_nextAttacker = 0;
    if (m_nextMonster >= static_cast<int>(m_monsters.size()))
        m_nextMonster = 0;
    BattleFigher* attacker = m_attackers[m_nextAttacker];
    BattleFigher* monster = m_monsters[m_nextMonster];
    // Both links are needed: the attacker strikes its m_defendFht, and the monster reports the end
    // of the hit to its m_attackFht. Without that report no show end comes and the loop stops.
    attacker->setDefendFht(monster);
    monster->setAttackFht(attacker);
    attacker->runActions(static_cast<unsigned char>(randomBelow(100)));
    ++m_nextAttacker;
    ++m_nextMonster;
}

void AFKNode::nextAttack(SceneNode*)
{
    const StaticTable::RecordArray* rows = StaticTable::getSingleton()->getArrTable(EnumStaticTable_MonsterTemplate);
    const int rowCount = rows ? static_cast<int>(rows->count()) : 0;
    if (m_monsterRow >= rowCount)
        m_monsterRow = 0;
    BattleFigher* fallen = nullptr;
    if (!m_monsters.empty()) {
        // m_nextMonster already points past the monster just hit, so that one is a step back: 3
        // gives 2, and 0 gives the last. It must be read before startAttack moves the index on.
        const int last = m_nextMonster > 0 ? m_nextMonster - 1 : static_cast<int>(m_monsters.size()) - 1;
        fallen = m_monsters[last];
        const auto* monster =
            rowCount > 0 ? dynamic_cast<TableMonsterTemplate*>(rows->objectAtIndex(m_monsterRow)) : nullptr;
        if (monster) {
            // Death hid this monster. It is shown again before startAttack, which picks the same
            // one at once when there is only one.
            fallen->setIsVisible(true);
            fallen->setGroupId(textOf(monster->getMonsterLookface()));
            ++m_monsterRow;
        }
    }
    startAttack();
    if (fallen)
        flyCoins(fallen->getPosition());
}

void AFKNode::flyCoins(const Point& from)
{
    // Gives 3 to 5 coins. A missing picture, or a coin or flight that cannot be made, just means
    // one coin fewer.
    const int coins = 2 + randomBelow(3) + 1;
    for (int i = 0; i < coins; ++i) {
        const std::string picture = "img/img" + std::to_string(33016 + randomBelow(3)) + ".png";
        if (!TQPath::getResourceFile(picture.c_str()))
            continue;
        TQImage* coin = TQImage::imageWithFile(picture.c_str());
        TQActionNode* flight = coin ? TQActionNode::newActionNode(true) : nullptr;
        if (!flight)
            continue;
        coin->setScale(0.5f);
        coin->setAnchorPoint(Point(0.5f, 0));
        coin->setPosition(from);
        addChild(coin, 1, kCoinTag);
        coin->addChild(flight);
        // Flights last from 0.2 s for the first coin to 0.6 s for a fifth, so the coins arrive one
        // after another.
        flight->BezierTo(coin, 0.2f + 0.1f * static_cast<float>(i), du(80, 80), du(200, 150), du(150, 200));
    }
}

void AFKNode::onAwardClick(SceneNode*)
{
    ScriptEngineManager::callGlobal("AFKAward_getWnd");
}

bool AFKNode::idleLimit(long long& seconds)
{
    const auto* vip = dynamic_cast<TableVip*>(
        StaticTable::getSingleton()->getTableBasic(Global::getSingleton()->m_userInfo.vip_level, EnumStaticTable_vip));
    if (!vip)
        return false;
    // Widened before the multiplication, so a large hour count does not overflow an int; 12 hours
    // give 43200.
    seconds = static_cast<long long>(vip->getAFKHourMax()) * 3600;
    return true;
}

void AFKNode::onTimer(float)
{
    long long limit = 0;
    // Without a VIP record, or with a time already above the limit, the timer removes itself, and
    // nothing in this class schedules it again.
    if (!idleLimit(limit) || m_idleSeconds > limit) {
        unschedule(scheduleSelector(&AFKNode::onTimer));
        return;
    }
    // Counting on past the limit is held by setTime's cap, so the clock stays at the limit.
    setTime(static_cast<float>(m_idleSeconds) + 1.0f);
}

void AFKNode::setTime(float seconds)
{
    // Held to the int range before truncating: a huge or NaN time would convert undefined.
    long long value = seconds > 0 ? saturatingCast<int>(seconds) : 0;
    long long limit = 0;
    if (idleLimit(limit) && value > limit)
        value = limit < 0 ? 0 : limit;
    m_idleSeconds = static_cast<int>(value);
    if (!m_idleLabel)
        return;
    char text[16];
    // 3725 seconds show as 01:02:05. Hours may take more than two digits: the largest int gives
    // 596523:14:07, 12 characters, which still fits the buffer.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", m_idleSeconds / 3600, m_idleSeconds / 60 % 60,
                  m_idleSeconds % 60);
    m_idleLabel->setText(text);
}
