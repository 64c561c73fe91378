// The tutorial overlay.
#include "TQSlideNode.h"

#include "Global.h"
#include "HeldReference.h"
#include "SaturatingCast.h"
#include "Scheduler.h"
#include "TQActionNode.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQNavigationController.h"
#include "TQText.h"
#include "TQTextParser.h"
#include "TQWindow.h"
#include "Touch.h"
#include "TouchSet.h"
#include "UiMetrics.h"

#include <algorithm>

using namespace TQEngine;

// Lays a guide over a target node, or serves as a plain touch reporter when made without one. The
// guided init builds shades, marker, pointer and hint bubble, then schedules onFlashing, which
// every tenth of a second advances the colours, closes what lies above the target and fits the
// parts to its present place. When the target stops running, the tick takes the overlay away.
// Touches outside the target go to the script handler and may be swallowed, while those on it pass
// on. The direction of the tint pulse is shared by all overlays.
bool TQSlideNode::s_tintRising = true;

namespace {
constexpr float kTickSeconds = 0.1f;
constexpr int kMessageBoxTag = 100;
constexpr unsigned char kBubbleFrame = 27;

ScheduleSelector tick() { return scheduleSelector(&TQSlideNode::onFlashing); }

// The place of the marker and the pointer until the first tick lays them out.
Point offScreen(const Point& s) { return Point(s.x * 750 / 640 * -100, s.y * 750 / 640 * -100); }

// The pointer's bob and turn for a direction.
void pointerMotion(int direction, float s, Point& bob, float& rotation)
{
    // The pointer turns about its bottom middle and bobs away from the target's edge: direction 1
    // stands on the top edge and moves up, 2 hangs from the bottom, 3 points out to the left and 4
    // to the right. Any other value gives no motion.
    const float e = static_cast<float>(saturatingCast<int>(s * 10 * 750 / 640));
    bob = Point(0, 0);
    rotation = 0;
    switch (direction) {
    case 1:
        bob = Point(0, e);
        break;
    case 2:
        bob = Point(0, -e);
        rotation = 180;
        break;
    case 3:
        bob = Point(-e, 0);
        rotation = -90;
        break;
    case 4:
        bob = Point(e, 0);
        rotation = 90;
        break;
    default:
        break;
    }
}

Rect nonNegative(float x, float y, float width, float height)
{
    return Rect(x, y, std::max(width, 0.0f), std::max(height, 0.0f));
}
} // namespace

TQSlideNode* TQSlideNode::newGuideNode(TQNode* target, int direction, const char* hint, const Point& bubblePosition)
{
    auto* node = new TQSlideNode();
    node->autorelease();
    return node->init(target, direction, hint, bubblePosition) ? node : nullptr;
}

TQSlideNode* TQSlideNode::newSlideNode() { return autoreleasedAfterInit(new TQSlideNode()); }

TQSlideNode::~TQSlideNode()
{
    // Only an overlay that finished its guided init and has not already ended in onFlashing resets
    // the buttons' guide state, so a failed one leaves it alone.
    if (m_guiding)
        TQButton::setIsNeetGuide(false, false);
    engineClear(m_target);
}

bool TQSlideNode::init()
{
    if (!TQNode::init())
        return false;
    setIsTouchEnabled(true);
    return true;
}

bool TQSlideNode::init(TQNode* target, int direction, const char* hint, const Point& bubblePosition)
{
    if (!target)
        return false;
    engineAssign(m_target, target);
    m_direction = direction;
    if (!init())
        return false;
    const Point s = uiScale();

    // The loop needs the shade tags to be consecutive; layOut runs over the same range and uses
    // the tag as an index.
    for (int tag = kShadeAbove; tag <= kShadeBelow; ++tag) {
        TQNode* shade = TQNode::node();
        if (!shade)
            return false;
        shade->setBackgroundColor(Color4B(0, 0, 0, 0));
        addChild(shade, shade->getZOrder(), tag);
    }
    TQActionNode* animator = TQActionNode::newActionNode(false);
    if (!animator)
        return false;

    TQImage* marker = TQImage::imageWithFile("img/6085.png");
    if (!marker)
        return false;
    marker->setAnchorPoint(Point(0.5f, 0.5f));
    marker->setPosition(offScreen(s));
    addChild(marker, marker->getZOrder(), kMarker);
    animator->scaleAction(marker, 0.5f, 0.5f, 0.5f, true);
    marker->addChild(animator);

    TQNode* holder = TQNode::node();
    TQImage* pointer = TQImage::imageWithFile("img/1115.png");
    if (!holder || !pointer)
        return false;
    holder->setContentSize(Size(0, 0));
    pointer->setAnchorPoint(Point(0.5f, 0));
    Point bob;
    float rotation = 0;
    pointerMotion(direction, s.x, bob, rotation);
    pointer->setRotation(rotation);
    // The bob moves the pointer inside its holder while layOut moves the holder, so placing it
    // anew each tick does not disturb the running action.
    animator->moveBy(pointer, 0.5f, bob, true);
    holder->addChild(pointer);
    holder->setPosition(offScreen(s));
    addChild(holder, holder->getZOrder(), kPointerHolder);

    const float fontSize = static_cast<float>(Global::fontSizeMake(14));
    TQLabel* measure = TQLabel::labelWithStringFont(hint ? hint : "", kDefaultFontName, fontSize);
    if (!measure)
        return false;
    int width = saturatingCast<int>(measure->getContentSize().width);
    // The hint's natural width is kept between 40 and 150 units: a short word still gets 40, and a
    // long sentence gets 150 and takes more height instead.
    width = std::min(width, saturatingCast<int>(s.x * 150 * 750 / 640));
    width = std::max(width, saturatingCast<int>(s.x * 40 * 750 / 640));
    const auto w = static_cast<float>(width);

    TQText* text = TQText::textWithWidthFont(static_cast<unsigned int>(width), kDefaultFontName, fontSize);
    if (!text)
        return false;
    TQTextParser::getSingleton()->parser(text, hint ? hint : "", nullptr);
    const auto h = static_cast<float>(text->getTextHeight());
    text->setPosition(Point(s.x * 80 * 750 / 640, h + s.y * 20 * 750 / 640));

    TQDragNode* bubble = TQDragNode::node();
    if (!bubble)
        return false;
    // The text starts 80 units in and its position lies 20 above its height, so the added 85 and
    // 35 leave 5 units to the right and 15 above.
    bubble->setContentSize(Size(w + s.x * 85 * 750 / 640, h + s.y * 35 * 750 / 640));
    bubble->setFrameVisibled(true);
    bubble->setFrame9AtlasType(kBubbleFrame);
    bubble->addChild(text);
    bubble->setPosition(bubblePosition);
    addChild(bubble);

    TQImage* portrait = TQImage::imageWithFile("npc/601.png");
    if (!portrait)
        return false;
    portrait->setScale(0.7f);
    portrait->setPosition(Point(s.x * -50 * 750 / 640, portrait->getPosition().y));
    bubble->addChild(portrait);

    // Ticking and the buttons' guide state start only after every part exists, so an init that
    // fails earlier has neither to undo.
    Scheduler::sharedScheduler()->scheduleSelector(tick(), this, kTickSeconds, false);
    m_intercept = true;
    TQButton::setIsNeetGuide(false, true);
    m_guiding = true;
    return true;
}

Rect TQSlideNode::getGuideRect() const
{
    if (!m_target)
        return Rect(0, 0, 0, 0);
    const Size& size = m_target->getContentSize();
    return Rect(m_target->convertToWorldSpace(Point(0, 0)),
                Size(size.width * m_target->getScaleX(), size.height * m_target->getScaleY()));
}

void TQSlideNode::onFlashing(float)
{
    // The retained target cannot dangle, but it may have left the stage, and then there is nothing
    // to guide to. Clearing m_guiding keeps the destructor from resetting the buttons' guide state
    // a second time, when another overlay may have set it.
    if (!m_target || !m_target->getIsRunning()) {
        TQButton::setIsNeetGuide(false, false);
        m_guiding = false;
        removeFromParentAndCleanup(true);
        return;
    }
    pulseTint();
    // A step is taken only from 129 or below, so it ends at 229 at most and fits the byte it is
    // cast to in layOut.
    if (m_shadeAlpha <= 129)
        m_shadeAlpha += 100;
    // Closing a window tells its scripts, which may remove this overlay.
    HeldReference hold(this);
    removeUpperNode();
    layOut();
}

// Moves the alpha by 10 a tick between 0 and 100 and rests one tick at each end: 90, 100, 100, 90
// at the top and 10, 0, 0, 10 at the bottom. The turn happens on the tick that would leave the
// range.
void TQSlideNode::pulseTint()
{
    int alpha = m_tint.a;
    if (s_tintRising) {
        alpha += 10;
        if (alpha > 100) {
            alpha = 100;
            s_tintRising = false;
        }
    } else if (alpha > 9) {
        alpha -= 10;
    } else {
        alpha = 0;
        s_tintRising = true;
    }
    m_tint.a = static_cast<uint8_t>(alpha);
}

void TQSlideNode::layOut()
{
    const Rect guide = getGuideRect();
    const float x = guide.origin.x, y = guide.origin.y, w = guide.size.width, h = guide.size.height;
    const Size& own = getContentSize();
    const float W = own.width, H = own.height;
    // The order must follow the shade tags: above, left, the target itself, right, below. For an
    // overlay of 640 by 960 and a target of 200 by 50 at (100, 200), they are 640 by 710 at (0,
    // 250), 100 by 50 at (0, 200), the target, 340 by 50 at (300, 200) and 640 by 200 at (0, 0).
    // The target's rectangle is in world space, so the overlay has to sit unscaled at the world
    // origin.
    const Rect rects[] = {
        nonNegative(0, y + h, W, H - y - h), nonNegative(0, y, x, h),         nonNegative(x, y, w, h),
        nonNegative(x + w, y, W - x - w, h), nonNegative(0, 0, W, y),
    };
    for (int tag = kShadeAbove; tag <= kShadeBelow; ++tag) {
        auto* shade = dynamic_cast<TQNode*>(getChildByTag(tag));
        if (!shade)
            continue;
        const Rect& rect = rects[tag - kShadeAbove];
        // A target that touches or passes an edge leaves no room on that side; at x = -10 the left
        // width is clamped to 0 and that shade is hidden.
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            shade->setIsVisible(false);
            continue;
        }
        shade->setIsVisible(true);
        shade->setPosition(rect.origin);
        shade->setContentSize(rect.size);
        shade->setBackgroundColor(tag == kTint ? m_tint : Color4B(0, 0, 0, static_cast<uint8_t>(m_shadeAlpha)));
    }
    if (SceneNode* marker = getChildByTag(kMarker))
        marker->setPosition(Point(x + w / 2, y + h / 2));
    SceneNode* holder = getChildByTag(kPointerHolder);
    if (!holder)
        return;
    switch (m_direction) {
    case 1:
        holder->setPosition(Point(x + w / 2, y + h));
        break;
    case 2:
        holder->setPosition(Point(x + w / 2, y));
        break;
    case 3:
        holder->setPosition(Point(x, y + h / 2));
        break;
    case 4:
        holder->setPosition(Point(x + w, y + h / 2));
        break;
    // An unknown direction leaves the holder off screen, where init put it.
    default:
        break;
    }
}

void TQSlideNode::removeUpperNode()
{
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui || !m_target)
        return;
    // Climbs to the direct child of the UI node that contains the target, since only children of
    // one parent can be compared by order. A target outside the UI node ends the search.
    SceneNode* branch = m_target;
    while (branch->getParent() != ui) {
        auto* parent = dynamic_cast<TQNode*>(branch->getParent());
        if (!parent)
            return;
        branch = parent;
    }
    ObjectArray<SceneNode>* children = ui->getChildren();
    const int start = children ? children->indexOfObject(branch) : -1;
    if (start < 0)
        return;
    // Starts just after the target's own branch, so nothing below it is closed. One window or
    // message box goes per call, because its removal changes the array being walked; a second one
    // waits for the next tick. Message boxes are known by their tag alone.
    for (unsigned int i = static_cast<unsigned int>(start) + 1; i < children->count(); ++i) {
        auto* node = dynamic_cast<TQNode*>(children->objectAtIndex(i));
        if (!node)
            continue;
        if (node->isKindOfClass(&TQWindow::classTQWindow)) {
            if (TQNavigationController* stack = scene->getNavigationController())
                stack->removeWindowControllerByTag(node->getTag(), NavigateStyleNull);
            return;
        }
        if (node->getTag() == kMessageBoxTag) {
            ui->removeChild(node, true);
            return;
        }
    }
}

bool TQSlideNode::reportTouch(TouchSet* touches, SlideTouchPhase phase)
{
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (!touch)
        return false;
    const Point point = convertTouchToNodeSpace(touch);
    const Size& own = getContentSize();
    // Without a target the guide rectangle has no area, so practically the whole overlay reports.
    // With one, a touch on it skips both the handler and the emptying of the set, which lets the
    // target receive it.
    if (Rect(0, 0, own.width, own.height).containsPoint(point) && !getGuideRect().containsPoint(point)) {
        m_slide.callWithThreeInts(phase, saturatingCast<int>(point.x), saturatingCast<int>(point.y));
        if (m_intercept)
            touches->removeAllObjects();
    }
    // True means that a touch was there, not that it was reported; the callers pass the set to the
    // base class either way, emptied if it was intercepted.
    return true;
}

void TQSlideNode::ccTouchesBegan(TouchSet* touches, TouchEvent* event)
{
    if (reportTouch(touches, TouchesBegan))
        TQNode::ccTouchesBegan(touches, event);
}

void TQSlideNode::ccTouchesMoved(TouchSet* touches, TouchEvent* event)
{
    if (reportTouch(touches, TouchesMoved))
        TQNode::ccTouchesMoved(touches, event);
}

void TQSlideNode::ccTouchesEnded(TouchSet* touches, TouchEvent* event)
{
    if (reportTouch(touches, TouchesEnded))
        TQNode::ccTouchesEnded(touches, event);
}
