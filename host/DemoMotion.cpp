// The spinner and the moving coin.
#include "DemoMotion.h"

#include "Director.h"
#include "TQActionNode.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQAnimationNode.h"
#include "TQImage.h"

#include <cstdio>

using namespace TQEngine;

namespace {
// The busy spinner's group and animation.
constexpr int kSpinner = 58010;
// The coin's trip, in seconds.
constexpr float kTrip = 1.0f;

// A point at the fractions of the window's width and height, from its bottom left.
Point onWindow(float x, float y)
{
    // In a window of 1334 by 750, the fractions (0.9, 0.25) give the point (1200.6, 187.5).
    const Size window = Director::sharedDirector()->getWinSize();
    return Point(window.width * x, window.height * y);
}
} // namespace

DemoMotion* DemoMotion::create() { return autoreleasedAfterInit(new DemoMotion()); }

// Balances the retain in init; the spinner and the coin are not retained there, so they are not
// released here.
DemoMotion::~DemoMotion() { engineSafeRelease(m_mover); }

// Fails only when the base init does. A missing animation or picture leaves its pointers null and
// the rest still runs, which is why summary tests them.
bool DemoMotion::init()
{
    if (!TQNode::init())
        return false;
    TQAnimation* spin = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(kSpinner, kSpinner,
                                                                                        EnumFrameAnchorCenter);
    if (spin && (m_spinner = TQAnimationNode::nodeWithAnimation(spin))) {
        m_spinner->setAnchorPoint(Point(0.5f, 0.5f));
        m_spinner->setPosition(onWindow(0.9f, 0.25f));
        addChild(m_spinner);
    }
    if ((m_coin = TQImage::imageWithFile("img/coin.png"))) {
        m_coin->setPosition(onWindow(0.83f, 0.1f));
        addChild(m_coin);
        m_mover = TQActionNode::newActionNode(false);
        // summary asks the mover for its parent to tell whether the move has ended, so this
        // reference keeps the pointer valid even after the mover has left the tree.
        m_mover->retain();
        addChild(m_mover);
        // Only x changes: in a window 1334 wide the coin goes from 1107.22 to 1267.3, about 160 in
        // one second.
        m_mover->moveTo(m_coin, kTrip, onWindow(0.95f, 0.1f));
    }
    return true;
}

std::string DemoMotion::summary() const
{
    char line[160];
    std::snprintf(line, sizeof line, "coin at (%g, %g), its move %s; spinner on frame %u",
                  m_coin ? static_cast<double>(m_coin->getPosition().x) : 0.0,
                  m_coin ? static_cast<double>(m_coin->getPosition().y) : 0.0,
                  m_mover && !m_mover->getParent() ? "ended" : "running",
                  m_spinner ? m_spinner->getAnimation()->getCurrentFrameIndex() : 0u);
    return line;
}
