// The build of a battle scene's map and HUD.
#include "BattleSceneLayout.h"

#include "BattleMessageProcessor.h"
#include "BattleScene.h"
#include "Color.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "Scheduler.h"
#include "StaticTable.h"
#include "TQButton.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQPath.h"
#include "TQScissorNode.h"
#include "TQWindow.h"
#include "TableSubcheckpointTemplate.h"
#include "UiMetrics.h"

#include <climits>
#include <cstdio>
#include <utility>

using namespace TQEngine;

namespace {
// Above every other child of the HUD.
constexpr int kTopZOrder = INT_MAX;
// The z orders in the UI node.
constexpr int kMapZOrder = 0;
// Sits between the HUD's two z orders: a HUD at 6 stays bright above the dimming, and one lowered
// to 1 is darkened with the map.
constexpr int kDimmingZOrder = 2;
// The battle map where no subcheckpoint names one.
constexpr int kDefaultMap = 99;
// The overlay is laid out for a 1334 × 750 screen.
constexpr float kOverlayWidth = 1334;
constexpr float kOverlayHeight = 750;
// The maps and the overlay reach this far past the window, so a shake shows no edge.
constexpr float kMapMargin = 20;
// Each side's row has one icon per queue place, and a fighter's index is used as the place in that
// row.
constexpr int kQueueLength = 5;
const char* const kQueueIcon = "img/img7503.png";

const Color4B kWhite(255, 255, 255, 255);

// Lengths in design units.
float du(float units) { return units * designUnit(); }

// Asked before a button is made, since a button takes its picture by name afterwards and reports
// nothing back here.
bool found(const char* file) { return TQPath::getResourceFile(file) != nullptr; }

// Null when the picture cannot be made, so each caller has to test the result before adding it to
// a parent.
TQImage* anchoredImage(const char* file, const Point& anchor, const Point& position)
{
    TQImage* image = TQImage::imageWithFile(file);
    if (image) {
        image->setAnchorPoint(anchor);
        image->setPosition(position);
    }
    return image;
}
} // namespace

// The members are filled in as the steps go, so a false result can leave some of them set. The HUD
// node has to exist before the life frames, the counter and the buttons, which are all added to
// it.
bool BattleSceneLayout::build(BattleScene& scene)
{
    if (!buildMap(scene))
        return false;
    const Size& size = scene.getContentSize();
    TQNode* hud = scene.m_ui = TQNode::node();
    if (!hud)
        return false;
    hud->setContentSize(size);
    scene.getUINode()->addChild(hud, kHudZOrder);
    TQImage* leftCorner = TQImage::imageWithFile("img/img402071.png");
    TQImage* rightCorner = anchoredImage("img/img402072.png", Point(1, 1), Point(size.width, size.height));
    if (!leftCorner || !rightCorner)
        return false;
    hud->addChild(leftCorner);
    hud->addChild(rightCorner);
    if (!buildLifeFrames(scene) || !buildBoutCounter(scene) || !buildButtonsAndQueues(scene))
        return false;
    // Hidden only after its children are in place; it stays so until the intro is over.
    hud->setIsVisible(false);
    // Only this failure has to restore the time scale: the speed button sets it as the very last
    // step of the buttons, so every earlier return leaves it untouched.
    if (!buildDimmingWindow(scene)) {
        Scheduler::sharedScheduler()->setTimeScale(1.0f);
        return false;
    }
    return true;
}

bool BattleSceneLayout::buildMap(BattleScene& scene)
{
    // The cast gives null both for a missing record and for one of another type, and the default
    // map then stands in, with the files common/map/99.png and common/map/99_1.png.
    const auto* subcheckpoint = dynamic_cast<TableSubcheckpointTemplate*>(StaticTable::getSingleton()->getTableBasic(
        BattleMessageProcessor::getSingleton()->getCheckpoint(), EnumStaticTable_SubcheckpointTemplate));
    const int map = subcheckpoint ? subcheckpoint->getBattleBg() : kDefaultMap;
    const Size& size = scene.getContentSize();
    TQNode* ui = scene.getUINode();
    char file[32];
    std::snprintf(file, sizeof file, "common/map/%d.png", map);
    TQImage* first = scene.m_firstMap = TQImage::imageWithFile(file);
    if (!first)
        return false;
    // A width of 0 is never above the picture's own, so only the height can be stretched. On a 750
    // high scene the target is 770, and a 700 high picture is scaled by 1.1.
    coverSize(first, Size(0, size.height + kMapMargin));
    ui->addChild(first, kMapZOrder);
    std::snprintf(file, sizeof file, "common/map/%d_1.png", map);
    TQImage* second = scene.m_secondMap = TQImage::imageWithFile(file);
    if (!second)
        return false;
    // The second half starts where the first one ends. The plain content width is enough, because
    // the first half's x scale is not changed above.
    second->setPosition(first->getContentSize().width, 0);
    coverSize(second, Size(0, size.height + kMapMargin));
    ui->addChild(second);

    TQImage* overlay = scene.m_overlay = TQImage::image();
    if (!overlay)
        return false;
    // Centred, so the extra margin is spread evenly: 10 on each side when the overlay is stretched
    // to the window plus 20.
    overlay->setAnchorPoint(Point(0.5f, 0.5f));
    // The overlay is made without a picture, so its size is given by hand; without an extent
    // coverSize would have nothing to divide by. A 1334 × 750 window gives about 1.015 across and
    // 1.027 up.
    overlay->setContentSize(Size(kOverlayWidth, kOverlayHeight));
    coverSize(overlay, Size(size.width + kMapMargin, size.height + kMapMargin));
    overlay->setPosition(size.width / 2, size.height / 2);
    ui->addChild(overlay, kMapZOrder);
    scene.setBackgroundObject(map);
    return true;
}

bool BattleSceneLayout::buildLifeFrames(BattleScene& scene)
{
    const Size& size = scene.getContentSize();
    TQImage* leftFrame = anchoredImage("img/img8915.png", Point(0, 0), Point(du(8), du(8)));
    // Anchored by its lower right corner, so the frame's bottom edge, not its top, lies 52 units
    // below the top of the scene.
    TQImage* rightFrame = anchoredImage("img/img8915.png", Point(1, 0), Point(size.width - du(8), size.height - du(52)));
    if (!leftFrame || !rightFrame)
        return false;
    scene.m_ui->addChild(leftFrame);
    scene.m_ui->addChild(rightFrame);
    // A missing bar does not fail the build; the clip arrays may then hold fewer than five
    // entries.
    buildLifeBars(scene, leftFrame, rightFrame);

    const float fontSize = static_cast<float>(Global::fontSizeMake(8));
    // Both labels go through one body by way of pointers to the scene's members.
    for (auto [label, frame] :
         {std::pair<TQLabel**, TQImage*>{&scene.m_leftLifeLabel, leftFrame}, {&scene.m_rightLifeLabel, rightFrame}}) {
        *label = TQLabel::labelWithStringFont("0/0", kDefaultFontName, fontSize);
        // A label that cannot be made is skipped and its member stays null, so later users have to
        // test it.
        if (!*label)
            continue;
        (*label)->setAnchorPoint(Point(0.5f, 0.5f));
        (*label)->setColor(kWhite);
        (*label)->setDoubleRenderWithColor(Color4B(62, 51, 46, 255));
        // The label is a child of the frame, so its centre is taken in the frame's own
        // coordinates.
        const Size& frameSize = frame->getContentSize();
        (*label)->setPosition(frameSize.width / 2, frameSize.height / 2);
        frame->addChild(*label);
    }
    // The names belong to the HUD, not to the frames, so these are scene positions: the left one
    // is measured from the lower left corner, the right one from the upper right.
    const struct {
        TQLabel** label;
        Point anchor;
        Point position;
    } names[] = {{&scene.m_leftNameLabel, Point(0, 0), Point(du(50), du(45))},
                 {&scene.m_rightNameLabel, Point(1, 1), Point(size.width - du(50), size.height - du(12))}};
    for (const auto& name : names) {
        *name.label = TQLabel::labelWithStringFont("", kDefaultFontName, fontSize);
        if (!*name.label)
            continue;
        (*name.label)->setAnchorPoint(name.anchor);
        (*name.label)->setPosition(name.position);
        (*name.label)->setColor(kWhite);
        scene.m_ui->addChild(*name.label);
    }
    return true;
}

// Adds five layers, pictures 8910 to 8914. Both sides' clips are appended in the same pass, so an
// index means the same picture left and right as long as every node could be made.
void BattleSceneLayout::buildLifeBars(BattleScene& scene, TQImage* leftFrame, TQImage* rightFrame)
{
    for (int n = 8910; n <= 8914; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "img/img%d.png", n);
        TQScissorNode* leftClip = TQScissorNode::scissor();
        if (!leftClip)
            return;
        // With no extent the clip shows nothing of its bar; the part shown depends on the size it
        // is given later.
        leftClip->setContentSize(Size(0, 0));
        leftFrame->addChild(leftClip);
        scene.m_leftLifeClips->addObject(leftClip);
        TQImage* leftBar = TQImage::imageWithFile(file);
        if (!leftBar)
            return;
        // The tag lets the bar be looked up from its clip, which is the node kept in the array.
        leftBar->setTag(1);
        leftClip->addChild(leftBar);

        TQScissorNode* rightClip = TQScissorNode::scissor();
        if (!rightClip)
            return;
        rightClip->setContentSize(Size(0, 0));
        // Held by its right edge at the frame's right edge, so a wider clip grows to the left, the
        // mirror image of the left side.
        rightClip->setAnchorPoint(Point(1, 0));
        rightClip->setPosition(rightFrame->getContentSize().width, 0);
        rightFrame->addChild(rightClip);
        scene.m_rightLifeClips->addObject(rightClip);
        // The clip is still 0 wide here, so this x works out as 0. Widening the clip to 120 does
        // not move the bar: its right edge stays at 0 until its own x is set.
        TQImage* rightBar = anchoredImage(file, Point(1, 0), Point(rightClip->getContentSize().width, 0));
        if (!rightBar)
            return;
        rightBar->setTag(1);
        rightClip->addChild(rightBar);
    }
}

bool BattleSceneLayout::buildBoutCounter(BattleScene& scene)
{
    TQImage* frame = anchoredImage("img/img8917.png", Point(0, 1), Point(du(10), scene.getContentSize().height - du(10)));
    if (!frame)
        return false;
    scene.m_ui->addChild(frame);
    TQDigitNode* digits = scene.m_boutDigits = TQDigitNode::digitWithNumer("", kBoutFont, kWhite);
    if (!digits)
        return false;
    digits->setAnchorPoint(Point(0.5f, 0.5f));
    const Size& frameSize = frame->getContentSize();
    // Five units right of the middle of the frame; the digits start empty and are centred on this
    // point, so more digits spread both ways.
    digits->setPosition(frameSize.width / 2 + du(5), frameSize.height / 2);
    frame->addChild(digits);
    return true;
}

bool BattleSceneLayout::buildButtonsAndQueues(BattleScene& scene)
{
    const Size& size = scene.getContentSize();
    // With the picture missing the member is not assigned at all. The skip and speed buttons are
    // required, unlike the info buttons below.
    TQButton* skip = found("img/img9104.png") ? (scene.m_skipButton = TQButton::button()) : nullptr;
    if (!skip)
        return false;
    skip->setBackgroundImage("img/img9104.png");
    skip->setAnchorPoint(Point(1, 0));
    skip->setPosition(size.width - du(10), du(10));
    skip->setSelectorOnButtonClicked(&scene, nodeCallbackSelector(&BattleScene::onSkipClicked));
    scene.m_ui->addChild(skip, kTopZOrder);

    // The left side has to come first, as the icon check in the loop is made for it alone.
    const struct {
        TQButton** button;
        Point anchor;
        Point position;
        ObjectArray<TQImage>* icons;
        bool right;
    } sides[] = {{&scene.m_leftInfoButton, Point(0, 0), Point(du(10), du(15)), scene.m_leftQueueIcons, false},
                 {&scene.m_rightInfoButton, Point(1, 1), Point(size.width - du(10), size.height - du(12)),
                  scene.m_rightQueueIcons, true}};
    for (const auto& side : sides) {
        if (TQButton* info = *side.button = TQButton::button()) {
            info->setAnchorPoint(side.anchor);
            info->setPosition(side.position);
            // Both info buttons share one handler, so only the node passed along can tell the
            // sides apart.
            info->setSelectorOnButtonClicked(&scene, nodeCallbackSelector(&BattleScene::showSkillTip));
            info->setScale(0.7f);
            scene.m_ui->addChild(info);
        }
        // The left row needs the icon; the right one, made after it, finds it too.
        if (!side.right && !found(kQueueIcon))
            return false;
        addQueueIcons(scene, side.icons, side.right);
    }

    TQButton* speed = found("img/img9101.png") ? (scene.m_speedButton = TQButton::button()) : nullptr;
    if (!speed)
        return false;
    speed->setBackgroundImage("img/img9101.png");
    speed->setSelectorOnButtonClicked(&scene, nodeCallbackSelector(&BattleScene::onAcceleration));
    speed->setAnchorPoint(Point(1, 0));
    // Forty units left of the skip button's right edge, on the same line.
    speed->setPosition(size.width - du(50), du(10));
    scene.m_ui->addChild(speed, kTopZOrder);
    // Kept as the last step, with nothing after it in this method that can fail, because it
    // changes the time scale of the game.
    scene.setAcceleration(speed);
    return true;
}

void BattleSceneLayout::addQueueIcons(BattleScene& scene, ObjectArray<TQImage>* icons, bool right)
{
    const Size& size = scene.getContentSize();
    for (int k = 0; k < kQueueLength; ++k) {
        // The places lie at 46, 74, 102, 130 and 158 units, counted from the left edge for the
        // left row and from the right edge for the right one.
        const float x = du(46.0f + 28.0f * k);
        TQImage* icon = right ? anchoredImage(kQueueIcon, Point(1, 0), Point(size.width - x, size.height - du(45)))
                              : anchoredImage(kQueueIcon, Point(0, 0), Point(x, du(15)));
        if (!icon)
            return;
        // Only the drawing is halved. The content size stays full, so a child placed at half of it
        // is still centred and shrinks along with the icon.
        icon->setScale(0.5f);
        scene.m_ui->addChild(icon);
        // Appended in order of k, so the place in the array matches the fighter index that a death
        // uses to find its icon.
        icons->addObject(icon);
    }
}

bool BattleSceneLayout::buildDimmingWindow(BattleScene& scene)
{
    TQWindow* window = scene.m_dimmingWindow = TQWindow::window();
    if (!window)
        return false;
    window->setBackButtonVisibled(false);
    window->setCloseButtonVisibled(false);
    window->setFrameVisibled(false);
    window->setContentSize(scene.getContentSize());
    window->setIsVisible(false);
    // Black at an alpha of 125 out of 255, so roughly half of the scene's brightness is left when
    // the window is shown.
    window->setBackgroundColor(Color4B(0, 0, 0, 125));
    scene.getUINode()->addChild(window, kDimmingZOrder);
    return true;
}

// The axes are scaled independently, so proportions may change. A node already large enough keeps
// the scale it had; it is not put back to 1. For a width of 1354, a 1000 wide node gets 1.354 and
// a 1400 wide one is left alone.
void BattleSceneLayout::coverSize(SceneNode* node, const Size& size)
{
    const Size& own = node->getContentSize();
    if (own.width > 0 && size.width > own.width)
        node->setScaleX(size.width / own.width);
    if (own.height > 0 && size.height > own.height)
        node->setScaleY(size.height / own.height);
}

// Unlike coverSize this also shrinks, and it replaces any earlier scale: a 400 wide node fitted to
// 200 gets 0.5.
void BattleSceneLayout::fitSize(SceneNode* node, const Size& size)
{
    const Size& own = node->getContentSize();
    if (own.width > 0)
        node->setScaleX(size.width / own.width);
    if (own.height > 0)
        node->setScaleY(size.height / own.height);
}
