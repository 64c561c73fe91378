// The window-stack demo.
#include "DemoStack.h"

#include "Autoreleased.h"
#include "EngineLog.h"
#include "Global.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQNavigationController.h"
#include "TQWindow.h"
#include "TQWindowController.h"

using namespace TQEngine;

namespace {
// Fills one window with two buttons and a draggable coin, then pushes it onto the scene's
// navigation controller. The push comes last, once the content is in place, and its result decides
// whether create() returns a demo. From then on control comes back only through callbacks: button
// clicks by selector and drags by delegate, each logged with the sender's tag. This object is the
// target of both, so it has to stay alive while the window can still call it.
constexpr int kWindowTag = 100;
const Color4B kWhite(255, 255, 255, 255);

// A nine-patch button with a text title, at a place inside the window (points).
TQButton* makeButton(const char* title, int tag, const Point& place)
{
    TQButton* button = TQButton::button();
    // The null goes back to init, which leaves that button out and carries on.
    if (!button)
        return nullptr;
    button->setButton9AtlasType(0);
    button->setContentSize(Size(160, 56));
    button->setTitle(title, Global::getDefaultFontName(), static_cast<float>(Global::fontSizeMake(12)), kWhite);
    button->setPosition(place);
    button->setTag(tag);
    return button;
}
} // namespace

DemoStack* DemoStack::create(TQBaseScene* scene)
{
    // Autoreleased before init runs, so a failed init needs no release here. A caller that keeps
    // the demo must hold its own reference.
    DemoStack* demo = autoreleased(new DemoStack());
    return demo->init(scene) ? demo : nullptr;
}

bool DemoStack::init(TQBaseScene* scene)
{
    TQWindow* window = TQWindow::window();
    if (!scene || !window)
        return false;
    window->setContentSize(Size(640, 400));
    window->setTag(kWindowTag);
    window->setTitle("Bag");
    window->setBackButtonVisibled(true);

    const char* const titles[] = {"Use", "Sell"};
    for (int i = 0; i < 2; ++i) {
        // Tags are 1 and 2. The buttons start at x 40 and 220 and are 160 wide, so 20 points
        // separate them.
        if (TQButton* button = makeButton(titles[i], i + 1, Point(40 + 180.0f * i, 40))) {
            button->setSelectorOnButtonClicked(this, nodeCallbackSelector(&DemoStack::onButtonClicked));
            window->addChild(button);
        }
    }

    m_dragNode = TQDragNode::node();
    if (m_dragNode) {
        m_dragNode->setContentSize(Size(96, 96));
        m_dragNode->setPosition(440, 150);
        m_dragNode->setFrame9AtlasType(0);
        m_dragNode->setFrameVisibled(true);
        m_dragNode->setColor(Color4B(255, 215, 120, 255));
        m_dragNode->setDragEnabled(true);
        m_dragNode->setDelegate(this);
        m_dragNode->setTag(7);
        // The coin: a picture on a button that takes no touch, so presses reach the drag node.
        if (TQButton* coin = TQButton::button()) {
            coin->setBackgroundImage("img/coin.png");
            coin->setIsTouchEnabled(false);
            const Size& size = coin->getContentSize();
            // Centres the coin in the 96-point node: a picture 64 points wide gets 16 on each
            // side. The size is read after the image is set.
            coin->setPosition((96 - size.width) / 2, (96 - size.height) / 2);
            m_dragNode->addChild(coin);
        }
        window->addChild(m_dragNode);
    }

    TQWindowController* controller = TQWindowController::controllerWithWindow(window);
    // Without a controller the push is skipped and init fails.
    return controller && scene->getNavigationController()->pushWindowController(controller, NavigateStyleScale);
}

void DemoStack::onButtonClicked(SceneNode* button)
{
    ++m_clicks;
    EngineLog::log("demo: button %d clicked", button->getTag());
}

void DemoStack::onDragBegin(TQDragNode* node)
{
    // Counted when lifted, so a drag still under way is included; onDragEnd only logs.
    ++m_drags;
    EngineLog::log("demo: drag node %d lifted", node->getTag());
}

void DemoStack::onDragEnd(TQDragNode* node, const Point& dropPoint)
{
    EngineLog::log("demo: drag node %d dropped at (%.0f, %.0f)", node->getTag(), static_cast<double>(dropPoint.x),
                   static_cast<double>(dropPoint.y));
}
