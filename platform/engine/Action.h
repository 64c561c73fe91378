// Base of the timed node actions: started on a target node, stepped every frame until done.
#pragma once

#include "EngineObject.h"

class SceneNode;

class Action : public EngineObject {
public:
    static constexpr int kInvalidTag = -1;

    // The target is not retained here: the ActionManager retains it while the action runs.
    virtual void startWithTarget(SceneNode* target) { m_target = target; }
    virtual void stop() { m_target = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by dt seconds of (scaled) time.
    virtual void step(float dt) = 0;
    // Applies the state at a progress from 0 to 1.
    virtual void update(float progress) = 0;

    // The node it runs on; null when it does not run.
    SceneNode* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    SceneNode* m_target = nullptr;

private:
    int m_tag = kInvalidTag;
};
