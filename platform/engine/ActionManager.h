// Runs the actions of every node: ticked by the Scheduler, so the time scale applies to them.
#pragma once

#include "EngineObject.h"
#include "TargetTable.h"

class Action;
class SceneNode;

class ActionManager : public EngineObject {
public:
    ActionManager();
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // The shared scheduler's manager.
    static ActionManager* sharedManager();

    // Starts the action on the target; both are retained while it runs. Actions of one target are stepped in
    // the order they were added. An action that already runs is refused.
    void addAction(Action* action, SceneNode* target, bool paused);
    // Removing stops the action; it never steps again.
    void removeAction(Action* action);
    void removeActionByTag(int tag, const SceneNode* target);
    void removeAllActionsFromTarget(const SceneNode* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const SceneNode* target) const;
    unsigned int numberOfRunningActionsInTarget(const SceneNode* target) const;

    void pauseTarget(const SceneNode* target);
    void resumeTarget(const SceneNode* target);

    // One step of every running action that is not paused.
    void update(float dt);

private:
    struct ActionEntry;
    void dropAction(ActionEntry* entry, std::size_t index);
    void setTargetPaused(const SceneNode* target, bool paused);
    void dropDeadSlots(ActionEntry* entry);

    TargetTable<ActionEntry> m_targets;
};
