// Fuzz target: a map file, read into a map scene and searched by the grid path finder from its first walkable
// cell to every corner's nearest walkable cell; each path found must walk one step at a time over walkable
// cells without cutting a corner.
#include "FuzzQuietLog.h"
#include "TQAStart.h"
#include "TQMainScene.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
constexpr std::size_t kMaxInput = 1 << 16;

class SceneCells : public TQAStartDelegate {
public:
    explicit SceneCells(const TQMainScene& scene) : m_scene(scene) {}
    bool isValidOfCell(TQAStart*, int x, int y) override
    {
        // The finder stays on the grid.
        if (x < 0 || y < 0 || x >= m_scene.getGrid().columns() || y >= m_scene.getGrid().rows())
            std::abort();
        return !m_scene.isPassMaskCell(x, y);
    }

private:
    const TQMainScene& m_scene;
};

void checkPath(const TQMainScene& scene, const TQAStartNode* node, int x1, int y1, int x2, int y2)
{
    if (node->x != x2 || node->y != y2)
        std::abort();
    for (; node->next; node = node->next) {
        const int dx = node->next->x - node->x;
        const int dy = node->next->y - node->y;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0) || scene.isPassMaskCell(node->x, node->y))
            std::abort();
        if (dx != 0 && dy != 0 && (scene.isPassMaskCell(node->x + dx, node->y) || scene.isPassMaskCell(node->x, node->y + dy)))
            std::abort();
    }
    if (node->x != x1 || node->y != y1 || scene.isPassMaskCell(node->x, node->y))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    if (size > kMaxInput)
        return 0;
    TQMainScene scene;
    if (!scene.loadMapText(std::string(reinterpret_cast<const char*>(data), size), "fuzz"))
        return 0;
    const TQMapGrid& grid = scene.getGrid();
    if (grid.columns() < 1 || grid.rows() < 1 || static_cast<long>(grid.columns()) * grid.rows() > TQMapGrid::kMaxCells)
        std::abort();
    int firstX = -1;
    int firstY = -1;
    for (int i = 0; i < grid.columns() * grid.rows() && firstX < 0; ++i)
        if (!scene.isPassMaskCell(i % grid.columns(), i / grid.columns())) {
            firstX = i % grid.columns();
            firstY = i / grid.columns();
        }
    if (firstX < 0)
        return 0;
    SceneCells cells(scene);
    TQAStart finder;
    finder.m_delegate = &cells;
    finder.m_mapWidth = grid.columns();
    finder.m_mapHeight = grid.rows();
    const int corners[4][2] = {{0, 0}, {grid.columns() - 1, 0}, {0, grid.rows() - 1}, {grid.columns() - 1, grid.rows() - 1}};
    for (const auto& corner : corners) {
        if (const TQAStartNode* path = finder.findPath(firstX, firstY, corner[0], corner[1]))
            checkPath(scene, path, firstX, firstY, corner[0], corner[1]);
    }
    return 0;
}
