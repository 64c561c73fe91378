// A mutable set of retained touches: what standard delegates share, and what they empty when they use a touch.
#pragma once

#include "EngineObject.h"

#include <vector>

class Touch;

class TouchSet : public EngineObject {
public:
    TouchSet() = default;
    TouchSet(const TouchSet& other);
    TouchSet& operator=(const TouchSet& other);
    ~TouchSet() override;

    unsigned int count() const { return static_cast<unsigned int>(m_touches.size()); }
    bool empty() const { return m_touches.empty(); }
    // Any touch of the set (the first added), or null when empty.
    Touch* anyObject() const { return m_touches.empty() ? nullptr : m_touches.front(); }
    bool containsObject(const Touch* touch) const;
    // A touch already in the set is not added twice.
    void addObject(Touch* touch);
    void removeObject(Touch* touch);
    void removeAllObjects();

    std::vector<Touch*>::const_iterator begin() const { return m_touches.begin(); }
    std::vector<Touch*>::const_iterator end() const { return m_touches.end(); }

private:
    std::vector<Touch*> m_touches;
};
