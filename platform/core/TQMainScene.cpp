// The map scene.
#include "TQMainScene.h"

#include "EngineLog.h"
#include "FileUtils.h"
#include "TQSceneElement.h"

#include <algorithm>

// Holds a parsed map grid and the scene's elements, and draws the visible elements in ascending
// sort key. m_elements records membership, while m_order holds the drawing order with arrival
// numbers. Adding retains, links and starts an element; removal ends in letGo, which cleans it up,
// unlinks it and releases it. While m_drawing is set, removal only empties entries of m_order, so
// the indices of the running walk stay valid.
TQMainScene* TQMainScene::scene()
{
    auto* made = new TQMainScene();
    made->autorelease();
    return made;
}

TQMainScene* TQMainScene::sceneWithMapFile(const char* name)
{
    TQMainScene* made = scene();
    // The scene is already autoreleased, so a refused map needs no release here.
    return made->loadMapFile(name) ? made : nullptr;
}

TQMainScene::~TQMainScene() { removeAllElements(); }

bool TQMainScene::loadMapFile(const char* name)
{
    std::vector<unsigned char> bytes;
    if (!name || !FileUtils::sharedFileUtils()->readFileData(name, &bytes)) {
        EngineLog::log("TQMainScene: no map file %s", name ? name : "(null)");
        return false;
    }
    return loadMapText(std::string(bytes.begin(), bytes.end()), name);
}

bool TQMainScene::loadMapText(const std::string& text, const std::string& name)
{
    std::string error;
    if (!TQMapGrid::parse(text, &m_grid, &error)) {
        EngineLog::log("TQMainScene: the map %s is refused, %s", name.c_str(), error.c_str());
        return false;
    }
    setContentSize(m_grid.sceneSize());
    return true;
}

bool TQMainScene::addElement(TQSceneElement* element)
{
    // An element belongs to one scene at a time; a second add is refused before anything is
    // retained.
    if (!element || element->getMainScene() ||
        std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end())
        return false;
    element->retain();
    m_elements.push_back(element);
    m_order.push_back({element, m_arrivals++});
    // Linked before startup, so startup code already finds its scene; an element started earlier
    // is not started again.
    element->setMainScene(this);
    if (!element->isStarted())
        element->startup();
    return true;
}

void TQMainScene::removeElement(TQSceneElement* element)
{
    auto at = std::find(m_elements.begin(), m_elements.end(), element);
    if (at == m_elements.end())
        return;
    // Both lists drop the element before letGo runs its cleanup, so cleanup code that calls back
    // to remove it finds nothing to do.
    m_elements.erase(at);
    auto drawn = std::find_if(m_order.begin(), m_order.end(), [&](const Drawn& d) { return d.element == element; });
    if (m_drawing)
        drawn->element = nullptr;
    else
        m_order.erase(drawn);
    letGo(element);
}

void TQMainScene::removeAllElements()
{
    std::vector<TQSceneElement*> elements;
    // The list is emptied before any cleanup runs, so cleanup code that adds or removes elements
    // cannot disturb the loop below.
    elements.swap(m_elements);
    if (m_drawing)
        for (Drawn& drawn : m_order)
            drawn.element = nullptr;
    else
        m_order.clear();
    for (TQSceneElement* element : elements)
        letGo(element);
}

void TQMainScene::letGo(TQSceneElement* element)
{
    element->cleanup();
    element->setMainScene(nullptr);
    // Gives back the retain of addElement. It may be the last one, so the element must not be
    // touched afterwards.
    element->release();
}

void TQMainScene::draw()
{
    // A draw called from within an element's draw returns at once, since sorting would reorder the
    // entries being walked and read the emptied ones.
    if (m_drawing)
        return;
    // Insertion sort: stable, allocation-free, and linear for an order that moved little since the last frame.
    for (std::size_t i = 1; i < m_order.size(); ++i) {
        const Drawn moving = m_order[i];
        const int key = moving.element->getSortKey();
        std::size_t j = i;
        for (; j > 0; --j) {
            const Drawn& before = m_order[j - 1];
            const int beforeKey = before.element->getSortKey();
            // Arrival settles equal keys: keys 5, 3, 5 with arrivals 0, 1, 2 are drawn in the
            // order of arrivals 1, 0, 2.
            if (beforeKey < key || (beforeKey == key && before.arrival < moving.arrival))
                break;
            m_order[j] = before;
        }
        m_order[j] = moving;
    }
    // An element's draw may add or remove elements, itself included: removed ones leave an empty entry until
    // the walk ends, added ones are drawn from the next frame, and each element is held through its draw.
    m_drawing = true;
    const std::size_t count = m_order.size();
    // Walked by index, because an element added meanwhile can move the vector's storage and would
    // break an iterator.
    for (std::size_t i = 0; i < count; ++i) {
        TQSceneElement* element = m_order[i].element;
        if (!element || !element->getIsVisibled())
            continue;
        element->retain();
        element->draw();
        element->release();
    }
    m_drawing = false;
    m_order.erase(std::remove_if(m_order.begin(), m_order.end(), [](const Drawn& d) { return !d.element; }),
                  m_order.end());
}
