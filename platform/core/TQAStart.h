// The grid path finder: the cheapest path between two cells over the eight neighbours of each cell, a straight
// step costing 10 and a diagonal one 14, through the cells the delegate accepts.
//
// A diagonal step is taken only when both cells beside it are accepted too, so a path never cuts the corner of
// a blocked cell. The search covers the cells [0, m_mapWidth) × [0, m_mapHeight), never asks about a cell
// outside them and never enters a cell the delegate refuses; it ends when it reaches the goal or has no cell
// left to try.
#pragma once

#include "TQAStartDelegate.h"

#include <cstdint>
#include <vector>

// One cell of a found path; `next` leads one cell on toward the search's start, null at the start itself.
struct TQAStartNode {
    int x = 0;
    int y = 0;
    TQAStartNode* next = nullptr;
};

class TQAStart {
public:
    // A larger grid is not searched.
    static constexpr long kMaxCells = 1L << 22;

    // Asked about each cell once per search; not owned.
    TQAStartDelegate* m_delegate = nullptr;
    int m_mapWidth = 0;
    int m_mapHeight = 0;

    TQAStart() = default;
    TQAStart(const TQAStart&) = delete;
    TQAStart& operator=(const TQAStart&) = delete;

    // The node of (x2, y2), whose links lead cell by cell to (x1, y1); null when either cell is outside the grid
    // or refused, when no path joins them, without a delegate, or when called from inside the delegate. The
    // nodes stay valid until the next search that finds a path, or clearNodes; a search that finds none leaves
    // the last path as it was.
    TQAStartNode* findPath(int x1, int y1, int x2, int y2);
    // Frees the nodes of the paths found.
    void clearNodes();

    // The cells the last search took from its open list, the goal included.
    unsigned int getExpandedCount() const { return m_expanded; }

private:
    struct Cell {
        std::uint32_t stamp = 0;
        int cost = 0;
        int from = -1;
        // 0 not asked yet, 1 accepted, 2 refused.
        std::uint8_t walk = 0;
        bool closed = false;
    };
    struct Open {
        int estimate;
        int cost;
        int cell;
    };

    Cell& touch(int cell);
    bool accepted(int x, int y);
    TQAStartNode* search(int x1, int y1, int x2, int y2);
    TQAStartNode* keepPath(int goal);

    std::vector<Cell> m_cells;
    std::vector<Open> m_open;
    std::uint32_t m_stamp = 0;
    // The path handed out, and the room the next one is built in.
    std::vector<TQAStartNode> m_path;
    std::vector<TQAStartNode> m_spare;
    unsigned int m_expanded = 0;
    bool m_searching = false;
};
