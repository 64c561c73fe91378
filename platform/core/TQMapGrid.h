// The walkable and blocked cells of a map, read from our readable map file:
//
//     cell 32 24        the size of one cell in map units (points), whole numbers
//     cells 6 4         the map's size in cells: columns, rows
//     scene 192 96      the scene's size in points
//     ......            one line per row of cells, the first row first (map y grows downwards):
//     .##...            '.' a cell a character may enter, '#' a blocked one
//     ......
//     ...#..
//
// Lines end with "\n" or "\r\n"; the last line end may be left out. Nothing else may stand in the file.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class TQMapGrid {
public:
    // Bounds of the numbers a file may give.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxCells = 1 << 20;
    static constexpr int kMaxUnits = 65535;

    // An empty grid: no cells, so every cell is blocked.
    TQMapGrid() = default;

    // Reads the text into *out; a text not of the form above leaves *out alone, answers false and says why,
    // naming the line ("line 3: ..."), in *error.
    static bool parse(const std::string& text, TQMapGrid* out, std::string* error);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const Size& cellSize() const { return m_cellSize; }
    const Size& sceneSize() const { return m_sceneSize; }
    // True for a blocked cell and for every cell outside the map.
    bool isBlocked(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_columns || y >= m_rows)
            return true;
        return m_blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_columns) +
                         static_cast<std::size_t>(x)] != 0;
    }

private:
    int m_columns = 0;
    int m_rows = 0;
    Size m_cellSize;
    Size m_sceneSize;
    std::vector<std::uint8_t> m_blocked;
};
