// The window stack of a TQBaseScene: shows each controller's window on the scene's UI node with a slide, scale or
// no animation, takes it away again, and tells the controller (hooks) and its script (events) of every step.
#pragma once

#include "EngineObject.h"
#include "Geometry.h"
#include "NavigateStyle.h"
#include "ObjectArray.h"

#include <vector>

class SceneNode;

namespace TQEngine {

class TQBaseScene;
class TQWindow;
class TQWindowController;

class TQNavigationController : public EngineObject {
public:
    TQNavigationController();
    // Takes every window off without animation or event, then releases the stack.
    ~TQNavigationController() override;
    TQNavigationController(const TQNavigationController&) = delete;
    TQNavigationController& operator=(const TQNavigationController&) = delete;

    // The first controller of an empty stack, shown at once; false when there is no scene, no controller or
    // window, or the stack is not empty.
    bool setRootWindowController(TQWindowController* controller);
    // Slides the window in towards the target (styles 0 to 3, and any other value from where it stands), scales
    // it up in the centre (NavigateStyleScale) or shows it there (NavigateStyleNull). False when there is no
    // scene, no controller or window, or a controller with the tag is stacked with its window attached.
    bool pushWindowController(TQWindowController* controller, const Point& target, NavigateStyle style);
    // Towards the centre of the window.
    bool pushWindowController(TQWindowController* controller, NavigateStyle style = NavigateStyleTopToBottom);
    // Takes the top controller off (skipping stale ones) and slides its window out.
    void popWindowController(NavigateStyle style = NavigateStyleBottomToTop);
    // A modal window, scaled up in place, with its close button; no tag test.
    void addWindowController(TQWindowController* controller);
    // Takes the controller off with an animation (NavigateStyleRightToLeft slides, NavigateStyleNull detaches at
    // once, any other style scales down).
    void removeWindowController(TQWindowController* controller, NavigateStyle style = NavigateStyleScale);
    void removeTopWindowController();
    void removeWindowControllerByTag(int tag, NavigateStyle style = NavigateStyleScale);
    // Animated: each controller from the top is removed with the scale animation. Not animated: every window is
    // taken off at once and no hook or event fires.
    void removeAllWindowControllers(bool animated = false);
    // Takes the controller off and adds it again modally, so it ends on top.
    void bringWindowControllerToTop(TQWindowController* controller);
    // The stacked controller with the tag whose window is attached. Stale entries with the tag met on the way
    // (window gone or detached) are removed, with their remove events.
    TQWindowController* getWindowControllerByTag(int tag);

    TQWindowController* rootWindowController() const;
    TQWindowController* topWindowController() const;
    ObjectArray<TQWindowController>* getWindowControllers() const { return m_stack; }
    // The scene whose UI node shows the windows (not retained).
    TQBaseScene* bindScene() const { return m_scene; }
    void setBindScene(TQBaseScene* scene) { m_scene = scene; }

    // Click callbacks of a pushed window's back button and an added window's close button.
    void onBackButtonClicked(SceneNode* button);
    void onCloseButtonClicked(SceneNode* button);
    // End steps of the animations.
    void endOfPushAction();
    void endOfAddAction();
    void removeFromParentAction(SceneNode* window);

private:
    SceneNode* uiNode() const;
    // Drops the first entry of the controller (releasing it).
    void drop(TQWindowController* controller);
    // Drops a controller whose window is gone or detached: no animation, no binding to the window, and its
    // background node goes.
    void dropStale(TQWindowController* controller);
    bool isBeingRemoved(const TQWindowController* controller) const;

    ObjectArray<TQWindowController>* m_stack;
    TQBaseScene* m_scene = nullptr;
    // Controllers whose remove events are running: a handler that looks their tag up does not remove them again.
    std::vector<const TQWindowController*> m_removing;
};

} // namespace TQEngine
