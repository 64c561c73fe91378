// A node that can receive touches: a touch switch that registers the layer with the TouchDispatcher while it
// runs. A new layer is 0x0 with its anchor in the middle, placed by its origin.
#pragma once

#include "SceneNode.h"
#include "TouchDelegate.h"

class Layer : public SceneNode, public TouchDelegate {
public:
    Layer();
    static Layer* node();

    virtual bool getIsTouchEnabled() const { return m_touchEnabled; }
    // Registers (while running) or unregisters the layer; the same value twice does nothing.
    virtual void setIsTouchEnabled(bool enabled);
    // How the layer registers: a standard delegate at priority 0 unless a subclass chooses otherwise.
    virtual void registerWithTouchDispatcher();
    // No device here delivers accelerations: only the switch is kept.
    bool getIsAccelerometerEnabled() const { return m_accelerometerEnabled; }
    void setIsAccelerometerEnabled(bool enabled) { m_accelerometerEnabled = enabled; }

    void onEnter() override;
    void onExit() override;

    EngineObject* touchDelegateOwner() override { return this; }

private:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
};
