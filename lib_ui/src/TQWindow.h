// The full-screen panel that the window stack shows: a nine-patch frame, a text title with its title bar or an
// image title, a close button at the top right, a back button at the top left, and a dim background node that
// the stack places under it. While visible it takes every touch; a touch ending outside can close it. The last
// window to go wakes the guide script.
#pragma once

#include "NodeCallbackAction.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

class TQPoint9Atlas;
class TQTile;
class Texture;

namespace TQEngine {

class TQButton;
class TQWindowController;

// The number of live windows.
extern int g_windowCount;

class TQWindow : public TQNode {
public:
    static TQRuntimeClass classTQWindow;
    // The z order of the two buttons: above every other child.
    static constexpr int kButtonZOrder = 2147483647;
    // The class-wide enter effect (the sound service installs its sound there).
    static EngineObject* m_targetEffect;
    static NodeCallbackSelector m_selectorEffect;

    // A new window after its init, autoreleased; null when init fails.
    static TQWindow* window();
    TQWindow();
    // The last window to go calls the script global "GuideCtrl_onCallbackMain" (while a script engine is
    // installed).
    ~TQWindow() override;
    TQWindow(const TQWindow&) = delete;
    TQWindow& operator=(const TQWindow&) = delete;

    // The background node, the buttons and the frame from the skins under "kernal/"; false when a skin file is
    // missing.
    bool init() override;
    TQRuntimeClass* getRuntimeClass() const override { return &classTQWindow; }

    // Nothing unless both files are given; a pair that does not load leaves the window without frame.
    void setFrameWithFile(const char* png, const char* txt);
    // A text title in the default font at 12 design points, opaque white.
    void setTitle(const char* text);
    // A text title; with the back button it comes with the title bar. Null drops the title.
    void setTitle(const char* text, const char* fontName, float fontSize, const Color4B& color);
    // An image title from the whole picture or a rectangle of it (points of the picture); the title bar stays.
    void setTitleWithImage(const char* file);
    void setTitleWithImage(const char* file, const Rect& rect);
    // Moves the buttons to the corners and fits the title and the frame.
    void setContentSize(const Size& size) override;

    void setCloseButtonVisibled(bool visible);
    void setBackButtonVisibled(bool visible);
    void setCloseButtonSelector(EngineObject* target, NodeCallbackSelector selector);
    void setBackButtonSelector(EngineObject* target, NodeCallbackSelector selector);
    TQButton* getCloseButton() const { return m_closeButton; }
    TQButton* getBackButton() const { return m_backButton; }
    void setAutoCloseOnTouchSpace(bool autoClose) { m_autoClose = autoClose; }
    bool getAutoCloseOnTouchSpace() const { return m_autoClose; }
    void setFrameVisibled(bool visible) { m_frameVisible = visible; }

    // The dim layer the stack puts under a pushed window; the window holds it for its whole life.
    void setBgVisibled(bool visible);
    void setBgColor(const Color4B& color);
    TQNode* getBgNode() const { return m_bgNode; }

    // Code-side callbacks (targets not retained) and script handlers, each called with the window or its tag:
    // close when it leaves the stage, touched when a touch ends inside it, enter when it enters the stage.
    void setSelectorOnClose(EngineObject* target, NodeCallbackSelector selector) { m_close.setCallback(target, selector); }
    void setSelectorOnTouched(EngineObject* target, NodeCallbackSelector selector) { m_touched.setCallback(target, selector); }
    void setSelectorOnEnter(EngineObject* target, NodeCallbackSelector selector) { m_enter.setCallback(target, selector); }
    void luaSetSelectorOnClose(int handler) { m_close.set(handler); }
    void luaSetSelectorOnTouched(int handler) { m_touched.set(handler); }
    void luaSetSelectorOnEnter(int handler) { m_enter.set(handler); }

    // The controller the window holds while its exit animation runs.
    void setBindWndCtrl(TQWindowController* controller);
    TQWindowController* getBindWndCtrl() const { return m_bindController; }

    static void setEffectOnPushClicked(EngineObject* target, NodeCallbackSelector selector);

    // The close button's own callback: the window's controller is removed from the running stack, or the
    // window from its parent.
    void onCloseButtonClicked(SceneNode* button);
    // Every child but the close and back buttons goes.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Also ends the exit animation's hold on the controller, so a window detached during that animation
    // leaves no reference cycle behind.
    void cleanup() override;

    void onEnter() override;
    void onExit() override;
    // The fill; with the frame visible, the frame, the title bar and the title.
    void draw() override;
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    // Removes the window's controller from the running scene's stack when it is stacked, else the window from
    // its parent; nothing without a running scene.
    void closeSelf();
    void takeTouchesWhileVisible(TouchSet* touches) const;
    void releaseTitle();
    void releaseTitleBar();
    // The title tile's place: 90 design points in, centred in a 50-point bar at the top.
    void placeTitleTile();
    void makeTitleBar(float titleWidth);

    bool m_autoClose = true;
    bool m_frameVisible = true;
    TQWindowController* m_bindController = nullptr;
    TQPoint9Atlas* m_frame = nullptr;
    TQHandlerSlot m_close;
    TQHandlerSlot m_touched;
    TQHandlerSlot m_enter;
    TQButton* m_closeButton = nullptr;
    TQButton* m_backButton = nullptr;
    TQNode* m_bgNode = nullptr;
    TQTile* m_titleTile = nullptr;
    TQTile* m_titleBarMiddle = nullptr;
    TQTile* m_titleBarRight = nullptr;
};

} // namespace TQEngine
