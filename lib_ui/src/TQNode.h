// The base of every widget: a layer with a background fill, int and text payloads, a clip state handed down
// from clipping ancestors, a runtime-class record, and a one-shot clean-up when nobody attaches it in time.
#pragma once

#include "Color.h"
#include "Geometry.h"
#include "Layer.h"
#include "TQRuntimeClass.h"
#include "TQString.h"

namespace TQEngine {

class TQNode : public Layer {
public:
    static TQRuntimeClass classTQNode;

    // A new node after its init, autoreleased; null when init fails.
    static TQNode* node();
    // The factories' common form: the fresh object autoreleased, then its init; null when init fails.
    template <class T>
    static T* autoreleasedAfterInit(T* fresh)
    {
        fresh->autorelease();
        return fresh->init() ? fresh : nullptr;
    }

    // Schedules the one-shot check of the next tick.
    TQNode();

    virtual const Color4B& getBackgroundColor() const { return m_backgroundColor; }
    // A colour whose alpha is not 0 fills the node's rectangle.
    virtual void setBackgroundColor(const Color4B& color) { m_backgroundColor = color; }
    // Once only: the window's size, the anchor (0, 0) relative to the node, the position (0, 0). A second call
    // answers false and changes nothing.
    virtual bool init();
    virtual TQRuntimeClass* getRuntimeClass() const { return &classTQNode; }
    // The record is this node's own or lies on its base chain.
    bool isKindOfClass(const TQRuntimeClass* record) const;

    // Widgets are added through these; each marks the children for the next visit's clip hand-down.
    virtual void addChild(TQNode* child);
    virtual void addChild(TQNode* child, int zOrder);
    virtual void addChild(TQNode* child, int zOrder, int tag);
    // Plain engine nodes are never added to a TQNode this way; code that must attach one calls the engine
    // node's own add-child.
    void addChild(SceneNode* child) override;
    void addChild(SceneNode* child, int zOrder) override;
    void addChild(SceneNode* child, int zOrder, int tag) override;
    virtual void removeChild(TQNode* child, bool cleanup);
    using Layer::removeChild;

    bool getIsTouchenabled() const { return getIsTouchEnabled(); }
    using Layer::setPosition;
    void setPosition(float x, float y) { setPosition(Point(x, y)); }

    void setIntData(int data) { m_intData = data; }
    int getIntData() const { return m_intData; }
    void setStrData(const TQString& data) { m_strData = data; }
    TQString& getStrData() { return m_strData; }

    // The clip state: the node lies inside a clipping ancestor whose visible area (world points) is the
    // rectangle. Touch handlers then ignore touches outside it.
    bool getIsClip() const { return m_isClip; }
    void setIsClip(bool clip) { m_isClip = clip; }
    const Rect& getClipRect() const { return m_clipRect; }
    void setClipRect(const Rect& rect) { m_clipRect = rect; }
    // The next visit hands the clip state to the TQNode children, which hand it on one visit later.
    void setChildrenDirty() { m_childrenDirty = true; }
    bool isChildrenDirty() const { return m_childrenDirty; }

    // At the first tick after construction: a node without a parent is cleaned up (its actions and selectors,
    // and its children's, go), so nothing keeps it alive. Runs once.
    void doCleanupIfNotBeAdded(float elapsed);
    // Drops the pending check.
    void undoCleanupIfNotBeAdded();

    // The engine's draw, then the background fill.
    void draw() override;
    // Reports the touch delegate as drawn, visits, then hands the clip state down one level.
    void visit() override;

private:
    Color4B m_backgroundColor;
    int m_intData = 0;
    TQString m_strData;
    bool m_childrenDirty = false;
    bool m_initDone = false;
    bool m_isClip = false;
    Rect m_clipRect;
};

} // namespace TQEngine
