// The grid path finder: cheapest costs against a reference written apart from it, the shape of the paths it
// answers, the cells it asks about, and the life of its nodes.
#include "PythonChild.h"
#include "SeededRandomSource.h"
#include "TQAStart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A grid of letters, '.' walkable, row by row; it records every cell it is asked about.
class GridDelegate : public TQAStartDelegate {
public:
    GridDelegate(int width, int height, std::string cells) : width(width), height(height), cells(std::move(cells)) {}
    // The width comes from the first row alone, so rows must not be empty and must all be equally
    // long, or the index in walkable points at the wrong cell.
    explicit GridDelegate(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size()))
    {
        for (const std::string& row : rows)
            cells += row;
    }

    bool isValidOfCell(TQAStart* finder, int x, int y) override
    {
        ++asked[{x, y}];
        // With reenter set, this runs inside a search that is still going on. The inner findPath
        // has to return without asking about a cell, since each question would start another
        // search and recurse without end.
        if (reenter)
            nested = finder->findPath(0, 0, 0, 0);
        return walkable(x, y);
    }
    bool walkable(int x, int y) const
    {
        // The bounds are tested first, so the index stays inside cells. In a grid 4 wide, (4, 0)
        // would otherwise give index 4, which is cell (0, 1).
        return x >= 0 && y >= 0 && x < width && y < height && cells[static_cast<size_t>(y * width + x)] == '.';
    }
    // The finder is given a plain pointer to this grid, so the grid has to live for as long as the
    // finder searches with it. Calling this again also restores the fields a test has changed.
    void attach(TQAStart& finder)
    {
        finder.m_delegate = this;
        finder.m_mapWidth = width;
        finder.m_mapHeight = height;
    }

    int width;
    int height;
    std::string cells;
    std::map<std::pair<int, int>, int> asked;
    bool reenter = false;
    // Starts as a pointer that is not null and is never dereferenced, so a null found here later
    // proves that the inner search was called and answered null.
    TQAStartNode* nested = reinterpret_cast<TQAStartNode*>(1);
};

// The cost of the path from its node back to its end, after checking each link is one step between walkable
// cells that cuts no corner; -1 when a link is not.
int walkedCost(const GridDelegate& grid, const TQAStartNode* node)
{
    // The node passed in must not be null. A path of one cell has no link to check and costs 0.
    int cost = 0;
    for (; node->next; node = node->next) {
        const int dx = node->next->x - node->x;
        const int dy = node->next->y - node->y;
        if (std::abs(dx) > 1 || std::abs(dy) > 1 || (dx == 0 && dy == 0) || !grid.walkable(node->x, node->y) ||
            !grid.walkable(node->next->x, node->next->y))
            return -1;
        // A diagonal step needs both cells beside it free: going from (0, 0) to (1, 1) needs (1,
        // 0) and (0, 1) walkable.
        if (dx != 0 && dy != 0 && (!grid.walkable(node->x + dx, node->y) || !grid.walkable(node->x, node->y + dy)))
            return -1;
        cost += dx != 0 && dy != 0 ? 14 : 10;
    }
    return cost;
}

} // namespace

// One finder serves all 300 searches on 60 maps of changing size, so state left over from an
// earlier map would show up as a wrong answer.
TEST(TQAStart, CostsOnRandomMapsAgreeWithTheReference)
{
    PythonChild reference(QEL_SOURCE_DIR, "platform/core/test/data/reference_path.py", {});
    ASSERT_TRUE(reference.running());
    // The fixed seed repeats the same maps in every run, which the counts at the end rely on.
    SeededRandomSource random(29);
    TQAStart finder;
    int found = 0;
    int missing = 0;
    for (int round = 0; round < 60; ++round) {
        // For random values from 0 up to but not including 1, the sides run from 4 to 31 cells.
        const int width = 4 + static_cast<int>(random.nextUnit() * 28);
        const int height = 4 + static_cast<int>(random.nextUnit() * 28);
        const float blocked = 0.1f + 0.3f * random.nextUnit();
        std::string cells;
        for (int i = 0; i < width * height; ++i)
            cells += random.nextUnit() < blocked ? '#' : '.';
        GridDelegate grid(width, height, cells);
        grid.attach(finder);
        for (int pair = 0; pair < 5; ++pair) {
            const int x1 = static_cast<int>(random.nextUnit() * width);
            const int y1 = static_cast<int>(random.nextUnit() * height);
            const int x2 = static_cast<int>(random.nextUnit() * width);
            const int y2 = static_cast<int>(random.nextUnit() * height);
            SCOPED_TRACE(testing::Message() << width << "x" << height << " " << cells << " from (" << x1 << ", " << y1
                                            << ") to (" << x2 << ", " << y2 << ")");
            // The request is one line of words parted by spaces. The cells fit into a single word
            // because they hold only '#' and '.'.
            reference.command("path " + std::to_string(width) + " " + std::to_string(height) + " " + cells + " " +
                              std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                              std::to_string(y2));
            const std::string expected = reference.nextLine();
            ASSERT_FALSE(expected.empty()) << "the reference answered";
            TQAStartNode* path = finder.findPath(x1, y1, x2, y2);
            if (expected == "none") {
                EXPECT_EQ(path, nullptr);
                ++missing;
                continue;
            }
            ASSERT_NE(path, nullptr);
            ++found;
            EXPECT_EQ(path->x, x2);
            EXPECT_EQ(path->y, y2);
            const TQAStartNode* end = path;
            // The links run from the goal back to the start, so the last node has to be the start
            // cell.
            while (end->next)
                end = end->next;
            EXPECT_EQ(end->x, x1);
            EXPECT_EQ(end->y, y1);
            // Only the costs are compared, as several paths can be equally cheap. A broken link
            // gives "-1", which is no real cost.
            EXPECT_EQ(std::to_string(walkedCost(grid, path)), expected);
        }
    }
    // The seed gives both kinds.
    EXPECT_GT(found, 100);
    EXPECT_GT(missing, 10);
}

TEST(TQAStart, AnswersNullWhereNoPathCanBeFound)
{
    GridDelegate grid({
        ".#..",
        ".#..",
        "##..",
        "....",
    });
    TQAStart finder;
    const struct {
        const char* what;
        int x1, y1, x2, y2;
    } cases[] = {
        {"walled in", 0, 0, 3, 3},
        {"the start is blocked", 1, 0, 3, 3},
        {"the goal is blocked", 3, 3, 1, 1},
        {"the start is outside the grid", -1, 3, 3, 3},
        {"the goal is outside the grid", 3, 3, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        grid.attach(finder);
        grid.asked.clear();
        EXPECT_EQ(finder.findPath(c.x1, c.y1, c.x2, c.y2), nullptr);
        for (const auto& cell : grid.asked) {
            EXPECT_TRUE(cell.first.first >= 0 && cell.first.first < 4 && cell.first.second >= 0 &&
                        cell.first.second < 4)
                << "asked about (" << cell.first.first << ", " << cell.first.second << ")";
            EXPECT_EQ(cell.second, 1) << "asked once about (" << cell.first.first << ", " << cell.first.second << ")";
        }
    }
    grid.attach(finder);
    // Both ends of this search are walkable and joined, so only the missing delegate can explain
    // the null. The next attach puts it back before the width is set to 0.
    finder.m_delegate = nullptr;
    EXPECT_EQ(finder.findPath(2, 0, 3, 3), nullptr) << "without a delegate";
    grid.attach(finder);
    finder.m_mapWidth = 0;
    EXPECT_EQ(finder.findPath(2, 0, 3, 3), nullptr) << "without a grid";
}

TEST(TQAStart, AWalledInSearchEndsAfterTryingEveryReachableCell)
{
    // An open field the goal is walled off from: the search tries each reachable cell once and gives up.
    std::vector<std::string> rows(40, std::string(40, '.'));
    // Cells (38, 39) and (39, 39) are open but shut in by four blocked ones. Those are the 6 cells
    // taken off below: 1600 - 6 = 1594.
    rows[38] = std::string(37, '.') + "###";
    rows[39] = std::string(37, '.') + "#..";
    GridDelegate grid(rows);
    TQAStart finder;
    grid.attach(finder);
    EXPECT_EQ(finder.findPath(0, 0, 39, 39), nullptr);
    EXPECT_EQ(finder.getExpandedCount(), 40u * 40u - 6u);
    EXPECT_NE(finder.findPath(0, 0, 36, 39), nullptr);
    EXPECT_LT(finder.getExpandedCount(), 200u) << "the estimate leads straight to a reachable goal";
}

TEST(TQAStart, APathStaysValidThroughAFailedSearchUntilTheNextFoundOneOrClearNodes)
{
    GridDelegate grid({
        "......",
        "......",
        "....#.",
        "....#.",
    });
    TQAStart finder;
    grid.attach(finder);
    TQAStartNode* first = finder.findPath(0, 0, 5, 0);
    ASSERT_NE(first, nullptr);
    const int cost = walkedCost(grid, first);
    EXPECT_EQ(cost, 50);
    EXPECT_EQ(finder.findPath(0, 0, 4, 3), nullptr) << "a blocked goal";
    EXPECT_EQ(walkedCost(grid, first), cost) << "the first path is whole (and ASan sees no freed node)";
    EXPECT_EQ(first->x, 5);

    // A search that finds a path ends the life of the earlier one, so first is not read after this
    // line.
    TQAStartNode* second = finder.findPath(5, 3, 0, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x, 0);
    EXPECT_EQ(second->y, 3);
    // Up beside the wall, round its top without cutting its corner, then down to the left.
    EXPECT_EQ(walkedCost(grid, second), 10 * 4 + 14 * 2 + 10);

    TQAStartNode* same = finder.findPath(2, 2, 2, 2);
    ASSERT_NE(same, nullptr) << "a path of one cell";
    EXPECT_EQ(same->next, nullptr);
    finder.clearNodes();
    EXPECT_NE(finder.findPath(0, 0, 1, 1), nullptr) << "the finder works on after clearNodes";
}

TEST(TQAStart, ASearchFromInsideTheDelegateIsRefused)
{
    GridDelegate grid({"...", "..."});
    TQAStart finder;
    grid.attach(finder);
    grid.reenter = true;
    // The outer search still has to finish with a path, although each of its questions tried to
    // start another search on the same finder.
    EXPECT_NE(finder.findPath(0, 0, 2, 1), nullptr);
    EXPECT_EQ(grid.nested, nullptr);
}
