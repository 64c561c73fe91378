// The action node's builders and end step.
#include "TQActionNode.h"

#include "BezierBy.h"
#include "BezierTo.h"
#include "CallFunc.h"
#include "DelayTime.h"
#include "FadeIn.h"
#include "FadeOut.h"
#include "FlipX.h"
#include "JumpBy.h"
#include "MoveBy.h"
#include "MoveTo.h"
#include "RepeatForever.h"
#include "RotateBy.h"
#include "ScaleTo.h"
#include "Sequence.h"
#include "Spawn.h"

using TQEngine::TQNode;

TQActionNode* TQActionNode::newActionNode(bool removeParent)
{
    // Autorelease comes before init, so a node whose init fails is still released by the pool.
    auto* node = new TQActionNode();
    node->autorelease();
    return node->init(removeParent) ? node : nullptr;
}

bool TQActionNode::init(bool removeParent)
{
    if (!TQNode::init())
        return false;
    m_removeParent = removeParent;
    return true;
}

// Chains the end step behind the action. The action runs on the target, but the callback belongs
// to this node, so the handler and the removal concern this node and not the target.
void TQActionNode::runWithEnd(SceneNode* target, FiniteTimeAction* action, bool takeTag)
{
    // The tag is copied when the action starts: a target tagged 7 makes the handler receive 7 even
    // if its tag changes meanwhile.
    if (takeTag)
        setTag(target->getTag());
    target->runAction(Sequence::createWithTwoActions(action, CallFunc::create(this, callFuncSelector(&TQActionNode::onCallFunction))));
}

// No end step is attached, so a repeating action neither calls the handler nor removes this node;
// whoever added the node has to take it out.
void TQActionNode::runForever(SceneNode* target, ActionInterval* action)
{
    setTag(target->getTag());
    target->runAction(RepeatForever::create(action));
}

void TQActionNode::moveTo(SceneNode* target, float duration, const Point& position)
{
    if (target)
        runWithEnd(target, MoveTo::create(duration, position));
}

void TQActionNode::moveBy(SceneNode* target, float duration, const Point& offset, bool repeat)
{
    if (!target)
        return;
    MoveBy* move = MoveBy::create(duration, offset);
    // An offset of (10, 0) is followed by (-10, 0), so each round ends where it began.
    if (repeat)
        runForever(target, Sequence::createWithTwoActions(move, move->reverse()));
    else
        runWithEnd(target, move);
}

void TQActionNode::BezierTo(SceneNode* target, float duration, const Point& end, const Point& control1,
                            const Point& control2)
{
    // The leading :: names the action class; inside this class the plain name means the method.
    if (target)
        runWithEnd(target, ::BezierTo::create(duration, BezierConfig{end, control1, control2}));
}

void TQActionNode::BezierBy(SceneNode* target, float duration, const Point& end, const Point& control1,
                            const Point& control2)
{
    if (target)
        runWithEnd(target, ::BezierBy::create(duration, BezierConfig{end, control1, control2}));
}

void TQActionNode::jumpBy(SceneNode* target, float duration, const Point& offset, float height, unsigned int jumps)
{
    if (!target)
        return;
    // This builder does not go through runWithEnd, so it has to take the tag itself. The end step
    // is tied to the jumps alone, inside the spawn: with duration 2 and a rotation of 30, the turn
    // by -30 is over after 1 and the handler is called after 2.
    setTag(target->getTag());
    FiniteTimeAction* jumpThenEnd = Sequence::createWithTwoActions(
        JumpBy::create(duration, offset, height, jumps),
        CallFunc::create(this, callFuncSelector(&TQActionNode::onCallFunction)));
    target->runAction(Spawn::createWithTwoActions(jumpThenEnd, RotateBy::create(duration / 2, -target->getRotation())));
}

void TQActionNode::scaleAction(SceneNode* target, float duration, float dx, float dy, bool repeat)
{
    if (!target)
        return;
    // ScaleTo takes absolute values, so the start scale is read now and used for the way back. A
    // scale of 1 with dx 0.5 goes to 1.5 and returns to exactly 1, without drift.
    const float x = target->getScaleX(), y = target->getScaleY();
    ScaleTo* there = ScaleTo::create(duration, x + dx, y + dy);
    if (repeat)
        runForever(target, Sequence::createWithTwoActions(there, ScaleTo::create(duration, x, y)));
    else
        runWithEnd(target, there);
}

void TQActionNode::fadeAction(SceneNode* target, bool fadeIn, float duration)
{
    if (!target)
        return;
    // The two fades are unrelated pointer types, so one side is cast to the common base for the
    // conditional to compile.
    FiniteTimeAction* fade = fadeIn ? static_cast<FiniteTimeAction*>(FadeIn::create(duration)) : FadeOut::create(duration);
    runWithEnd(target, fade);
}

void TQActionNode::moveToAndRotateBy(SceneNode* target, float duration, const Point& position, float rotateDuration,
                                     float angle)
{
    // The spawn lasts as long as its longer part: a move of 1 with a rotation of 2 reaches the end
    // step after 2.
    if (target)
        runWithEnd(target, Spawn::createWithTwoActions(MoveTo::create(duration, position),
                                                       RotateBy::create(rotateDuration, angle)));
}

void TQActionNode::rotateBy(SceneNode* target, float duration, float angle, bool repeat, bool positive, bool reverse)
{
    if (!target)
        return;
    // An angle of 90 that is not positive turns by -90. Turns are relative, so repeating without
    // reverse keeps spinning the same way.
    RotateBy* turn = RotateBy::create(duration, positive ? angle : -angle);
    if (!repeat)
        runWithEnd(target, turn);
    else if (reverse)
        runForever(target, Sequence::createWithTwoActions(turn, turn->reverse()));
    else
        runForever(target, turn);
}

void TQActionNode::runFlipX(SceneNode* target, bool flip)
{
    if (target)
        runWithEnd(target, FlipX::create(flip));
}

void TQActionNode::waitingTime(SceneNode* target, float seconds)
{
    // Passing false keeps this node's tag, so the handler can tell the pause by a tag set
    // beforehand.
    if (target)
        runWithEnd(target, DelayTime::create(seconds), false);
}

void TQActionNode::onCallFunction()
{
    // The handler may drop the last outside reference to this node; it lives to the end of the step.
    retain();
    // The handler runs first and may itself detach this node, which is why the parent is looked up
    // only afterwards.
    m_endHandler.callWithInt(getTag());
    if (SceneNode* parent = getParent()) {
        if (auto* widget = dynamic_cast<TQNode*>(parent))
            widget->removeChild(static_cast<TQNode*>(this), true);
        else
            parent->removeChild(this, true);
        // The parent is held in a local because this node no longer leads to it once removed.
        if (m_removeParent)
            parent->removeFromParentAndCleanup(true);
    }
    // This may destroy the node, so no member may be touched after it.
    release();
}

// Unlike onCallFunction, this leaves the node in its parent and ignores m_removeParent.
void TQActionNode::doProgressEnd()
{
    m_endHandler.callWithInt(getTag());
    setIsVisible(false);
}
