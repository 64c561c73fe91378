// The window stack.
#include "TQNavigationController.h"

#include "CallFunc.h"
#include "DelayTime.h"
#include "Director.h"
#include "EngineLog.h"
#include "HeldReference.h"
#include "Layer.h"
#include "MoveTo.h"
#include "NodeCallbackAction.h"
#include "ScaleTo.h"
#include "ScriptEngine.h"
#include "Sequence.h"
#include "TQBaseScene.h"
#include "TQHandlerSlot.h"
#include "TQWindow.h"
#include "TQWindowController.h"

#include <algorithm>

namespace TQEngine {

namespace {
// Keeps the controllers in an array whose last entry is the top, and shows their windows as
// children of the bound scene's UI node, so a scene must be set before anything can be shown. Push
// and add stack the controller first and report to it when the animation ends. Pop and remove work
// the other way round: the controller leaves the array as the animation starts, and its window
// stays on screen until removeFromParentAction detaches it. Hooks and script events may change the
// stack, so controllers are held across them and state is read again afterwards.
constexpr float kSlideSeconds = 0.2f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kBounce = 0.05f;
constexpr float kAddStartScale = 0.1f;

Size windowSize() { return Director::sharedDirector()->getWinSize(); }

// Any parent counts, not just the UI node. A stacked controller that fails this test is what the
// other methods treat as stale.
bool isAttached(const TQWindowController* controller)
{
    return controller->getWindow() && controller->getWindow()->getParent();
}

// A clicked button stays visible while its window animates out. With touch still on, a second
// click would take the next controller off as well.
void turnTouchOff(SceneNode* button)
{
    if (auto* layer = dynamic_cast<Layer*>(button))
        layer->setIsTouchEnabled(false);
}
} // namespace

TQNavigationController::TQNavigationController() : m_stack(new ObjectArray<TQWindowController>()) {}

TQNavigationController::~TQNavigationController()
{
    // Must come before the release, because it walks m_stack.
    removeAllWindowControllers(false);
    m_stack->release();
}

SceneNode* TQNavigationController::uiNode() const { return m_scene ? m_scene->getUINode() : nullptr; }

TQWindowController* TQNavigationController::rootWindowController() const { return m_stack->objectAtIndex(0); }

TQWindowController* TQNavigationController::topWindowController() const { return m_stack->lastObject(); }

void TQNavigationController::drop(TQWindowController* controller) { m_stack->removeObject(controller); }

bool TQNavigationController::isBeingRemoved(const TQWindowController* controller) const
{
    return std::find(m_removing.begin(), m_removing.end(), controller) != m_removing.end();
}

// The hold is needed because unbinding the window and dropping the entry both let go of the
// controller.
void TQNavigationController::dropStale(TQWindowController* controller)
{
    HeldReference hold(controller);
    controller->cleanup();
    if (TQWindow* window = controller->getWindow()) {
        // Stops a pending end step, which would otherwise report to whichever controller is on top
        // by then.
        window->stopAllActions();
        window->setBindWndCtrl(nullptr);
        // A push adds the background to the UI node beside the window, not inside it, so it has to
        // be detached separately.
        if (TQNode* background = window->getBgNode())
            background->removeFromParentAndCleanup(true);
    }
    drop(controller);
}

bool TQNavigationController::setRootWindowController(TQWindowController* controller)
{
    // Only an empty stack takes a root. Its window appears without animation, buttons or end
    // event.
    if (!m_scene || !controller || m_stack->count() != 0 || !controller->getWindow())
        return false;
    controller->setNavigationController(this);
    m_scene->getUINode()->addChild(controller->getWindow());
    m_stack->addObject(controller);
    return true;
}

bool TQNavigationController::pushWindowController(TQWindowController* controller, NavigateStyle style)
{
    Size window = windowSize();
    return pushWindowController(controller, Point(window.width / 2, window.height / 2), style);
}

bool TQNavigationController::pushWindowController(TQWindowController* controller, const Point& target,
                                                  NavigateStyle style)
{
    if (!controller || !m_scene)
        return false;
    // The tag lookup below can run script handlers, which might let go of the controller.
    HeldReference hold(controller);
    EngineLog::log("%d", controller->getTag());
    // The lookup also clears out stale entries. If tag 7 is stacked but its window was detached,
    // that entry is removed, null comes back and the push goes on; with an attached window the
    // push is refused.
    if (getWindowControllerByTag(controller->getTag()))
        return false;
    TQWindow* window = controller->getWindow();
    // The lookup's handlers may have ended the scene.
    TQNode* ui = m_scene ? m_scene->getUINode() : nullptr;
    if (!window || !ui)
        return false;
    controller->setNavigationController(this);
    window->setBackButtonVisibled(false);
    window->setBackButtonSelector(this, nodeCallbackSelector(&TQNavigationController::onBackButtonClicked));
    window->setAutoCloseOnTouchSpace(false);
    // Added before the window, so at equal z orders it is drawn beneath it.
    if (TQNode* background = window->getBgNode())
        ui->addChild(background);
    m_stack->addObject(controller);

    // The positions below are those of the window's middle, hence the half sizes in them.
    window->setAnchorPoint(Point(0.5f, 0.5f));
    const Size size = window->getContentSize();
    const Size screen = windowSize();
    const Point centre(screen.width / 2, screen.height / 2);
    FiniteTimeAction* end = CallFunc::create(this, callFuncSelector(&TQNavigationController::endOfPushAction));
    switch (style) {
    case NavigateStyleScale: {
        window->setPosition(centre);
        ui->addChild(window);
        // The window's own scale is read before it is zeroed, so the animation can return to it.
        // At scale 1 it runs 0, 1.05, 0.95, 1, and the end step comes after 0.2 + 0.1 + 0.1 + 0.1
        // = 0.5 seconds.
        float sx = window->getScaleX();
        float sy = window->getScaleY();
        window->setScale(0);
        window->runAction(Sequence::create({ScaleTo::create(kSlideSeconds, sx + kBounce, sy + kBounce),
                                            ScaleTo::create(kSettleSeconds, sx - kBounce, sy - kBounce),
                                            ScaleTo::create(kSettleSeconds, sx, sy), DelayTime::create(kSettleSeconds),
                                            end}));
        return true;
    }
    case NavigateStyleNull:
        window->setPosition(centre);
        ui->addChild(window);
        window->runAction(Sequence::create({DelayTime::create(kSettleSeconds), end}));
        return true;
    case NavigateStyleRightToLeft:
        // Just outside the right edge: on a screen 960 wide, a window 400 wide starts at x = 1160,
        // its left edge at 960.
        window->setPosition(Point(screen.width + size.width / 2, screen.height / 2));
        break;
    case NavigateStyleLeftToRight:
        // A full screen width further out than the mirror of the case above: with the same sizes x
        // = -1160, its right edge at -960.
        window->setPosition(Point(-size.width / 2 - screen.width, screen.height / 2));
        break;
    case NavigateStyleBottomToTop:
        window->setPosition(Point(screen.width / 2, -size.height / 2 - screen.height));
        break;
    case NavigateStyleTopToBottom:
        window->setPosition(Point(screen.width / 2, screen.height + size.height / 2));
        break;
    default:
        // Any other style slides from where the window stands.
        break;
    }
    ui->addChild(window);
    // Only the sliding styles use the target; the scale and null styles have returned by now. The
    // end step runs 0.3 seconds after the start.
    window->runAction(
        Sequence::create({MoveTo::create(kSlideSeconds, target), DelayTime::create(kSettleSeconds), end}));
    return true;
}

// The action carries no controller, so the report goes to the one on top when the animation ends.
void TQNavigationController::endOfPushAction()
{
    TQWindowController* top = topWindowController();
    if (!top)
        return;
    HeldReference hold(top);
    // Read before the hook and the event, so the guide handler gets the tag as it was when the
    // animation ended.
    int tag = top->getTag();
    top->onPushEnded();
    top->fireEvent(LuaControllerEventPushEnded);
    if (ScriptEngine* engine = TQHandlerSlot::engineFor(TQWindowController::m_hGuide))
        engine->callHandlerWithTwoInts(TQWindowController::m_hGuide, tag, 0);
}

void TQNavigationController::popWindowController(NavigateStyle style)
{
    // Stale entries on top are dropped silently until an attached window is found.
    TQWindowController* top = nullptr;
    // With A, B and C stacked and C's window detached, C is dropped here and B is the one popped.
    while ((top = topWindowController()) != nullptr) {
        top->setNavigationController(nullptr);
        if (isAttached(top))
            break;
        dropStale(top);
    }
    if (!top)
        return;
    HeldReference hold(top);
    top->onPopBegan();
    top->fireEvent(LuaControllerEventPopBegan);
    if (!isAttached(top)) {
        // A handler took the window away meanwhile: nothing is left to animate.
        dropStale(top);
        return;
    }
    TQWindow* window = top->getWindow();
    // The window leaves by one screen size from where it stands: at y = 320 on a screen 640 high,
    // the bottom-to-top style aims at 960. Styles without a case keep the target at the start, so
    // the window just stays 0.2 seconds and then goes.
    const Point start = window->getPosition();
    const Size screen = windowSize();
    Point target = start;
    switch (style) {
    case NavigateStyleRightToLeft:
        target.x -= screen.width;
        break;
    case NavigateStyleLeftToRight:
        target.x += screen.width;
        break;
    case NavigateStyleBottomToTop:
        target.y += screen.height;
        break;
    case NavigateStyleTopToBottom:
        target.y -= screen.height;
        break;
    default:
        break;
    }
    // The move of zero length puts the window back at its old position before it is detached, so
    // it does not keep the off-screen one.
    window->runAction(Sequence::create(
        {MoveTo::create(kSlideSeconds, target), MoveTo::create(0, start),
         NodeCallbackAction::create(this, nodeCallbackSelector(&TQNavigationController::removeFromParentAction))}));
    top->cleanup();
    // Binding comes before the drop: the window then keeps the controller until
    // removeFromParentAction unbinds it, although the stack has let go.
    window->setBindWndCtrl(top);
    drop(top);
}

// Shared last step of pop and remove. The controller has left the stack by then, so the top found
// below is the one that was uncovered; after the last window there is nobody to tell.
void TQNavigationController::removeFromParentAction(SceneNode* node)
{
    auto* window = dynamic_cast<TQWindow*>(node);
    if (!window)
        return;
    // Detaching releases the parent's reference, and the window is still asked for its background
    // afterwards.
    HeldReference hold(window);
    // The hold on the controller ends also when someone detached the window meanwhile.
    window->setBindWndCtrl(nullptr);
    window->removeFromParentAndCleanup(true);
    if (TQNode* background = window->getBgNode())
        background->removeFromParentAndCleanup(true);
    if (TQWindowController* top = topWindowController()) {
        HeldReference holdTop(top);
        top->onBackToSelf();
        top->fireEvent(LuaControllerEventBackToSelf);
    }
}

void TQNavigationController::addWindowController(TQWindowController* controller)
{
    TQNode* ui = m_scene ? m_scene->getUINode() : nullptr;
    if (!controller || !ui || !controller->getWindow())
        return;
    TQWindow* window = controller->getWindow();
    controller->setNavigationController(this);
    window->setBackButtonVisibled(false);
    window->setCloseButtonVisibled(true);
    window->setCloseButtonSelector(this, nodeCallbackSelector(&TQNavigationController::onCloseButtonClicked));
    window->setAutoCloseOnTouchSpace(false);
    ui->addChild(window);
    m_stack->addObject(controller);
    // Grows to scale 1 whatever scale the window had before, unlike the scaled push, and leaves
    // its position alone.
    window->setScale(kAddStartScale);
    window->runAction(Sequence::create(
        {ScaleTo::create(kSlideSeconds, 1, 1),
         CallFunc::create(this, callFuncSelector(&TQNavigationController::endOfAddAction))}));
}

void TQNavigationController::endOfAddAction()
{
    TQWindowController* top = topWindowController();
    if (!top)
        return;
    HeldReference hold(top);
    top->onAddEnded();
    top->fireEvent(LuaControllerEventAddEnded);
}

void TQNavigationController::removeWindowController(TQWindowController* controller, NavigateStyle style)
{
    if (!controller || m_stack->count() == 0)
        return;
    HeldReference hold(controller);
    controller->setNavigationController(nullptr);
    TQWindow* window = controller->getWindow();
    // Without a window the controller goes silently, with neither hook nor event.
    if (!window) {
        controller->cleanup();
        drop(controller);
        return;
    }
    // While listed, the controller is skipped by getWindowControllerByTag. Otherwise a handler
    // looking up the tag of a detached window would start the same removal again, without end.
    m_removing.push_back(controller);
    controller->onRemovBegan();
    controller->fireEvent(LuaControllerEventRemoveBegan);
    // The search always finds an entry: a nested removal of the same controller adds its own and
    // erases just one.
    m_removing.erase(std::find(m_removing.begin(), m_removing.end(), controller));
    if (!window->getParent()) {
        // Nothing to animate and nothing to come back to: dropped like a stale entry of a pop.
        dropStale(controller);
        return;
    }
    auto* end = NodeCallbackAction::create(this, nodeCallbackSelector(&TQNavigationController::removeFromParentAction));
    if (style == NavigateStyleRightToLeft) {
        // The screen origin in the window's own coordinates: an unscaled window with its left edge
        // at 280 gives x = -280, which becomes its target position.
        Point origin = window->convertToNodeSpace(Point(0, 0));
        window->runAction(
            Sequence::create({MoveTo::create(kSlideSeconds, Point(origin.x, window->getPosition().y)), end}));
    } else if (style != NavigateStyleNull) {
        window->runAction(Sequence::create({ScaleTo::create(kSlideSeconds, 0, 0), end}));
    }
    controller->cleanup();
    window->setBindWndCtrl(controller);
    drop(controller);
    // Runs last, once the controller is bound and dropped, so that the unbinding takes effect and
    // the next controller is the one told.
    if (style == NavigateStyleNull)
        removeFromParentAction(window);
}

void TQNavigationController::removeTopWindowController()
{
    if (TQWindowController* top = topWindowController())
        removeWindowController(top, NavigateStyleScale);
}

void TQNavigationController::removeWindowControllerByTag(int tag, NavigateStyle style)
{
    // The style reaches only an attached window's controller; stale entries with the tag are
    // already removed by the lookup.
    if (TQWindowController* controller = getWindowControllerByTag(tag))
        removeWindowController(controller, style);
}

void TQNavigationController::removeAllWindowControllers(bool animated)
{
    if (animated) {
        // Each call drops its entry without waiting for the animation, so the windows shrink side
        // by side. A handler that pushes prolongs the loop.
        while (TQWindowController* top = topWindowController())
            removeWindowController(top, NavigateStyleScale);
        return;
    }
    while (TQWindowController* bottom = rootWindowController()) {
        HeldReference hold(bottom);
        TQWindow* window = bottom->getWindow();
        if (SceneNode* parent = window ? window->getParent() : nullptr) {
            if (TQNode* background = window->getBgNode())
                parent->removeChild(background, true);
            parent->removeChild(window, true);
        }
        bottom->setNavigationController(nullptr);
        bottom->cleanup();
        drop(bottom);
    }
}

void TQNavigationController::bringWindowControllerToTop(TQWindowController* controller)
{
    if (!controller || m_stack->count() < 2 || controller == topWindowController() ||
        !m_stack->containsObject(controller))
        return;
    // Keeps the controller alive between the drop and the new entry. With A, B, C stacked,
    // bringing A up gives B, C, A.
    HeldReference hold(controller);
    // The window must leave its parent first, because addWindowController adds it to the UI node
    // again.
    if (TQWindow* window = controller->getWindow())
        window->removeFromParentAndCleanup(true);
    drop(controller);
    addWindowController(controller);
}

// Searches from the bottom, so the lowest attached match wins when added controllers share a tag.
TQWindowController* TQNavigationController::getWindowControllerByTag(int tag)
{
    // By index, checked again at every step: the remove events of a stale entry run script handlers, which may
    // push or pop meanwhile.
    unsigned int index = 0;
    while (index < m_stack->count()) {
        TQWindowController* controller = m_stack->objectAtIndex(index);
        if (!controller || controller->getTag() != tag || isBeingRemoved(controller)) {
            ++index;
            continue;
        }
        if (isAttached(controller))
            return controller;
        // Keeps the pointer valid for the comparison after the removal.
        HeldReference hold(controller);
        removeWindowController(controller, NavigateStyleScale);
        // Removed, the entry that followed it now stands at the index; otherwise go past it.
        if (m_stack->objectAtIndex(index) == controller)
            ++index;
    }
    return nullptr;
}

void TQNavigationController::onBackButtonClicked(SceneNode* button)
{
    turnTouchOff(button);
    popWindowController(NavigateStyleBottomToTop);
}

void TQNavigationController::onCloseButtonClicked(SceneNode* button)
{
    turnTouchOff(button);
    // Takes whatever is on top, without checking that the button belongs to it; null on an empty
    // stack is ignored by the removal.
    removeWindowController(topWindowController(), NavigateStyleScale);
}

} // namespace TQEngine
