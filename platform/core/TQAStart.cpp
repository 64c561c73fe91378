// The grid path finder (A* with the octile distance as its estimate).
#include "TQAStart.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr int kStraight = 10;
constexpr int kDiagonal = 14;

// The octile distance in step costs: never more than the cheapest path, so the first path reached is cheapest.
int estimate(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    return kStraight * std::max(dx, dy) + (kDiagonal - kStraight) * std::min(dx, dy);
}
} // namespace

TQAStartNode* TQAStart::findPath(int x1, int y1, int x2, int y2)
{
    if (m_searching || !m_delegate)
        return nullptr;
    m_searching = true;
    TQAStartNode* found = search(x1, y1, x2, y2);
    m_searching = false;
    return found;
}

void TQAStart::clearNodes()
{
    m_path.clear();
    m_spare.clear();
}

TQAStart::Cell& TQAStart::touch(int cell)
{
    Cell& c = m_cells[static_cast<std::size_t>(cell)];
    if (c.stamp != m_stamp)
        c = Cell{m_stamp, 0, -1, 0, false};
    return c;
}

bool TQAStart::accepted(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_mapWidth || y >= m_mapHeight)
        return false;
    Cell& c = touch(y * m_mapWidth + x);
    if (c.walk == 0)
        c.walk = m_delegate->isValidOfCell(this, x, y) ? 1 : 2;
    return c.walk == 1;
}

TQAStartNode* TQAStart::search(int x1, int y1, int x2, int y2)
{
    m_expanded = 0;
    if (m_mapWidth <= 0 || m_mapHeight <= 0 || static_cast<long>(m_mapWidth) * m_mapHeight > kMaxCells)
        return nullptr;
    const std::size_t cells = static_cast<std::size_t>(m_mapWidth) * static_cast<std::size_t>(m_mapHeight);
    if (m_cells.size() < cells)
        m_cells.resize(cells);
    if (++m_stamp == 0) {
        // Once in four billion searches the stamps wrap: forget them all.
        std::fill(m_cells.begin(), m_cells.end(), Cell());
        m_stamp = 1;
    }
    if (!accepted(x1, y1) || !accepted(x2, y2))
        return nullptr;
    const int goal = y2 * m_mapWidth + x2;
    const int start = y1 * m_mapWidth + x1;
    // The open list's order: the least estimate on top, and among equal ones the longest way come, which reaches
    // the goal with fewer cells tried.
    const auto later = [](const Open& a, const Open& b) {
        return a.estimate > b.estimate || (a.estimate == b.estimate && a.cost < b.cost);
    };
    m_open.clear();
    m_open.push_back({estimate(x1, y1, x2, y2), 0, start});
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), later);
        const Open top = m_open.back();
        m_open.pop_back();
        Cell& here = touch(top.cell);
        if (here.closed || top.cost > here.cost)
            continue;
        here.closed = true;
        ++m_expanded;
        if (top.cell == goal)
            return keepPath(goal);
        const int x = top.cell % m_mapWidth;
        const int y = top.cell / m_mapWidth;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || !accepted(x + dx, y + dy))
                    continue;
                if (dx != 0 && dy != 0 && (!accepted(x + dx, y) || !accepted(x, y + dy)))
                    continue;
                const int next = top.cell + dy * m_mapWidth + dx;
                const int cost = top.cost + (dx != 0 && dy != 0 ? kDiagonal : kStraight);
                Cell& there = touch(next);
                if (there.closed || (there.from >= 0 && there.cost <= cost) || next == start)
                    continue;
                there.cost = cost;
                there.from = top.cell;
                m_open.push_back({cost + estimate(x + dx, y + dy, x2, y2), cost, next});
                std::push_heap(m_open.begin(), m_open.end(), later);
            }
        }
    }
    return nullptr;
}

TQAStartNode* TQAStart::keepPath(int goal)
{
    std::size_t length = 1;
    for (int cell = goal; m_cells[static_cast<std::size_t>(cell)].from >= 0; cell = m_cells[static_cast<std::size_t>(cell)].from)
        ++length;
    // Built in the spare room, so the path handed out before stays whole until this one replaces it.
    m_spare.clear();
    m_spare.resize(length);
    int cell = goal;
    for (std::size_t i = 0; i < length; ++i) {
        m_spare[i].x = cell % m_mapWidth;
        m_spare[i].y = cell / m_mapWidth;
        m_spare[i].next = i + 1 < length ? &m_spare[i + 1] : nullptr;
        cell = m_cells[static_cast<std::size_t>(cell)].from;
    }
    m_path.swap(m_spare);
    return &m_path[0];
}
