// The map character's walk: its steps, the cell it settles for when the target is blocked, the step it takes
// toward an aim, the path it follows to the last point, the script's move events and moves that cannot be made.
#include "LuaRoleMoveEvent.h"
#include "RoleFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace TQEngine;

namespace {

// Six by six cells of 24 units.
const std::vector<std::string> kRows = {
    "......",
    "..#...",
    "..#...",
    "..##..",
    "......",
    "......",
};

// Cell (2, 1) has its centre at (24 * 2 + 12, 24 * 1 + 12) = (60, 36).
Point centreOf(int x, int y) { return Point(24 * x + 12.0f, 24 * y + 12.0f); }

// A role in a map scene of the rows, with its move handler, held by the test.
struct Walk {
    // The role gets its tag and handler before it joins the scene. The scene is retained here and
    // released in the destructor, but the role is not: it lives as long as the scene keeps it, so
    // a test that takes it out must retain it first or not touch it again.
    explicit Walk(RoleStage& stage, const std::vector<std::string>& rows = kRows) : stage(stage)
    {
        scene = mapScene(rows);
        scene->retain();
        role = CountingRole::create();
        role->setTag(3);
        handler = stage.script.newHandler();
        role->luaSetSelectorOnMove(handler);
        scene->addElement(role);
    }
    ~Walk() { scene->release(); }
    // The 3 is the tag given to the role in the constructor.
    std::string event(int code) const
    {
        return "callHandlerWithTwoInts(" + std::to_string(handler) + ",3," + std::to_string(code) + ")";
    }
    // These two count the calls that reached the script. The role's own begins and ends fields are
    // separate counts, and some tests check both.
    int begins() const { return stage.script.countCalls(event(LuaRoleMoveBeing)); }
    int ends() const { return stage.script.countCalls(event(LuaRoleMoveEnd)); }
    // Steps frames until the role stops moving, at most the limit.
    void walk(int limit = 600)
    {
        // The limit makes a walk that does not end fail in the test's checks instead of hanging
        // the run.
        for (int i = 0; i < limit && role->isMoving(); ++i)
            stage.director.step();
    }

    RoleStage& stage;
    TQMainScene* scene;
    CountingRole* role;
    int handler;
};

} // namespace

TEST(TQRole, StepsFollowTheContentScale)
{
    // The step is twice the interval divided by the content scale: interval 10 at scale 2 gives
    // 10. The diagonal is the step times the root of one half, cut to a whole number: 12 gives
    // 8.49, so 8. The reported interval is step * scale / 2.
    const struct {
        float contentScale;
        int interval;
        int step;
        int diagonal;
        int reported;
    } cases[] = {
        {1, 0, 12, 8, 6},
        {2, 0, 6, 4, 6},
        {1, 10, 20, 14, 10},
        {2, 10, 10, 7, 10},
        // Far past int: held, never overflowing.
        {1, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() / 2, 759250124, std::numeric_limits<int>::max() / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "content scale " << c.contentScale << ", interval " << c.interval);
        RoleStage stage(c.contentScale);
        TQRole* role = TQRole::role();
        // An interval of 0 in the table means that the role keeps its own default, which is
        // reported as 6.
        if (c.interval != 0)
            role->setMoveInterval(c.interval);
        EXPECT_EQ(role->getStep(), c.step);
        EXPECT_EQ(role->getDiagonalStep(), c.diagonal);
        EXPECT_EQ(role->getMoveInterval(), c.reported);
    }
}

// A blocked target is replaced by trying cells down or up its column as far as the role's row,
// then along that row toward the role. From (5, 3) to (2, 1), the cells (2, 1), (2, 2), (2, 3) and
// (3, 3) are blocked, so the role goes to (4, 3).
TEST(TQRole, ABlockedTargetGivesWayToTheFirstWalkableCellOfTheLWalk)
{
    const struct {
        const char* what;
        Point from;
        Point to;
        bool moves;
        Point target;
    } cases[] = {
        {"down the target's column", centreOf(5, 5), centreOf(2, 1), true, centreOf(2, 4)},
        {"up the target's column", centreOf(0, 0), Point(60, 80), true, centreOf(2, 0)},
        {"then along the role's row toward the role", centreOf(5, 3), centreOf(2, 1), true, centreOf(4, 3)},
        {"a walkable target is kept as it is", centreOf(0, 0), Point(100.5f, 3.25f), true, Point(100.5f, 3.25f)},
        {"in the role's column the role's own cell is never taken", centreOf(2, 4), centreOf(2, 1), false, Point()},
        {"a role on a blocked cell with a blocked target in its column", centreOf(2, 3), centreOf(2, 1), false, Point()},
        {"a role on a blocked cell with its own cell as the target", centreOf(2, 3), centreOf(2, 3), false, Point()},
        // Off the map: the column walk has nothing to try, the row walk starts at the map's edge.
        {"far to the left", centreOf(4, 1), Point(-1e9f, 30), true, centreOf(0, 1)},
        {"far beyond both edges", centreOf(1, 1), Point(1e30f, 1e30f), true, centreOf(5, 1)},
        {"a point that is not a number", centreOf(1, 1), Point(std::numeric_limits<float>::quiet_NaN(), 30), false, Point()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoleStage stage;
        Walk walk(stage);
        walk.role->setPosition(c.from);
        walk.role->moveToPosition(c.to);
        EXPECT_EQ(walk.role->isMoving(), c.moves);
        if (!c.moves) {
            EXPECT_EQ(walk.begins(), 0);
            EXPECT_EQ(walk.role->getPosition(), c.from);
            continue;
        }
        // The replacement is made inside moveToPosition, so the target can be read before any
        // frame has run.
        EXPECT_EQ(walk.role->getTargetPoint(), c.target);
        walk.walk();
        EXPECT_EQ(walk.role->getPosition(), c.target);
    }
}

TEST(TQRole, AStepTakesTheNearestWalkableCandidateTheFirstListedAmongEquals)
{
    const std::vector<std::string> rows = {
        "......",
        ".#....",
        "......",
        "......",
        "......",
        "......",
    };
    // Only cell (1, 1) is blocked, x and y from 24 to 48. In the last case a step of 12 down from
    // (44, 16) ends at (44, 28), inside that cell, and the aim straight below leaves nothing else
    // to try.
    const struct {
        const char* what;
        Point from;
        Point aim;
        Point to;
    } cases[] = {
        // (32, 20) and (20, 32) lie as near (50, 50); the diagonal (28, 28) is in the blocked cell.
        {"horizontal before vertical", Point(20, 20), Point(50, 50), Point(32, 20)},
        // (88, 88) and (92, 80) both lie √200 from (102, 90).
        {"diagonal before horizontal", Point(80, 80), Point(102, 90), Point(88, 88)},
        {"the nearest", Point(80, 80), Point(130, 82), Point(92, 80)},
        {"straight along a column", Point(80, 80), Point(80, 120), Point(80, 92)},
        {"nearer than a step: onto the aim", Point(80, 80), Point(85.5f, 86), Point(85.5f, 86)},
        {"no walkable candidate: in place", Point(44, 16), Point(44, 60), Point(44, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoleStage stage;
        Walk walk(stage, rows);
        walk.role->setPosition(c.from);
        // Takes one step directly, without a path or a frame.
        walk.role->nearToPos(c.aim);
        EXPECT_EQ(walk.role->getPosition(), c.to);
        // The role notes a position before taking it, so a role that stays in place must have
        // noted none.
        EXPECT_EQ(walk.role->steps.size(), c.to == c.from ? 0u : 1u) << "willSetPosition before the step";
    }
}

TEST(TQRole, AWalkKeepsToWalkableCellsAndEndsExactlyOnTheTarget)
{
    const struct {
        Point from;
        Point to;
    } cases[] = {
        {centreOf(0, 0), Point(130.5f, 131.25f)},
        {centreOf(5, 0), Point(3, 140)},
        {centreOf(1, 2), Point(90, 40)},
        {centreOf(4, 5), centreOf(1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to (" << c.to.x << ", " << c.to.y << ")");
        RoleStage stage;
        Walk walk(stage);
        walk.role->setPosition(c.from);
        walk.role->moveToPosition(c.to);
        EXPECT_EQ(walk.role->begins, 1);
        walk.walk();
        EXPECT_FALSE(walk.role->isMoving());
        EXPECT_EQ(walk.role->getPosition(), c.to);
        EXPECT_EQ(walk.role->getSortKey(), 0) << "a role without animations keeps its key";
        EXPECT_EQ(walk.role->ends, 1);
        Point last = c.from;
        for (const Point& step : walk.role->steps) {
            // Dividing by 24 and cutting off the fraction gives the cell: (130.5, 131.25) lies in
            // cell (5, 5). A true result marks a blocked cell.
            EXPECT_FALSE(walk.scene->isPassMaskCell(static_cast<int>(step.x / 24), static_cast<int>(step.y / 24)))
                << "(" << step.x << ", " << step.y << ")";
            // A straight step is 12 and a diagonal one of 8 by 8 is about 11.3. The extra 0.001
            // allows for rounding.
            EXPECT_LE(step.distance(last), 12.001f) << "at most one step";
            last = step;
        }
        // The last step lands on the target itself, even where whole steps of 12 or 8 would not
        // meet it.
        EXPECT_EQ(walk.role->steps.back(), c.to);
    }
}

TEST(TQRole, ARoleWithAnAnimationMovesItAndItsSortKeyAsItWalks)
{
    RoleStage stage;
    Walk walk(stage);
    walk.role->setAnimation(AnimationStage::make(1, 1, EnumFrameAnchorFoot));
    walk.role->setPosition(centreOf(0, 0));
    walk.role->moveToPosition(centreOf(0, 5));
    walk.walk();
    // With an animation the sort key follows the role's y, here 24 * 5 + 12 = 132.
    EXPECT_EQ(walk.role->getSortKey(), static_cast<int>(centreOf(0, 5).y));
    EXPECT_EQ(walk.role->getAnimation()->getPosition(), centreOf(0, 5));
}

TEST(TQRole, MoveEventsComeAtTheStartAtArrivalAtStopAndWhenThePathIsLost)
{
    enum Ending { Arrives, Stopped, LosesItsScene };
    for (Ending ending : {Arrives, Stopped, LosesItsScene}) {
        SCOPED_TRACE(ending);
        RoleStage stage;
        Walk walk(stage);
        // Keeps the role alive while its scene is taken from it; released at the end of each
        // round.
        walk.role->retain();
        walk.role->setPosition(centreOf(0, 0));
        walk.role->moveToPosition(centreOf(5, 5));
        // The begin event is sent from within moveToPosition, before any frame, and it is the one
        // call so far.
        EXPECT_EQ(stage.script.calls(), (std::vector<std::string>{walk.event(LuaRoleMoveBeing)}));
        stage.director.step(6);
        EXPECT_TRUE(walk.role->isMoving());
        EXPECT_EQ(walk.ends(), 0);
        if (ending == Stopped) {
            walk.role->stopMove();
            EXPECT_FALSE(walk.role->isMoving()) << "at once";
        }
        // Unlike the stop, this ending is checked after walk has been given frames to run.
        if (ending == LosesItsScene)
            walk.role->setMainScene(nullptr);
        walk.walk();
        EXPECT_FALSE(walk.role->isMoving());
        EXPECT_EQ(walk.ends(), 1);
        EXPECT_EQ(walk.role->ends, 1);
        EXPECT_EQ(walk.role->getPosition() == centreOf(5, 5), ending == Arrives);
        stage.director.step(10);
        EXPECT_EQ(walk.ends(), 1) << "once";
        // The role gets its scene back before Walk releases that scene.
        if (ending == LosesItsScene)
            walk.role->setMainScene(walk.scene);
        walk.role->release();
    }
}

TEST(TQRole, AMoveThatCannotBeMadeLeavesTheRoleAndKeepsARunningMove)
{
    const std::vector<std::string> rows = {
        "......",
        "......",
        "......",
        "...###",
        "...#..",
        "...#..",
    };
    RoleStage stage;
    Walk walk(stage, rows);
    walk.role->setPosition(centreOf(0, 5));
    walk.role->moveToPosition(centreOf(5, 5));
    EXPECT_FALSE(walk.role->isMoving()) << "walled off: no path";
    // The search goes from (4, 3) along column 4 and settles for (4, 4), which is walkable but
    // lies in the closed corner, so no path leads there.
    walk.role->moveToPosition(centreOf(4, 3));
    EXPECT_FALSE(walk.role->isMoving()) << "blocked, and its L walk finds only cells walled off";
    EXPECT_EQ(walk.role->getPosition(), centreOf(0, 5));
    EXPECT_EQ(walk.begins(), 0);

    walk.role->moveToPosition(centreOf(5, 0));
    stage.director.step(8);
    const Point on = walk.role->getPosition();
    // Cell (4, 5) is walkable but closed off. The request fails without touching the target or the
    // path of the move under way.
    walk.role->moveToPosition(centreOf(4, 5));
    EXPECT_EQ(walk.role->getPosition(), on);
    EXPECT_EQ(walk.role->getTargetPoint(), centreOf(5, 0)) << "the running move keeps its target";
    walk.walk();
    EXPECT_EQ(walk.role->getPosition(), centreOf(5, 0)) << "and its path";
    // Still one begin event after four requests: the three refused ones sent nothing.
    EXPECT_EQ(walk.begins(), 1);
    EXPECT_EQ(walk.ends(), 1);

    // Without a main scene nothing moves and no cell is walkable.
    TQRole* alone = TQRole::role();
    alone->moveToPosition(centreOf(1, 1));
    EXPECT_FALSE(alone->isMoving());
    EXPECT_FALSE(alone->isValidOfPos(Point(1, 1)));
    EXPECT_EQ(alone->cellOfPos(Point(50, 50)), Point());
    EXPECT_FALSE(alone->isPosInCell(Point(0, 0), 0, 0));
    // The result keeps the fraction: 36 / 24 = 1.5 and 6 / 24 = 0.25. Cut to whole numbers this is
    // the cell (1, 0) checked next.
    EXPECT_EQ(walk.role->cellOfPos(Point(36, 6)), Point(1.5f, 0.25f));
    EXPECT_TRUE(walk.role->isPosInCell(Point(36, 6), 1, 0));
}

TEST(TQRole, ACleanedUpWalkerStopsSilentlyAndIsFreed)
{
    RoleStage stage;
    // The count is shared by all roles of this class, so what earlier tests left in it must be
    // cleared.
    CountingRole::destroyed() = 0;
    {
        Walk walk(stage);
        walk.role->setPosition(centreOf(0, 0));
        walk.role->moveToPosition(centreOf(5, 5));
        stage.director.step(4);
        // The scene held the role, and this frees it at once. walk.role must not be used from here
        // on; the ends() below reads the script's record, not the role.
        walk.scene->removeElement(walk.role);
        EXPECT_EQ(CountingRole::destroyed(), 1) << "nothing held it, not even its movement tick";
        // A movement tick left behind would run in these frames, on a role that no longer exists.
        stage.director.step(20);
        EXPECT_EQ(walk.ends(), 0);
    }
}
