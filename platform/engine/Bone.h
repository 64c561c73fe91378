// One bone of an armature: a node at its rest place that a movement moves and turns, showing one of its sprite
// displays (or none).
#pragma once

#include "SceneNode.h"

#include <string>
#include <vector>

class Sprite;
class SpriteFrame;

class Bone : public SceneNode {
public:
    // Autoreleased.
    static Bone* create(const std::string& name);
    ~Bone() override;

    const std::string& getName() const { return m_name; }

    // A sprite display of the picture, a frame of the armature runtime's sheets or else a picture file, at the
    // index: an existing display there is replaced, an index past the end (or negative) appends. False, with a
    // log line, when neither gives a picture.
    bool addDisplay(const std::string& image, int index);
    // Shows the display of the index; -1, or an index without a display, shows none.
    void changeDisplayByIndex(int index);
    int getDisplayIndex() const { return m_current; }
    int getDisplayCount() const { return static_cast<int>(m_displays.size()); }
    // The sprite shown, or null.
    Sprite* getDisplay() const;

    // The place a movement moves the bone from, in the armature's points.
    void setRestPosition(const Point& rest);
    // Offsets from the rest place and a rotation (degrees, clockwise).
    void setPose(const Point& offset, float rotation);

    // The displays take the colour.
    void setColor(const Color3B& color) override;

private:
    explicit Bone(std::string name) : m_name(std::move(name)) {}

    struct Display {
        Sprite* sprite = nullptr;     // held
        SpriteFrame* frame = nullptr; // held, so the sheet it came from counts as used; null for a picture file
    };
    static void releaseDisplay(Display& display);

    std::string m_name;
    std::vector<Display> m_displays;
    int m_current = -1;
    Point m_rest;
};
