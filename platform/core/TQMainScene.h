// A map scene: a grid of walkable and blocked cells read from a map file (TQMapGrid.h gives the form), and the
// scene elements standing on it, drawn in the order of their sort keys.
//
// The scene is a node of the scene graph as large as its scene size; map units are its points, x to the right
// and y downwards from its top edge, so an element at map y stands H − y above the scene's origin.
#pragma once

#include "SceneNode.h"
#include "TQMapGrid.h"

#include <string>
#include <vector>

class TQSceneElement;

class TQMainScene : public SceneNode {
public:
    // Autoreleased, without a map (no cells: every cell is blocked).
    static TQMainScene* scene();
    // The same with the map file read; null when it is missing or refused.
    static TQMainScene* sceneWithMapFile(const char* name);

    TQMainScene() = default;
    TQMainScene(const TQMainScene&) = delete;
    TQMainScene& operator=(const TQMainScene&) = delete;
    // Lets go of every element (cleaned up, out of the scene).
    ~TQMainScene() override;

    // Reads the map file (a resource name) or a map text; a missing file or a text not of the form is refused
    // with a log line naming it (and the line at fault), and the map held stays. The scene takes the scene
    // size as its content size.
    bool loadMapFile(const char* name);
    bool loadMapText(const std::string& text, const std::string& name);

    // The scene's size in points, one cell's size in map units, the map's size in cells.
    Size getSceneSize() const { return m_grid.sceneSize(); }
    Size getCellSize() const { return m_grid.cellSize(); }
    Size getMapSize() const { return Size(static_cast<float>(m_grid.columns()), static_cast<float>(m_grid.rows())); }
    // True for a cell a character may not enter, and for every cell outside the map.
    bool isPassMaskCell(int x, int y) const { return m_grid.isBlocked(x, y); }
    const TQMapGrid& getGrid() const { return m_grid; }

    // Takes the element (retained): it gets this scene as its main scene and is started unless it is. An
    // element held already, or one of another scene, is refused.
    bool addElement(TQSceneElement* element);
    // Cleans the element up, clears its main scene and lets go of it; one not held is ignored.
    void removeElement(TQSceneElement* element);
    void removeAllElements();
    unsigned int getElementCount() const { return static_cast<unsigned int>(m_elements.size()); }
    // The elements in the order they were added.
    const std::vector<TQSceneElement*>& getElements() const { return m_elements; }

    // The visible elements, lowest sort key first; equal keys in the order they were added.
    void draw() override;

private:
    struct Drawn {
        TQSceneElement* element;
        unsigned long long arrival;
    };
    void letGo(TQSceneElement* element);

    TQMapGrid m_grid;
    std::vector<TQSceneElement*> m_elements;
    // The drawing order, kept from frame to frame so that sorting an order that barely changed is cheap.
    std::vector<Drawn> m_order;
    unsigned long long m_arrivals = 0;
    bool m_drawing = false;
};
