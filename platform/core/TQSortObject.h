// The base of everything a map scene orders: a sort key (lower keys are drawn first) and a tag.
#pragma once

#include "EngineObject.h"

class TQSortObject : public EngineObject {
public:
    TQSortObject() = default;

    virtual int getSortKey() const { return m_sortKey; }
    virtual void setSortKey(int key) { m_sortKey = key; }
    virtual int getTag() const { return m_tag; }
    virtual void setTag(int tag) { m_tag = tag; }

private:
    int m_sortKey = 0;
    int m_tag = 0;
};
