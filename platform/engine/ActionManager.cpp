// The action manager: per-target action lists that may change while they are stepped.
#include "ActionManager.h"

#include "Action.h"
#include "EngineLog.h"
#include "Scheduler.h"
#include "SceneNode.h"

#include <vector>

// Keeps one entry per target node, with its actions in the order they were added, and steps them
// from update. A step may add or remove actions, so a removed action leaves a null slot, and the
// list is compacted only when its entry is not being stepped. The manager holds one reference per
// listed action, and a removed action is stopped before that reference is released. liveActions
// counts the non-null slots; when it drops to zero the entry leaves the table.
struct ActionManager::ActionEntry : TargetEntry {
    struct Slot {
        Action* action;
        bool paused;
    };
    std::vector<Slot> slots;
    std::size_t liveActions = 0;
    bool stepping = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager* ActionManager::sharedManager() { return Scheduler::sharedScheduler()->getActionManager(); }

void ActionManager::addAction(Action* action, SceneNode* target, bool paused)
{
    if (!action || !target) {
        EngineLog::log("actions: an action needs a target");
        return;
    }
    // A non-null target marks an action as running: startWithTarget sets it and stop clears it, so
    // a stopped action can be added again.
    if (action->getTarget()) {
        EngineLog::log("actions: the action already runs on a node");
        return;
    }
    ActionEntry* entry = m_targets.obtain(target);
    action->retain();
    // When this runs inside a step of the same target, the new slot lies beyond the count update
    // has taken, so that loop does not reach it.
    entry->slots.push_back({action, paused});
    ++entry->liveActions;
    action->startWithTarget(target);
}

void ActionManager::dropAction(ActionEntry* entry, std::size_t index)
{
    Action* action = entry->slots[index].action;
    entry->slots[index].action = nullptr;
    --entry->liveActions;
    // The entry being stepped keeps its slots until its step ends, so the step's indices stay valid.
    if (!entry->stepping)
        dropDeadSlots(entry);
    if (entry->liveActions == 0)
        m_targets.remove(entry);
    // Last: the action's destruction may release its call target and run destructors that use this manager.
    action->release();
}

void ActionManager::dropDeadSlots(ActionEntry* entry)
{
    std::size_t kept = 0;
    // Live slots move down over the null ones and keep their order: A, null, C becomes A, C.
    for (std::size_t i = 0; i < entry->slots.size(); ++i)
        if (entry->slots[i].action)
            entry->slots[kept++] = entry->slots[i];
    entry->slots.resize(kept);
}

void ActionManager::removeAction(Action* action)
{
    if (!action || !action->getTarget())
        return;
    ActionEntry* entry = m_targets.find(action->getTarget());
    if (!entry)
        return;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action == action) {
            // Stopping comes first because the release in dropAction may destroy the action.
            action->stop();
            dropAction(entry, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const SceneNode* target)
{
    removeAction(getActionByTag(tag, target));
}

void ActionManager::removeAllActionsFromTarget(const SceneNode* target)
{
    ActionEntry* entry = m_targets.find(target);
    if (!entry)
        return;
    // Detach everything first: stopping and releasing may reach this manager again.
    std::vector<Action*> actions;
    for (ActionEntry::Slot& slot : entry->slots) {
        if (slot.action)
            actions.push_back(slot.action);
        slot.action = nullptr;
    }
    entry->liveActions = 0;
    // A step in progress still reads its slot by index after the action returns, so the nulled
    // slots must stay in place.
    if (!entry->stepping)
        entry->slots.clear();
    m_targets.remove(entry);
    // All are stopped before the first release, so a destructor run by a release finds none of
    // them still attached.
    for (Action* action : actions)
        action->stop();
    for (Action* action : actions)
        action->release();
}

void ActionManager::removeAllActions()
{
    m_targets.walk([this](ActionEntry* entry) { removeAllActionsFromTarget(static_cast<SceneNode*>(entry->target)); });
}

Action* ActionManager::getActionByTag(int tag, const SceneNode* target) const
{
    const ActionEntry* entry = m_targets.find(target);
    if (!entry)
        return nullptr;
    for (const ActionEntry::Slot& slot : entry->slots)
        if (slot.action && slot.action->getTag() == tag)
            return slot.action;
    return nullptr;
}

unsigned int ActionManager::numberOfRunningActionsInTarget(const SceneNode* target) const
{
    const ActionEntry* entry = m_targets.find(target);
    return entry ? static_cast<unsigned int>(entry->liveActions) : 0;
}

void ActionManager::pauseTarget(const SceneNode* target) { setTargetPaused(target, true); }

void ActionManager::resumeTarget(const SceneNode* target) { setTargetPaused(target, false); }

void ActionManager::setTargetPaused(const SceneNode* target, bool paused)
{
    // Only actions already listed are affected; one added later follows its own paused argument.
    if (ActionEntry* entry = m_targets.find(target))
        for (ActionEntry::Slot& slot : entry->slots)
            slot.paused = paused;
}

void ActionManager::update(float dt)
{
    m_targets.walk([dt, this](ActionEntry* entry) {
        // The target and the stepped action stay alive through the step, whatever the step removes.
        EngineObject* target = entry->target;
        target->retain();
        // A nested update of the same entry restores the flag as true, leaving compaction to the
        // outermost step.
        bool wasStepping = entry->stepping;
        entry->stepping = true;
        const std::size_t count = entry->slots.size();
        for (std::size_t i = 0; i < count && !entry->dead; ++i) {
            Action* action = entry->slots[i].action;
            if (!action || entry->slots[i].paused)
                continue;
            action->retain();
            action->step(dt);
            // The step may have removed this action already; its slot is then null, and a second
            // stop and drop would unbalance the count and the references.
            if (action->isDone() && entry->slots[i].action == action) {
                action->stop();
                dropAction(entry, i);
            }
            action->release();
        }
        entry->stepping = wasStepping;
        if (!wasStepping && !entry->dead)
            dropDeadSlots(entry);
        target->release();
    });
}
