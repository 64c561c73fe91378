// The demo layer.
#include "DemoLayer.h"

#include "Autoreleased.h"
#include "Director.h"
#include "EngineLog.h"
#include "MoveBy.h"
#include "RepeatForever.h"
#include "Sequence.h"
#include "Touch.h"
#include "TouchDispatcher.h"
#include "TouchSet.h"

// Sets up the layer's content once in the constructor; after that it only reacts. The four touch
// callbacks share one counter, which logs a point and then empties the set, so whatever has to
// look at the touches must do so before it. A touch that ends asks for the keyboard, and typed
// text then arrives through insertText and deleteBackward.
DemoLayer* DemoLayer::create() { return autoreleased(new DemoLayer()); }

DemoLayer::DemoLayer()
{
    Size window = Director::sharedDirector()->getWinSize();
    setContentSize(window);
    setIsTouchEnabled(true);
    m_marker = SceneNode::node();
    m_marker->setContentSize(Size(20, 20));
    m_marker->setPosition(Point(window.width / 2, window.height / 2));
    addChild(m_marker);
    // Up ten points in half a second, then the reverse: each bob takes one second and ends where
    // it began, so repeating it doesn't drift.
    auto* up = MoveBy::create(0.5f, Point(0, 10));
    m_marker->runAction(RepeatForever::create(Sequence::create({up, up->reverse()})));
    schedule(scheduleSelector(&DemoLayer::onTimer), 0.5f);
}

void DemoLayer::visit()
{
    // What is drawn takes touches: the layer reports itself live at every drawn frame.
    if (getIsTouchEnabled() && getIsVisible())
        Director::sharedDirector()->getTouchDispatcher()->refreshStandardDelegate(this);
    Layer::visit();
}

void DemoLayer::countTouch(TouchSet* touches, const char* phase)
{
    Touch* touch = touches->anyObject();
    if (!touch)
        return;
    // Counts sets, not fingers: three touches arriving in one set add one.
    ++m_touchEvents;
    Point local = convertTouchToNodeSpace(touch);
    EngineLog::log("demo: touch %s at (%.1f, %.1f) in the layer", phase, static_cast<double>(local.x),
                   static_cast<double>(local.y));
    touches->removeAllObjects();
}

void DemoLayer::ccTouchesBegan(TouchSet* touches, TouchEvent*) { countTouch(touches, "began"); }

void DemoLayer::ccTouchesMoved(TouchSet* touches, TouchEvent*) { countTouch(touches, "moved"); }

void DemoLayer::ccTouchesEnded(TouchSet* touches, TouchEvent*)
{
    // Must come before countTouch, which leaves the set empty.
    if (touches->anyObject())
        attachWithIME();
    countTouch(touches, "ended");
}

void DemoLayer::ccTouchesCancelled(TouchSet* touches, TouchEvent*) { countTouch(touches, "cancelled"); }

void DemoLayer::insertText(const char* text, int length) { m_text.append(text, static_cast<std::size_t>(length)); }

void DemoLayer::deleteBackward()
{
    // One UTF-8 character: continuation bytes go with their lead byte.
    while (!m_text.empty()) {
        unsigned char last = static_cast<unsigned char>(m_text.back());
        m_text.pop_back();
        // The two bytes of é are C3 A9: A9 is a continuation byte, so the loop goes on; C3 is not,
        // so it stops there.
        if ((last & 0xC0) != 0x80)
            break;
    }
}

void DemoLayer::onTimer(float) { ++m_timerFirings; }
