// The fighter roster of a battle scene: queue buttons, waiting figures and the set-up of a joining fighter.
#include "BattleSceneRoster.h"

#include "BattleFigher.h"
#include "BattleScene.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "MsgFht.h"
#include "ObjectDictionary.h"
#include "StaticTable.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQPath.h"
#include "TableCell.h"
#include "TableMonsterTemplate.h"
#include "TablePetRedLv.h"
#include "TablePetRedScale.h"
#include "TablePetsTemplate.h"
#include "UiMetrics.h"

#include <algorithm>
#include <climits>
#include <cstdio>

using namespace TQEngine;

namespace {
// The waiting figures and both active fighters share this layer of the UI node. The help fighter
// is added one layer higher, at 4.
constexpr int kFighterZOrder = 3;
// Used for the waiting figures only; join sets an active fighter to scale 1 before its red level
// is applied.
constexpr float kWaitingScale = 0.35f;
// At most this many fighter records are kept over the whole battle.
constexpr unsigned int kMaxFighterRecords = 10;
// The star tiers: the first count of each and its picture; five stars at most in a tier.
constexpr unsigned int kStarsPerTier = 5;
// starRow takes its highest tier from the length of this array, so its six files cover counts 1 to
// 30, and a seventh would extend that to 35 with no other change.
const char* const kStarFiles[] = {"img/img7324.png", "img/img7371.png", "img/img7372.png",
                                  "img/img19001.png", "img/img90121.png", "img/img90122.png"};
// Frames, glows and element badges by number.
constexpr long long kRedFrameBase = 2082;
// Added to the template's star when the record has no red level: star 4 gives img/img2070.png.
// With red level 3 the other base is used instead and gives img/img2085.png.
constexpr long long kStarFrameBase = 2066;
constexpr int kRedGlow = 71214;
constexpr long long kStarGlowBase = 71108;
// Below this star a fighter without a red level has no glow. Star 6 is the first with one,
// animation 71108 + 6 = 71114.
constexpr int kStarGlowFrom = 6;
constexpr long long kElementBase = 5427;
constexpr int kFootEffectBase = 71210;
// The foot effect of a red level, replaced when the fighter joins again.
constexpr int kFootEffectTag = 71210;
constexpr const char* kLevelFont = "ArialRoundedMTBold";

// Positions in this code are written in design units and must pass through here. Sizes read back
// from nodes are already scaled and must not.
float du(float units) { return units * designUnit(); }

bool found(const char* file) { return TQPath::getResourceFile(file) != nullptr; }

// The table look-up takes the key first and the table second, the reverse of this helper's order.
// The cast turns both an absent record and one of another class into null, so a caller needs a
// single test.
template <class Record>
Record* record(unsigned int table, int key)
{
    return dynamic_cast<Record*>(StaticTable::getSingleton()->getTableBasic(key, table));
}

std::string textOf(const TQString* text) { return text ? text->toStdString() : std::string(); }

// "img/img<number>.png" with the anchor at the point, or null when it is missing.
TQImage* numbered(long long number, const Point& anchor, const Point& at)
{
    // The longest long long takes 20 characters with its sign, which makes 32 with the path, the
    // extension and the end mark, so the name is never cut.
    char file[40];
    std::snprintf(file, sizeof file, "img/img%lld.png", number);
    TQImage* image = found(file) ? TQImage::imageWithFile(file) : nullptr;
    if (image) {
        image->setAnchorPoint(anchor);
        image->setPosition(at);
    }
    return image;
}

// The frame animation of the id in a scaled node, or null.
TQAnimationNode* animationNode(long long id)
{
    // The ids reaching this point are sums with table values, kept in long long. Testing the range
    // before the casts below keeps an oversized id from wrapping into that of another animation.
    if (id < 0 || id > INT_MAX)
        return nullptr;
    TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(
        static_cast<int>(id), static_cast<unsigned int>(id), EnumFrameAnchorCenter);
    return animation ? TQAnimationNode::nodeWithAnimation(animation, true) : nullptr;
}

// Life arrives unsigned while the fighter keeps it as int. A value of 3000000000 becomes
// 2147483647 here instead of turning negative.
int wireToInt(unsigned int value) { return static_cast<int>(std::min<unsigned int>(value, INT_MAX)); }
} // namespace

// The record's kind selects the table, and both tables are brought to the same Template, so the
// code after this no longer needs to tell them apart.
bool BattleSceneRoster::readTemplate(const MsgFht& fighter, Template& out)
{
    const int key = static_cast<int>(fighter.templateId);
    if (fighter.kind == 0) {
        const auto* pet = record<TablePetsTemplate>(EnumStaticTable_PetsTemplate, key);
        if (!pet)
            return false;
        // The values are assigned by position and must follow the field order of Template. Most
        // are plain ints, so two swapped entries would still compile and would give a fighter the
        // wrong sound or attack.
        out = {static_cast<unsigned int>(pet->getIcon()), pet->getStar(), pet->getElemType(),
               textOf(pet->getLookface()), {pet->getPerformance1Id(), pet->getPerformance2Id(), pet->getPerformance3Id()},
               TableCell::soundId(pet->getDeathSound()), TableCell::soundId(pet->getEngravingSound()),
               pet->getEngravingId()};
        return true;
    }
    if (fighter.kind == 1) {
        const auto* monster = record<TableMonsterTemplate>(EnumStaticTable_MonsterTemplate, key);
        if (!monster)
            return false;
        out = {static_cast<unsigned int>(monster->getMonsterIcon()), monster->getStar(), monster->getElemType(),
               textOf(monster->getMonsterLookface()),
               {monster->getNormalAttackId1(), monster->getNormalAttackId2(), monster->getNormalAttackId3()},
               TableCell::soundId(monster->getDeathSound()), TableCell::soundId(monster->getEngravingSound()),
               monster->getEngravingId()};
        return true;
    }
    return false;
}

// Keeps the record, then shows it twice: as a greyed figure in the scene and as a button on its
// queue icon. The record is kept before the icon and template are looked up, so one that gets no
// button still counts towards the limit of ten.
void BattleSceneRoster::addMsgFht(BattleScene& scene, MsgFht* fighter)
{
    if (!fighter || scene.m_msgFhts->count() >= kMaxFighterRecords)
        return;
    scene.m_msgFhts->addObject(fighter);
    // Sides 0 and 1 have a queue of icons. Another side, or a slot past the end of the list,
    // yields no icon, and then neither figure nor button is made.
    ObjectArray<TQImage>* icons =
        fighter->side == 0 ? scene.m_leftQueueIcons : fighter->side == 1 ? scene.m_rightQueueIcons : nullptr;
    TQImage* icon = icons && fighter->slot < icons->count() ? icons->objectAtIndex(fighter->slot) : nullptr;
    Template entry;
    if (!icon || !readTemplate(*fighter, entry))
        return;
    // The help act finds the figure it hides by its template id.
    if (BattleFigher* figure = scene.showWaitFht(entry.group.c_str(), entry.star, fighter->side, fighter->slot))
        figure->setTag(static_cast<int>(fighter->templateId));
    // Does not depend on the figure: when none could be created, the queue still gets its button.
    addQueueButton(scene, icon, *fighter, entry);
}

BattleFigher* BattleSceneRoster::showWaitFht(BattleScene& scene, const char* group, int star, unsigned short side,
                                             unsigned short slot)
{
    BattleFigher* figure = BattleFigher::create(group);
    if (!figure)
        return nullptr;
    figure->setTransparency(Color4B(150, 150, 150, 150));
    figure->setAnchorPoint(Point(0.5f, 0.5f));
    figure->setStar(star);
    figure->setFlyColor(Color3B(150, 150, 150));
    figure->setScale(kWaitingScale);
    figure->runStand();
    figure->setPosition(waitingPosition(scene, side, slot));
    figure->setFlipX(side == 1);
    // Filed under its slot so that onStartHelp can find the figure again and hide it when this
    // fighter comes in to help.
    if (auto* waiting = side == 0 ? scene.m_leftWaiting : side == 1 ? scene.m_rightWaiting : nullptr)
        waiting->setObject(figure, slot);
    scene.getUINode()->addChild(figure, kFighterZOrder);
    return figure;
}

// Turns a count into one tier's picture and a number of copies, so a row never holds more than
// five. Seven stars give tier (7 - 1) / 5 = 1 and 7 - 5 = 2 copies of the second picture.
BattleSceneRoster::StarRow BattleSceneRoster::starRow(unsigned int stars)
{
    // Zero must be caught first: stars - 1 would wrap round to the largest unsigned value and show
    // a full row of the top tier.
    if (stars == 0)
        return {kStarFiles[0], 0};
    // Subtracting one keeps a full row in its own tier: 5 gives tier 0 and 10 gives tier 1, not
    // the next one up.
    const unsigned int tier = std::min<unsigned int>((stars - 1) / kStarsPerTier, std::size(kStarFiles) - 1);
    // The cap matters only above 30: a count of 40 stays in tier 5, leaves 40 - 25 = 15, and is
    // shown as five.
    return {kStarFiles[tier], std::min(stars - tier * kStarsPerTier, kStarsPerTier)};
}

// Stars of 1 or less, negative values included, share white, and everything from 5 up shares the
// last colour, so each star value has a colour.
Color4B BattleSceneRoster::nameColor(int star)
{
    return star <= 1 ? Color4B(255, 255, 255, 255)
        : star == 2  ? Color4B(92, 240, 52, 255)
        : star == 3  ? Color4B(0, 240, 255, 255)
        : star == 4  ? Color4B(223, 125, 255, 255)
                     : Color4B(255, 236, 21, 255);
}

// With name Ann and owner Bob, the left side reads Ann(Bob) and the right side (Bob)Ann.
std::string BattleSceneRoster::nameText(const std::string& name, const std::string& owner, unsigned short side)
{
    if (owner.empty())
        return name;
    return side == 1 ? "(" + owner + ")" + name : name + "(" + owner + ")";
}

void BattleSceneRoster::addQueueButton(BattleScene& scene, TQImage* queueIcon, const MsgFht& fighter,
                                       const Template& entry)
{
    // Everything else hangs on the button, so without a picture path the icon stays bare: no
    // level, stars or frame either.
    const char* file = Global::getImgPathByIcon(entry.icon);
    TQButton* button = file ? TQButton::button() : nullptr;
    if (!button)
        return;
    button->setBackgroundImage(file);
    if (fighter.side == 1)
        button->setBackgroundImageTransform(2);
    button->setAnchorPoint(Point(0.5f, 0.5f));
    const Size& iconSize = queueIcon->getContentSize();
    button->setPosition(iconSize.width / 2, iconSize.height / 2);
    button->setSelectorOnButtonClicked(&scene, nodeCallbackSelector(&BattleScene::showSkillTip));
    // Slot and side are packed into one number, the side in the last digit: slot 3 on the right
    // becomes 31. join packs the info buttons' data in the same way, so a change here has to be
    // made there too.
    button->setIntData(fighter.slot * 10 + fighter.side);
    queueIcon->addChild(button);
    const Size size = button->getContentSize();

    if (TQImage* badge = numbered(7365, Point(0, 0.5f), Point(0, size.height / 2))) {
        button->addChild(badge);
        const std::string level = std::to_string(fighter.level);
        if (TQLabel* label = TQLabel::labelWithStringFont(level.c_str(), kLevelFont,
                                                          static_cast<float>(Global::fontSizeMake(8)))) {
            const Size& badgeSize = badge->getContentSize();
            label->setAnchorPoint(Point(0.5f, 0.5f));
            label->setPosition(badgeSize.width / 2 + du(2), badgeSize.height / 2);
            badge->addChild(label);
        }
    }
    // Grade 0 shows no mark. The picture is a strip of cells 21 units wide indexed by the grade
    // itself, so grade 2 is cut from 42 to 63.
    if (fighter.grade != 0 && found("img/img7357.png")) {
        const Rect cell(static_cast<float>(fighter.grade) * du(21), 0, du(21), du(13.5f));
        if (TQImage* grade = TQImage::imageWithFile("img/img7357.png", cell)) {
            grade->setAnchorPoint(Point(1, 1));
            grade->setPosition(size.width - du(5), size.height - du(5));
            button->addChild(grade);
        }
    }
    addStars(button, fighter.stars);
    // A red level takes the place of the star frame rather than adding a second one.
    const long long frame = fighter.redLevel != 0 ? fighter.redLevel + kRedFrameBase : entry.star + kStarFrameBase;
    if (TQImage* image = numbered(frame, Point(0.5f, 0.5f), Point(size.width / 2, size.height / 2)))
        button->addChild(image);
    if (TQImage* element = numbered(entry.element + kElementBase, Point(1, 0), Point(size.width, 0))) {
        element->setScale(0.5f);
        button->addChild(element);
    }
    // All red levels share one glow, whatever the star. Otherwise the star decides, and -1 stands
    // for no glow and is filtered out before the animation is requested.
    const long long glow = fighter.redLevel != 0 ? kRedGlow : entry.star >= kStarGlowFrom ? entry.star + kStarGlowBase : -1;
    if (TQAnimationNode* node = glow >= 0 ? animationNode(glow) : nullptr) {
        node->setAnchorPoint(Point(0.5f, 0.5f));
        node->setPosition(size.width / 2, size.height / 2);
        button->addChild(node);
    }
}

void BattleSceneRoster::addStars(TQButton* button, unsigned int stars)
{
    const StarRow row = starRow(stars);
    if (!found(row.file))
        return;
    // The centres are 6 units apart starting at 6, so the fifth star sits at 30 units.
    for (unsigned int k = 0; k < row.count; ++k) {
        TQImage* star = TQImage::imageWithFile(row.file);
        if (!star)
            return;
        star->setAnchorPoint(Point(0.5f, 0.5f));
        star->setScale(0.5f);
        star->setPosition(du(6 + 6 * static_cast<float>(k)), du(8));
        button->addChild(star);
    }
}

// The right side is the mirror image of the left across the scene's width: slot 0 stands 200 units
// from its own edge on both sides. A slot past the table gets the zero point.
Point BattleSceneRoster::waitingPosition(const BattleScene& scene, unsigned short side, unsigned short slot)
{
    static const Point kSlots[] = {{200, 220}, {170, 200}, {120, 240}, {90, 220}, {60, 200}};
    if (slot >= std::size(kSlots))
        return Point();
    const Point at(du(kSlots[slot].x), du(kSlots[slot].y));
    return side == 1 ? Point(scene.getContentSize().width - at.x, at.y) : at;
}

Point BattleSceneRoster::activePosition(const BattleScene& scene, unsigned short side)
{
    return Point(side == 1 ? scene.getContentSize().width - du(120) : du(120), du(100));
}

// The checks come before any change, so an unknown side, a missing template or an empty group
// leaves the current fighter and the labels as they were.
bool BattleSceneRoster::join(BattleScene& scene, const MsgFht& fighter)
{
    Template entry;
    if (fighter.side > 1 || !readTemplate(fighter, entry) || entry.group.empty())
        return false;
    // A reference to the scene's own pointer, so the assignment further down replaces the active
    // fighter of the right side without a second branch.
    BattleFigher*& active = fighter.side == 0 ? scene.m_leftFht : scene.m_rightFht;
    BattleFigher* joined = active;
    if (joined) {
        // The node already in the scene is kept and only its group changes. Adding a child is
        // therefore limited to the branch that creates one.
        joined->setGroupId(entry.group.c_str());
    } else {
        joined = BattleFigher::create(entry.group.c_str());
        if (!joined)
            return false;
        scene.getUINode()->addChild(joined, kFighterZOrder);
    }
    joined->setDelegate(&scene);
    joined->setType(fighter.kind);
    joined->setID(static_cast<int>(fighter.templateId));
    joined->setSide(fighter.side);
    joined->setIndex(fighter.slot);
    joined->setDeathSound(entry.deathSound);
    joined->setEngravingSound(entry.engravingSound);
    joined->setEngravingId(entry.engravingId);
    joined->setElement(entry.element);
    // Anchored at the bottom centre, so a fighter enlarged by its red level grows upwards and
    // sideways while its base stays on the spot.
    joined->setAnchorPoint(Point(0.5f, 0));
    const Point at = activePosition(scene, fighter.side);
    joined->setPosition(at);
    // The same point is stored as the origin because endDual puts the fighters back there after
    // they have run.
    joined->setOriginPos(at);
    joined->runStand();
    joined->setSelectorOnLife(&scene, nodeCallbackSelector(&BattleScene::onFhtLifeChange));
    joined->setSelectorOnShowEnd(&scene, nodeCallbackSelector(&BattleScene::onFhtShowEnd));
    joined->setMaxLife(wireToInt(fighter.maxLife));
    joined->setCurLife(wireToInt(fighter.life));
    joined->setStar(entry.star);
    joined->setIsVisible(false);
    // A fighter joining again starts from its own size, so its red level does not add up.
    joined->setScale(1.0f);
    setRedLvScale(static_cast<int>(fighter.templateId), fighter.redLevel, joined);
    joined->setSAttack(entry.attacks[0], entry.attacks[1], entry.attacks[2]);
    active = joined;

    const bool right = fighter.side == 1;
    const char* file = Global::getImgPathByIcon(entry.icon);
    if (TQButton* info = right ? scene.m_rightInfoButton : scene.m_leftInfoButton; info && file) {
        info->setBackgroundImage(file);
        if (right)
            info->setBackgroundImageTransform(2);
        info->setIntData(fighter.slot * 10 + fighter.side);
    }
    if (file)
        joined->setFlipX(right);
    if (TQLabel* label = right ? scene.m_rightNameLabel : scene.m_leftNameLabel) {
        const TQString& owner = right ? scene.getRName() : scene.getLName();
        label->setText(nameText(fighter.name.toStdString(), owner.toStdString(), fighter.side).c_str());
        label->setColor(nameColor(entry.star));
        label->setDoubleRenderWithColor(Color4B(0, 0, 0, 255));
    }
    // Without an icon picture the fighter is nevertheless set up and active, and the name label is
    // set; the result tells the caller that the join lacks its picture.
    return file != nullptr;
}

// The two effects come from separate tables: the foot effect from the red level's record, the size
// from the template's. Either can be missing without stopping the other.
void BattleSceneRoster::setRedLvScale(int templateId, int redLevel, BattleFigher* fighter)
{
    if (!fighter || redLevel <= 0)
        return;
    // Children stay on a fighter that is reused, so without this the foot effects of successive
    // joins would pile up.
    fighter->removeChildByTag(kFootEffectTag, true);
    if (const auto* level = record<TablePetRedLv>(EnumStaticTable_PetRedLv, redLevel)) {
        // Widened before the sum, so a large table value cannot overflow int; animationNode then
        // refuses what is out of range.
        if (TQAnimationNode* foot = animationNode(static_cast<long long>(level->getnFootEffect()) + kFootEffectBase)) {
            foot->setAnchorPoint(Point(0.5f, 0.5f));
            fighter->addChild(foot, -1, kFootEffectTag);
            // Twice its own size, over the scale the fighter gives its children.
            foot->setScale(foot->getScale() * 2.0f);
        }
    }
    const auto* scale = record<TablePetRedScale>(EnumStaticTable_PetRedScale, templateId);
    if (!scale || scale->m_scaleList.empty())
        return;
    const std::vector<int>& list = scale->m_scaleList;
    // Level 1 reads the first entry, and levels past the end keep the last: with three entries,
    // level 5 reads index 2. The entry is a percentage on top of the present size, so 20
    // multiplies it by 1.2. Callers reset the scale to 1 first, or repeated calls would compound.
    const int entry = list[std::min<std::size_t>(static_cast<std::size_t>(redLevel - 1), list.size() - 1)];
    // The engine's own scale, which the fighter's setter would quarter again.
    fighter->TQImage::setScale(fighter->getScale() * (1.0f + static_cast<float>(entry) / 100));
}
