// A showcase of the map: a small map scene of walkable and blocked cells, drawn as tiles, and a map character of two
// layers (a body and its cap) that walks round the blocked cells to the far end.
#pragma once

#include "SceneNode.h"

#include <string>

class TQMainScene;

namespace TQEngine {
class TQRole;
}

class DemoMap : public SceneNode {
public:
    // Null when the map file or the walker's animations cannot be found in the resource roots.
    static DemoMap* create();
    ~DemoMap() override;

    // The cells, under the map scene that draws the walker.
    void draw() override;

    // One line on where the walker stands, whether it has arrived and the frame its layers show.
    std::string summary() const;

private:
    DemoMap() = default;
    bool init();

    TQMainScene* m_map = nullptr;
    TQEngine::TQRole* m_walker = nullptr;
};
