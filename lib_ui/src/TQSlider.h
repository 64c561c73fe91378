// The position indicator of a scroll box: a start cap, a stretched body and an end cap along one axis, 2.5
// points thick, whose length can follow an animated move of its box.
#pragma once

#include "SliderType.h"
#include "TQNode.h"

class TQTile;

namespace TQEngine {

class TQSlider : public TQNode {
public:
    static TQRuntimeClass classTQSlider;

    TQSlider() = default;
    ~TQSlider() override;
    TQSlider(const TQSlider&) = delete;
    TQSlider& operator=(const TQSlider&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQSlider; }
    // The node's init, then the three tiles with the axis's pictures; false when the init fails or a picture is
    // missing (the tiles made before stay, the later ones have no texture).
    bool initWithType(SliderType type);
    SliderType getType() const { return m_type; }
    // The length along the axis, at most the window's extent on that axis and at least 2 points.
    void setSize(float length);
    // The length along the axis, in points.
    float getLength() const;

    // Placing supersedes a running move and resize; animating runs a 0.3 s move to the place and resizes over
    // the same time.
    void placeAt(const Point& position, float length);
    void animateTo(const Point& position, float length);

    // One step of the animated resize.
    void update(float seconds) override;
    // The tiles follow the node's size in pixels.
    void setContentSize(const Size& size) override;
    void draw() override;

private:
    void releaseTiles();

    TQTile* m_startTile = nullptr;
    TQTile* m_middleTile = nullptr;
    TQTile* m_endTile = nullptr;
    SliderType m_type = SliderTypeVertical;
    float m_lengthChange = 0;
    float m_timeLeft = 0;
};

} // namespace TQEngine
