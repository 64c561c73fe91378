// The window of the window stack.
#include "TQWindow.h"

#include "Director.h"
#include "UiMetrics.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQNavigationController.h"
#include "TQNinePatchFrame.h"
#include "TQPath.h"
#include "TQPoint9Atlas.h"
#include "TQTile.h"
#include "TQWindowController.h"
#include "Texture.h"
#include "TextureCache.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

#include <vector>

namespace TQEngine {

// Builds a panel out of two button children and pieces it draws itself, then turns touches and
// stage events into callbacks. init makes the background node, buttons and frame, and
// setContentSize lays out whatever exists so far, which is why it tolerates missing pieces. The
// frame, title and title bar are not children: the window owns them, draws them in draw and
// releases them in its destructor. Closing by button or by an outside touch runs through
// closeSelf, which goes to the running scene's stack first. The live count and the enter effect
// are shared by all windows.
TQ_RUNTIME_CLASS_RECORD(TQWindow, TQNode);

int g_windowCount = 0;
EngineObject* TQWindow::m_targetEffect = nullptr;
NodeCallbackSelector TQWindow::m_selectorEffect = nullptr;

namespace {
const Color4B kOpaqueWhite(255, 255, 255, 255);
const Color4B kDimColor(10, 10, 33, 178);
constexpr int kStandardTouchPriority = -128;
constexpr float kTitleFontSize = 12;
constexpr float kTitleInset = 90;
constexpr float kTitleBarInset = 70;
constexpr float kTitleBarHeight = 50;
constexpr float kBackButtonInset = 8;

// Design points to pixels: the UI scale and the content scale factor.
float designPixels(float points) { return uiScale().x * points * Director::sharedDirector()->getContentScaleFactor(); }

// The caller owns the returned tile, since it comes straight from new with no autorelease.
TQTile* newTile(Texture* texture, const Rect& texels, const Point& position, const Size& boxPixels)
{
    auto* tile = new TQTile();
    tile->setTexture(texture);
    tile->setTextureRect(texels);
    tile->setPosition(position);
    tile->setContentSize(boxPixels);
    return tile;
}

Texture* loadTexture(const char* file)
{
    TQString* full = file ? TQPath::getResourceFile(file) : nullptr;
    return full ? TextureCache::sharedTextureCache()->addImage(full->getData()) : nullptr;
}

float textureHeight(const TQTile* tile) { return tile->getTexture()->getContentSizeInPixels().height; }
} // namespace

TQWindow* TQWindow::window() { return autoreleasedAfterInit(new TQWindow()); }

TQWindow::TQWindow() { ++g_windowCount; }

TQWindow::~TQWindow()
{
    // The constructor counts a window even if its init later fails, so the count has to drop here
    // for every window.
    if (--g_windowCount == 0) {
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->callGlobalFunction("GuideCtrl_onCallbackMain");
    }
    releaseTitle();
    engineClear(m_frame);
    releaseTitleBar();
    engineClear(m_bindController);
    engineClear(m_bgNode);
}

bool TQWindow::init()
{
    if (!TQNode::init())
        return false;
    TQNode* bgNode = TQNode::node();
    if (!bgNode)
        return false;
    // The window keeps its own reference, because the node is not added as a child here.
    engineAssign(m_bgNode, bgNode);
    m_bgNode->setBackgroundColor(kDimColor);

    TQString* bigClose = TQPath::getResourceFile("kernal/b_close.png");
    TQString* smallClose = TQPath::getResourceFile("kernal/s_close.png");
    TQString* back = TQPath::getResourceFile("kernal/1035.png");
    if (!bigClose || !smallClose || !back)
        return false;
    const Size& size = getContentSize();
    m_closeButton = TQButton::button();
    m_backButton = TQButton::button();
    if (!m_closeButton || !m_backButton)
        return false;
    m_closeButton->setAnchorPoint(Point(1, 1));
    m_closeButton->setPosition(Point(size.width, size.height));
    m_closeButton->setBackgroundImage(*bigClose);
    m_closeButton->setSelectedImage(*smallClose);
    // Only the close button gets a selector here; what the back button does is left to
    // setBackButtonSelector.
    setCloseButtonSelector(this, nodeCallbackSelector(&TQWindow::onCloseButtonClicked));
    addChild(m_closeButton, kButtonZOrder);
    m_backButton->setAnchorPoint(Point(0, 0.5f));
    m_backButton->setPosition(Point(kBackButtonInset, size.height));
    m_backButton->setBackgroundImage(*back);
    addChild(m_backButton, kButtonZOrder);

    TQString* framePng = TQPath::getResourceFile("kernal/9Atlas14.png");
    TQString* frameTxt = TQPath::getResourceFile("kernal/9Atlas14.txt");
    if (!framePng || !frameTxt)
        return false;
    setFrameWithFile(*framePng, *frameTxt);
    setIsTouchEnabled(true);
    // Sending the current size through the override once more lays out the buttons and the frame
    // now that they exist.
    setContentSize(getContentSize());
    return true;
}

void TQWindow::setFrameWithFile(const char* png, const char* txt)
{
    if (!png || !txt)
        return;
    engineClear(m_frame);
    m_frame = TQNinePatchFrame::load(png, txt, getContentSizeInPixels());
}

// Title

void TQWindow::releaseTitle() { engineClear(m_titleTile); }

void TQWindow::releaseTitleBar()
{
    engineClear(m_titleBarMiddle);
    engineClear(m_titleBarRight);
}

// Needs an existing title tile. With a UI scale of 1 and a content scale factor of 2, a title 40
// pixels high goes to x = 90 * 2 = 180 and y = (100 - 40) * 0.5 = 30 pixels.
void TQWindow::placeTitleTile()
{
    m_titleTile->setContentSize(getContentSizeInPixels());
    m_titleTile->setPosition(
        Point(designPixels(kTitleInset), (designPixels(kTitleBarHeight) - textureHeight(m_titleTile)) * 0.5f));
}

void TQWindow::setTitle(const char* text)
{
    setTitle(text, kDefaultFontName, designPixels(kTitleFontSize), kOpaqueWhite);
}

void TQWindow::setTitle(const char* text, const char* fontName, float fontSize, const Color4B& color)
{
    // Dropping the old title before the null check is what lets null clear it; a text that fails
    // to render also ends with no title.
    releaseTitle();
    if (!text)
        return;
    auto* texture = new Texture();
    texture->autorelease();
    if (!texture->initWithString(text, fontName ? fontName : "", fontSize))
        return;
    Size texels = texture->getContentSizeInPixels();
    m_titleTile = newTile(texture, Rect(Point(0, 0), texels), Point(), getContentSizeInPixels());
    m_titleTile->setColor(color);
    placeTitleTile();
    if (m_backButton)
        makeTitleBar(texels.width);
}

// The middle piece is twice as wide as the title and the right piece starts where it ends. With 2
// pixels per design point and a title 120 pixels wide, the middle starts at 140 and spans 240, so
// the right piece starts at 380.
void TQWindow::makeTitleBar(float titleWidth)
{
    Texture* middle = loadTexture("kernal/bar5-mid.png");
    Texture* right = loadTexture("kernal/bar5-right.png");
    if (!middle || !right)
        return;
    // The old bar goes only after both pictures have loaded, so a missing picture keeps the bar
    // that was there.
    releaseTitleBar();
    Size box = getContentSizeInPixels();
    float barTop = designPixels(kTitleBarHeight);
    float middleHeight = middle->getContentSizeInPixels().height;
    m_titleBarMiddle = newTile(middle, Rect(0, 0, 2 * titleWidth, middleHeight),
                               Point(designPixels(kTitleBarInset), (barTop - middleHeight) * 0.5f), box);
    Size rightTexels = right->getContentSizeInPixels();
    m_titleBarRight =
        newTile(right, Rect(Point(0, 0), rightTexels),
                Point(2 * titleWidth + designPixels(kTitleBarInset), (barTop - rightTexels.height) * 0.5f), box);
}

void TQWindow::setTitleWithImage(const char* file)
{
    releaseTitle();
    // The size is taken in points because the overload multiplies by the content scale factor; a
    // size in pixels would be scaled twice.
    if (Texture* texture = loadTexture(file))
        setTitleWithImage(file, Rect(Point(0, 0), texture->getContentSize()));
}

void TQWindow::setTitleWithImage(const char* file, const Rect& rect)
{
    releaseTitle();
    Texture* texture = loadTexture(file);
    if (!texture)
        return;
    float csf = Director::sharedDirector()->getContentScaleFactor();
    // Tiles are cut in texture pixels: with a factor of 2, a part of 100 by 40 points at (10, 0)
    // becomes 200 by 80 at (20, 0).
    Rect texels(rect.origin.x * csf, rect.origin.y * csf, rect.size.width * csf, rect.size.height * csf);
    m_titleTile = newTile(texture, texels, Point(), getContentSizeInPixels());
    m_titleTile->setColor(kOpaqueWhite);
    placeTitleTile();
}

// Layout and drawing

void TQWindow::setContentSize(const Size& size)
{
    // The base has to store the size first, because the title and frame steps read it back in
    // pixels.
    TQNode::setContentSize(size);
    if (m_closeButton)
        m_closeButton->setPosition(Point(size.width, size.height));
    if (m_backButton)
        m_backButton->setPosition(Point(kBackButtonInset, size.height));
    if (m_titleTile)
        placeTitleTile();
    TQNinePatchFrame::fit(m_frame, getContentSizeInPixels());
}

void TQWindow::draw()
{
    TQNode::draw();
    if (!m_frameVisible)
        return;
    if (m_frame)
        m_frame->draw();
    if (m_titleBarMiddle && m_titleBarRight) {
        m_titleBarMiddle->draw();
        m_titleBarRight->draw();
    }
    if (m_titleTile)
        m_titleTile->draw();
}

// Buttons, background node and settings

void TQWindow::setCloseButtonVisibled(bool visible)
{
    if (m_closeButton)
        m_closeButton->setIsVisible(visible);
}

void TQWindow::setBackButtonVisibled(bool visible)
{
    if (m_backButton)
        m_backButton->setIsVisible(visible);
}

void TQWindow::setCloseButtonSelector(EngineObject* target, NodeCallbackSelector selector)
{
    if (m_closeButton)
        m_closeButton->setSelectorOnButtonClicked(target, selector);
}

void TQWindow::setBackButtonSelector(EngineObject* target, NodeCallbackSelector selector)
{
    if (m_backButton)
        m_backButton->setSelectorOnButtonClicked(target, selector);
}

void TQWindow::setBgVisibled(bool visible)
{
    if (m_bgNode)
        m_bgNode->setIsVisible(visible);
}

void TQWindow::setBgColor(const Color4B& color)
{
    if (m_bgNode)
        m_bgNode->setBackgroundColor(color);
}

// The controller holds its window, so while this is set the two keep each other alive until null
// is passed, as cleanup does.
void TQWindow::setBindWndCtrl(TQWindowController* controller) { engineAssign(m_bindController, controller); }

// The target is stored without a reference, so it must be cleared here before it is destroyed.
// onEnter needs both values, so a null in either one turns the effect off.
void TQWindow::setEffectOnPushClicked(EngineObject* target, NodeCallbackSelector selector)
{
    m_targetEffect = target;
    m_selectorEffect = selector;
}

// Closing

void TQWindow::closeSelf()
{
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    if (!scene)
        return;
    TQNavigationController* stack = scene->getNavigationController();
    // The stack is searched by tag, not by pointer, so the window's tag has to match its
    // controller's.
    if (stack->getWindowControllerByTag(getTag()))
        stack->removeWindowControllerByTag(getTag(), NavigateStyleScale);
    else
        removeFromParentAndCleanup(true);
}

void TQWindow::onCloseButtonClicked(SceneNode*) { closeSelf(); }

void TQWindow::removeAllChildrenWithCleanup(bool cleanup)
{
    ObjectArray<SceneNode>* children = SceneNode::getChildren();
    if (!children || children->empty())
        return;
    // Removing a child changes the array being walked, so the children are collected first and
    // retained until their own removal is done. The two buttons are left out because their member
    // pointers are used later and the window takes no separate reference on them.
    std::vector<SceneNode*> others;
    for (EngineObject* item : children->data()) {
        auto* child = static_cast<SceneNode*>(item);
        if (child && child != m_closeButton && child != m_backButton) {
            child->retain();
            others.push_back(child);
        }
    }
    for (SceneNode* child : others) {
        SceneNode::removeChild(child, cleanup);
        child->release();
    }
}

void TQWindow::cleanup()
{
    TQNode::cleanup();
    setBindWndCtrl(nullptr);
}

// Stage events

void TQWindow::onEnter()
{
    // A callback may drop the last outside reference to the window; this one keeps it alive until
    // the base call has finished.
    retain();
    m_enter.runCallback(this);
    // The class-wide effect runs after the window's own code callback and before its script
    // handler, and all three run before the base enters the stage.
    if (m_targetEffect && m_selectorEffect)
        (m_targetEffect->*m_selectorEffect)(this);
    m_enter.callWithInt(getTag());
    TQNode::onEnter();
    release();
}

void TQWindow::onExit()
{
    // The close handlers run before the base call, so they still see the window as it was on
    // stage.
    m_close.fire(this);
    TQNode::onExit();
}

// Touches

void TQWindow::registerWithTouchDispatcher()
{
    Director::sharedDirector()->getTouchDispatcher()->addStandardDelegate(this, kStandardTouchPriority);
}

void TQWindow::takeTouchesWhileVisible(TouchSet* touches) const
{
    // Emptying the shared set is how the window takes the touches; a hidden window leaves the set
    // as it was.
    if (touches && getIsVisible())
        touches->removeAllObjects();
}

void TQWindow::ccTouchesBegan(TouchSet* touches, TouchEvent*) { takeTouchesWhileVisible(touches); }

void TQWindow::ccTouchesMoved(TouchSet* touches, TouchEvent*) { takeTouchesWhileVisible(touches); }

void TQWindow::ccTouchesCancelled(TouchSet* touches, TouchEvent*) { takeTouchesWhileVisible(touches); }

// One touch from the set decides the outcome for all of them. In a window of 960 by 640, a touch
// ending at (970, 300) is outside and closes it if auto-close is on, while (900, 300) fires the
// touched handlers instead. A window without a parent does neither, but still empties the set.
void TQWindow::ccTouchesEnded(TouchSet* touches, TouchEvent*)
{
    if (!touches || !getIsVisible())
        return;
    Touch* touch = touches->anyObject();
    if (!touch)
        return;
    const Size& size = getContentSize();
    bool inside = Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
    // Both the touched handlers and closeSelf can lead to the window's release, and members are
    // still used after the handlers return.
    retain();
    if (inside && getParent())
        m_touched.fire(this);
    touches->removeAllObjects();
    if (!inside && m_autoClose && getParent())
        closeSelf();
    release();
}

} // namespace TQEngine
