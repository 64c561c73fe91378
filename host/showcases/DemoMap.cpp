// The map demo.
#include "DemoMap.h"

#include "Autoreleased.h"
#include "DemoLayout.h"
#include "SaturatingCast.h"
#include "TQDraw.h"
#include "TQMainScene.h"
#include "TQRole.h"

#include <algorithm>
#include <cstdio>

using namespace TQEngine;

namespace {
// Loads a map, puts a two-layer walker on it and sends it off, after which the engine does the
// moving. The map must come first, because the walker's start and goal and this node's size are
// all computed from its cell and scene sizes. Both objects are retained for draw(), which paints
// the cells from the pass mask, and for summary(), which reads the walker's current state.
const char* const kMapFile = "common/map/demo.txt";
// The walker's group: animation 1 its body, 2 its cap.
constexpr int kWalker = 60001;
} // namespace

DemoMap* DemoMap::create()
{
    auto* map = new DemoMap();
    if (!map->init()) {
        // Drops the reference that came with new; the destructor then gives back whatever init had
        // retained before it failed.
        map->release();
        return nullptr;
    }
    return autoreleased(map);
}

DemoMap::~DemoMap()
{
    engineSafeRelease(m_walker);
    engineSafeRelease(m_map);
}

bool DemoMap::init()
{
    m_map = TQMainScene::sceneWithMapFile(kMapFile);
    if (!m_map)
        return false;
    m_map->retain();
    m_walker = TQRole::role();
    m_walker->retain();
    m_walker->setDisplayUseAnimationGroup(true);
    m_walker->setAnimationForDisplay(1, kWalker, 1, EnumFrameAnchorFoot);
    m_walker->setAnimationForDisplay(2, kWalker, 2, EnumFrameAnchorFoot);
    // Both layers must have loaded, or the walker would be missing its body or its cap.
    if (m_walker->aniGroupLayerCount() != 2)
        return false;
    m_walker->setDisplayFps(8);
    // A slow stride, so the walk is still on its way round the wall when the demo ends.
    m_walker->setMoveInterval(2);
    const Size cell = m_map->getCellSize();
    // The middle of the first cell in the second row from the bottom: with cells of 40 points,
    // (20, 60). The goal below is in the same row, half a cell short of the far edge.
    m_walker->setPosition(Point(cell.width * 0.5f, cell.height * 1.5f));
    m_map->addElement(m_walker);
    m_walker->moveToPosition(Point(m_map->getSceneSize().width - cell.width * 0.5f, cell.height * 1.5f));
    setContentSize(m_map->getSceneSize());
    setPosition(demoPlace(500, 577));
    // The map keeps to its place in a smaller window.
    const Point stretch = demoPlace(1, 1);
    // Taking the smaller factor keeps the cells' shape: a 1334x375 window gives 1 and 0.5, so the
    // map shows at half size.
    setScale(std::min(stretch.x, stretch.y));
    addChild(m_map);
    return true;
}

void DemoMap::draw()
{
    const Size cell = m_map->getCellSize();
    const Size map = m_map->getMapSize();
    const float height = m_map->getSceneSize().height;
    const int rows = saturatingCast<int>(map.height);
    const int columns = saturatingCast<int>(map.width);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // Map rows count down from the top edge.
            const Rect tile(x * cell.width + 1, height - (y + 1) * cell.height + 1, cell.width - 2, cell.height - 2);
            // The one-point inset leaves a two-point gap between tiles. In a scene 200 high with
            // cells of 40, row 0 spans 161 to 199.
            TQDraw::drawRecttangle(tile, m_map->isPassMaskCell(x, y) ? Color4B(110, 110, 120, 255)
                                                                      : Color4B(50, 90, 60, 255));
        }
}

std::string DemoMap::summary() const
{
    const Point at = m_walker->getPosition();
    const Point cell = m_walker->cellOfPos(at);
    char line[160];
    std::snprintf(line, sizeof line, "walker at (%g, %g) in cell (%d, %d), %s; its layers on frame %u of %u",
                  static_cast<double>(at.x), static_cast<double>(at.y), saturatingCast<int>(cell.x),
                  saturatingCast<int>(cell.y), m_walker->isMoving() ? "walking" : "arrived",
                  m_walker->getCurrentFrameIndex(), m_walker->getFramesCount());
    return line;
}
