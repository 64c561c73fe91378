// The figure demo.
#include "DemoFigures.h"

#include "Armature.h"
#include "ArmatureAnimation.h"
#include "Autoreleased.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SkeletalAnimation.h"
#include "TQArmature.h"
#include "TQParticleNode.h"
#include "TQSpine.h"
#include "TQVideoNode.h"
#include "VideoPlayer.h"

#include <cstdio>

using namespace TQEngine;

namespace {
// Passed twice when init schedules turnKnight, as the third and the last argument, so a change
// here moves both.
constexpr float kTurnAfter = 0.5f;

// There is no default case, so a compiler that checks switches can point out a state added later;
// the "?" after the switch covers a value outside the listed ones.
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
    return "?";
}
} // namespace

// The object goes to autoreleased before init runs, so the failing path returns null without a
// delete of its own.
DemoFigures* DemoFigures::create(Scene* scene)
{
    DemoFigures* demo = autoreleased(new DemoFigures());
    return demo->init(scene) ? demo : nullptr;
}

bool DemoFigures::init(Scene* scene)
{
    m_hero = TQSpine::create("hero");
    m_knight = TQArmature::create("knight");
    m_sparks = TQParticleNode::newParticleNode("fx/sparks.plist");
    m_video = TQVideoNode::video();
    // All four figures are checked before the first addChild, so a failed init leaves the scene as
    // it was.
    if (!scene || !m_hero || !m_knight || !m_sparks || !m_video)
        return false;
    m_hero->setPosition(Point(120, 590));
    // Track 0 is also the one summary asks for, so moving the walk to another track would change
    // what it reports.
    m_hero->playAnimation(0, "walk", true);
    scene->addChild(m_hero);
    m_knight->setPosition(Point(560, 590));
    m_knight->play("attack");
    scene->addChild(m_knight);
    m_sparks->setPosition(Point(820, 665));
    scene->addChild(m_sparks);
    m_video->setPosition(Point(1000, 590));
    m_video->setContentSize(Size(240, 135));
    m_video->setFileName("video/intro.plist");
    m_video->play();
    scene->addChild(m_video);
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&DemoFigures::turnKnight), this, kTurnAfter,
                                                   false, 0, kTurnAfter);
    return true;
}

// The float is what the selector's signature asks for and is not used; summary prints a true
// getTowardX as "left".
void DemoFigures::turnKnight(float) { m_knight->setTowardX(true); }

std::string DemoFigures::summary() const
{
    SkeletalAnimation* skeleton = m_hero->getSkeletonAnimation();
    SkeletalTrackEntry* walking = skeleton ? skeleton->getCurrent(0) : nullptr;
    ArmatureAnimation* knight = m_knight->getAnimation();
    char line[200];
    // The knight's "not loaded" also covers an animation that is there but not playing. A line
    // longer than 199 characters is cut short by snprintf, not written past the buffer.
    std::snprintf(line, sizeof line, "skeleton %s, armature %s facing %s, sparks %s, video %s",
                  walking ? walking->getAnimationName().c_str() : "not loaded",
                  knight && knight->isPlaying() ? knight->getCurrentMovementID().c_str() : "not loaded",
                  m_knight->getTowardX() ? "left" : "right", m_sparks->getChildrenCount() ? "flying" : "done",
                  stateName(m_video->getPlayer()->getState()));
    return line;
}
