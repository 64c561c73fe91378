// The figure demo.
#include "DemoFigures.h"

#include "Armature.h"
#include "ArmatureAnimation.h"
#include "Autoreleased.h"
#include "DemoLayout.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TQAsyncLoader.h"
#include "SkeletalAnimation.h"
#include "TQArmature.h"
#include "TQParticleNode.h"
#include "TQSpine.h"
#include "TQVideoNode.h"
#include "VideoPlayer.h"

#include <cstdio>

using namespace TQEngine;

namespace {
// Builds four figures, hands them to the scene and turns the knight a little later through the
// shared scheduler. init makes all four and checks them before the first joins the scene, then
// places and starts each one. The members are plain pointers without a retain, so turnKnight() and
// summary() work only while the scene keeps the nodes alive.
constexpr float kTurnAfter = 0.5f;

const char* stateName(VideoPlayer::State state)
{
    switch (state) {
    case VideoPlayer::State::Idle:
        return "idle";
    case VideoPlayer::State::Playing:
        return "playing";
    case VideoPlayer::State::Paused:
        return "paused";
    case VideoPlayer::State::Stopped:
        return "stopped";
    case VideoPlayer::State::Completed:
        return "completed";
    }
    // Reached only by a value outside the listed states.
    return "?";
}
} // namespace

DemoFigures* DemoFigures::create(Scene* scene)
{
    DemoFigures* demo = autoreleased(new DemoFigures());
    return demo->init(scene) ? demo : nullptr;
}

bool DemoFigures::init(Scene* scene)
{
    // What is drawn must not hang on the worker's timing: the skeleton and the armature are read here, at
    // once, and arrive at the first frame.
    TQAsyncLoader* loader = TQAsyncLoader::shared();
    // Manual mode must be on before the two create calls, so that their requests wait in the
    // loader for the loop below to load them. It is switched off again straight afterwards, before
    // init can fail, so later loads run as usual.
    loader->setManual(true);
    m_hero = TQSpine::create("hero");
    m_knight = TQArmature::create("knight");
    for (unsigned int request : loader->waitingRequests())
        loader->loadNow(request);
    loader->setManual(false);
    m_sparks = TQParticleNode::newParticleNode("fx/sparks.plist");
    m_video = TQVideoNode::video();
    // Tested before any addChild, so a failure leaves the scene without a partial set of figures.
    if (!scene || !m_hero || !m_knight || !m_sparks || !m_video)
        return false;
    m_hero->setPosition(demoPlace(60, 40));
    m_hero->playAnimation(0, "walk", true);
    scene->addChild(m_hero);
    m_knight->setPosition(demoPlace(250, 30));
    m_knight->play("attack");
    scene->addChild(m_knight);
    m_sparks->setPosition(demoPlace(1010, 95));
    scene->addChild(m_sparks);
    m_video->setPosition(demoPlace(1090, 20));
    // The film's size goes through demoPlace like the positions, so 220 by 124 is in the same
    // layout units.
    const Point size = demoPlace(220, 124);
    m_video->setContentSize(Size(size.x, size.y));
    m_video->setFileName("video/intro.plist");
    m_video->play();
    scene->addChild(m_video);
    // The demo is not a node and has no schedule() of its own, so it registers with the shared
    // scheduler directly.
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&DemoFigures::turnKnight), this, kTurnAfter,
                                                   false, 0, kTurnAfter);
    return true;
}

// True means facing left, as summary() reads it back; a repeated call would change nothing.
void DemoFigures::turnKnight(float) { m_knight->setTowardX(true); }

std::string DemoFigures::summary() const
{
    // The nodes are used without null checks because create() returns only a demo whose init found
    // all four. The skeleton and the armature's animation are checked, since they can be absent
    // from an existing node.
    SkeletalAnimation* skeleton = m_hero->getSkeletonAnimation();
    SkeletalTrackEntry* walking = skeleton ? skeleton->getCurrent(0) : nullptr;
    ArmatureAnimation* knight = m_knight->getAnimation();
    char line[200];
    // Track 0 is the one init started "walk" on. The armature also reads "not loaded" when its
    // animation is not playing, and the sparks read "done" once their node has no children.
    std::snprintf(line, sizeof line, "skeleton %s, armature %s facing %s, sparks %s, video %s",
                  walking ? walking->getAnimationName().c_str() : "not loaded",
                  knight && knight->isPlaying() ? knight->getCurrentMovementID().c_str() : "not loaded",
                  m_knight->getTowardX() ? "left" : "right", m_sparks->getChildrenCount() ? "flying" : "done",
                  stateName(m_video->getPlayer()->getState()));
    return line;
}
