// The spinner and the moving coin.
#include "DemoMotion.h"

#include "DemoLayout.h"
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
} // namespace

DemoMotion* DemoMotion::create() { return autoreleasedAfterInit(new DemoMotion()); }

// Only the mover is released, because it is the only one init retains.
DemoMotion::~DemoMotion() { engineSafeRelease(m_mover); }

bool DemoMotion::init()
{
    if (!TQNode::init())
        return false;
    TQAnimation* spin = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(kSpinner, kSpinner,
                                                                                        EnumFrameAnchorCenter);
    // If the animation can't be generated the assignment is skipped and m_spinner stays null,
    // which summary() allows for.
    if (spin && (m_spinner = TQAnimationNode::nodeWithAnimation(spin))) {
        m_spinner->setAnchorPoint(Point(0.5f, 0.5f));
        m_spinner->setPosition(demoPlace(200, 165));
        addChild(m_spinner);
    }
    if ((m_coin = TQImage::imageWithFile("img/coin.png"))) {
        m_coin->setPosition(demoPlace(240, 40));
        addChild(m_coin);
        m_mover = TQActionNode::newActionNode(false);
        // Without this reference the pointer could dangle once the finished mover has left its
        // parent, and summary() still asks it for that parent.
        m_mover->retain();
        addChild(m_mover);
        // In a window of 1334x750 the coin slides from x 240 to 340 in one second, at a constant
        // height.
        m_mover->moveTo(m_coin, kTrip, demoPlace(340, 40));
    }
    return true;
}

std::string DemoMotion::summary() const
{
    char line[160];
    // A mover without a parent has finished its trip. A missing coin is reported at (0, 0) and a
    // missing spinner on frame 0.
    std::snprintf(line, sizeof line, "coin at (%g, %g), its move %s; spinner on frame %u",
                  m_coin ? static_cast<double>(m_coin->getPosition().x) : 0.0,
                  m_coin ? static_cast<double>(m_coin->getPosition().y) : 0.0,
                  m_mover && !m_mover->getParent() ? "ended" : "running",
                  m_spinner ? m_spinner->getAnimation()->getCurrentFrameIndex() : 0u);
    return line;
}
