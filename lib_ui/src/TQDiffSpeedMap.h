// A horizontally draggable map of three layers moving at different speeds (a back layer slower and a front layer
// faster than the middle one that follows the finger), bounded by a map width, with inertia after a release and a
// script handler for reaching the map's right end.
#pragma once

#include "TQHandlerSlot.h"
#include "TQNode.h"

namespace TQEngine {

class TQDiffSpeedMap : public TQNode {
public:
    // A new map after its init, autoreleased; null when init fails (the name is spelled so).
    static TQDiffSpeedMap* diffSeepMap();
    TQDiffSpeedMap() = default;
    TQDiffSpeedMap(const TQDiffSpeedMap&) = delete;
    TQDiffSpeedMap& operator=(const TQDiffSpeedMap&) = delete;

    // Front layer's movement per unit of the middle layer's (1.5 at first).
    virtual float getSpeedF() const { return m_speedF; }
    virtual void setSpeedF(float speed) { m_speedF = speed; }
    // Back layer's movement per unit of the middle layer's (0.5 at first).
    virtual float getSpeedB() const { return m_speedB; }
    virtual void setSpeedB(float speed) { m_speedB = speed; }
    // The map's width in node units.
    virtual float getMaxWidth() const { return m_maxWidth; }
    virtual void setMaxWidth(float width) { m_maxWidth = width; }

    // The node's init, touches on, and the three layers: back (tag 3), middle (2), front (1), drawn in that order.
    bool init() override;
    void addFNode(TQNode* node);
    void addMNode(TQNode* node);
    void addBNode(TQNode* node);
    TQNode* getMidNode() const { return m_middleLayer; }

    // Moves the map by dx screen units (positive towards its start), held between its start and its right end;
    // reaching the end calls the map-end handler with (tag), at every move that reaches it.
    void setOffset(float dx);
    // The map's right end lies inside the window.
    bool getIsMapEnd() const;
    void luaSetOnMapEnd(int handler) { m_mapEndHandler.set(handler); }
    // The middle layer's x in screen units: 0 at the start, negative further right.
    float getOffset() const { return m_offset; }

    // The per-frame inertia step after a release (the frame time is not used).
    void inertiaStep(float seconds);

    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    float m_speedF = 1.5f;
    float m_speedB = 0.5f;
    float m_maxWidth = 0;
    float m_offset = 0;
    Point m_lastTouchPoint;
    bool m_pressed = false;
    float m_velocity = 0;
    // Children of the map, held by the scene graph.
    TQNode* m_frontLayer = nullptr;
    TQNode* m_middleLayer = nullptr;
    TQNode* m_backLayer = nullptr;
    TQHandlerSlot m_mapEndHandler;
};

} // namespace TQEngine
