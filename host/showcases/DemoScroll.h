// A showcase of the scrolling demo: a parallax map behind the scene, a scroll box of buttons with its slider, and a page
// box with its page hint, each scrolled once by code as the demo starts.
#pragma once

#include "EngineObject.h"

#include <string>

class SceneNode;
class Scene;

namespace TQEngine {
class TQDiffSpeedMap;
class TQPageScrollBox;
class TQScrollBox;
} // namespace TQEngine

class DemoScroll : public EngineObject {
public:
    // Adds the three to the scene; null when the scroll art is missing from the resources. The nodes belong to
    // the scene, which must outlive the demo.
    static DemoScroll* create(Scene* scene);

    // One line on where the three stand: the box's offset, the page shown and the map's offset.
    std::string summary() const;

    // A button of the scroll box was clicked.
    void onItemClicked(SceneNode* button);

private:
    DemoScroll() = default;
    bool init(Scene* scene);
    bool addMap(Scene* scene);
    bool addList(Scene* scene);
    bool addPages(Scene* scene);

    TQEngine::TQDiffSpeedMap* m_map = nullptr;
    TQEngine::TQScrollBox* m_list = nullptr;
    TQEngine::TQPageScrollBox* m_pages = nullptr;
};
