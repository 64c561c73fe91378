// The page scroll box through injected drags on drawn frames: the quarter-page release rule and the end handler,
// next and previous to the delegate and then to scripts, the first-time flags, the notices, and page sizes of 0.
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "ScrollBoxArt.h"
#include "TQPageScrollBox.h"
#include "TQPageScrollBoxDelegate.h"
#include "TempResourceRoots.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

constexpr int kTag = 5;

// Notes each event with the number of script calls made before it.
struct PageLog : TQPageScrollBoxDelegate {
    explicit PageLog(const RecordingScriptEngine& engine) : engine(engine) {}
    void onScrollToPrevious(TQPageScrollBox*) override { note("previous"); }
    void onScrollToNext(TQPageScrollBox*) override { note("next"); }
    void onNoticeIndex(TQPageScrollBox*, int page) override { note("notice " + std::to_string(page)); }
    void note(const std::string& what) { events.push_back(what + "@" + std::to_string(engine.calls().size())); }
    const RecordingScriptEngine& engine;
    std::vector<std::string> events;
};

struct TQPageScrollBoxTest : ::testing::Test {
    void SetUp() override
    {
        writeScrollBoxArt(roots);
        scene = director.runScene();
        box = TQPageScrollBox::boxWithWidthHeight(320, 100);
        box->setPosition(Point(100, 50));
        box->setTag(kTag);
        scene->addChild(box);
        for (int page = 0; page < 3; ++page)
            box->addChild(pageAt(320.0f * page));
        box->setContentSize(Size(960, 100));
        box->luaSetSelectorOnScrollToPrevious(previous);
        box->luaSetSelectorOnScrollToNext(next);
        box->luaSetSelectorOnScrollToEnd(end);
        director.step(20);
    }

    static TQNode* pageAt(float x)
    {
        TQNode* page = TQNode::node();
        page->setContentSize(Size(320, 100));
        page->setPosition(Point(x, 0));
        return page;
    }

    // The script handlers that fired, in order, and forgets them.
    std::vector<std::string> fired()
    {
        std::vector<std::string> names;
        for (const std::string& call : engine.calls()) {
            for (auto [name, handler] : {std::pair<const char*, int>{"previous", previous}, {"next", next}, {"end", end}})
                if (call == "callHandlerWithInt(" + std::to_string(handler) + "," + std::to_string(kTag) + ")")
                    names.push_back(name);
        }
        engine.clearCalls();
        return names;
    }

    // From the offset, a drag of dx points at height 100 (negative: to the left, towards higher offsets).
    void dragFrom(float offset, float dx)
    {
        box->setOffset(Point(offset, 0), false);
        finger.press(300, 100);
        finger.move(300 + dx, 100);
        finger.lift(300 + dx, 100);
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    int previous = engine.newHandler();
    int next = engine.newHandler();
    int end = engine.newHandler();
    Scene* scene = nullptr;
    TQPageScrollBox* box = nullptr;
};

TEST_F(TQPageScrollBoxTest, AReleaseSnapsToThePageAQuarterPageDecidesAndReportsTheChange)
{
    struct Case {
        float start;
        float dx;
        float target;
        std::vector<std::string> handlers;
    };
    const Case cases[] = {
        {320, -80, 320, {}},
        {320, -81, 640, {"next"}},
        {320, 70, 320, {}},
        {320, 90, 0, {"previous"}},
        {0, 50, 0, {}},
        // Released on a page start: that axis stays, and the page did change.
        {0, -320, 320, {"next"}},
        {640, 320, 320, {"previous"}},
        // A forward drag on the last page returns to it and reports the end; reaching it does not.
        {640, -60, 640, {"end"}},
        {320, -200, 640, {"next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " by " + std::to_string(c.dx));
        engine.clearCalls();
        dragFrom(c.start, c.dx);
        EXPECT_EQ(c.target, box->getOffset().x);
        EXPECT_EQ(0, box->getOffset().y);
        EXPECT_EQ(c.handlers, fired());
        director.step(20);
        EXPECT_EQ(-c.target, box->getChildren()->objectAtIndex(0)->getParent()->getPosition().x);
    }
}

TEST_F(TQPageScrollBoxTest, NextAndPreviousGoToTheDelegateBeforeTheScriptsOnceEach)
{
    PageLog log(engine);
    box->setDelegate(&log);
    EXPECT_EQ(&log, box->getDelegate());
    dragFrom(0, -200);
    EXPECT_EQ((std::vector<std::string>{"next@0"}), log.events);
    EXPECT_EQ((std::vector<std::string>{"next"}), fired());
    log.events.clear();
    dragFrom(320, 100);
    EXPECT_EQ((std::vector<std::string>{"previous@0"}), log.events);
    EXPECT_EQ((std::vector<std::string>{"previous"}), fired());
    // A cancelled touch snaps as a release does.
    log.events.clear();
    box->setOffset(Point(0, 0), false);
    finger.press(300, 100);
    finger.move(100, 100);
    director.touchCancelled(WorldTouch::screen(100, 100));
    director.step();
    EXPECT_EQ(320, box->getOffset().x);
    EXPECT_EQ((std::vector<std::string>{"next@0"}), log.events);
}

TEST_F(TQPageScrollBoxTest, TheFirstPageIsSeenAtOnceAndEveryPageReachedLosesItsFlag)
{
    EXPECT_EQ(3u, box->getPageCount());
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
    EXPECT_TRUE(box->isPageFirstTimeSelected(2));
    dragFrom(0, -200);
    EXPECT_EQ(1, box->getPageIndex());
    EXPECT_FALSE(box->isPageFirstTimeSelected(1));
    EXPECT_TRUE(box->isPageFirstTimeSelected(2));
    box->canclePageSelectedFlag(1);
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));
    box->setPageIndexSelected(2, false);
    EXPECT_FALSE(box->isPageFirstTimeSelected(2));

    // Past the flags: true, and writes are ignored.
    box->setPageIndexSelected(3, false);
    EXPECT_TRUE(box->isPageFirstTimeSelected(3));

    // Removing the page at 320 drops its flag; the last page's moves down.
    auto* middle = static_cast<TQNode*>(box->getChildren()->objectAtIndex(1));
    box->removeChild(middle, true);
    EXPECT_EQ(2u, box->getPageCount());
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    EXPECT_FALSE(box->isPageFirstTimeSelected(1));
    EXPECT_TRUE(box->isPageFirstTimeSelected(2));
    // A node that is no page of the box takes no flag with it.
    TQNode* stranger = pageAt(0);
    box->removeChild(stranger, true);
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    EXPECT_FALSE(box->isPageFirstTimeSelected(1));

    box->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(0u, box->getPageCount());
    EXPECT_TRUE(box->isPageFirstTimeSelected(0));
    box->addChild(pageAt(0));
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
}

TEST_F(TQPageScrollBoxTest, ANoticeIsReportedOnceAtTheFirstMoveOnItsPageWhileADelegateIsSet)
{
    PageLog log(engine);
    box->addNoticeIndex(2);
    box->addNoticeIndex(2);
    box->addNoticeIndex(3);
    // Without a delegate the notices wait.
    dragFrom(0, -330);
    director.step(20);
    box->setDelegate(&log);
    engine.clearCalls();
    box->setOffset(Point(0, 0), false);
    finger.press(300, 100);
    finger.move(180, 100);
    EXPECT_EQ((std::vector<std::string>{}), log.events);
    finger.move(-30, 100);
    EXPECT_EQ((std::vector<std::string>{"notice 2@0"}), log.events);
    finger.move(-40, 100);
    finger.move(-50, 100);
    EXPECT_EQ(1u, log.events.size());
    finger.move(-400, 100);
    EXPECT_EQ((std::vector<std::string>{"notice 2@0", "notice 3@0"}), log.events);
    finger.lift(-400, 100);
}

TEST_F(TQPageScrollBoxTest, APageSizeOfZeroGivesPageZeroAndReleasesWhereTheDragStopped)
{
    box->setPageSize(Size(0, 0));
    box->setOffset(Point(250, 0), false);
    EXPECT_EQ(0, box->getPageIndex());
    dragFrom(100, -50);
    EXPECT_EQ(150, box->getOffset().x);
    EXPECT_EQ((std::vector<std::string>{"next"}), fired());
    EXPECT_FALSE(box->isPageFirstTimeSelected(0));
    // The page at 320 lies on no page of size 0: the flag at 0 goes.
    box->removeChild(static_cast<TQNode*>(box->getChildren()->objectAtIndex(1)), true);
    EXPECT_TRUE(box->isPageFirstTimeSelected(1));

    // Offsets and page sizes beyond the int range hold to it.
    box->setPageSize(Size(-1, -1));
    box->setOffset(Point(-3e9f, 0), false);
    EXPECT_EQ(INT_MAX, box->getPageIndex());
    box->setScrollHorizontal(false);
    box->setOffset(Point(0, 1e30f), false);
    EXPECT_EQ(-INT_MAX, box->getPageIndex());
}

TEST_F(TQPageScrollBoxTest, TheBoxesAnswerTheirRuntimeClasses)
{
    EXPECT_TRUE(box->isKindOfClass(&TQPageScrollBox::classTQPageScrollBox));
    EXPECT_TRUE(box->isKindOfClass(&TQScrollBox::classTQScrollBox));
    EXPECT_TRUE(box->isKindOfClass(&TQNode::classTQNode));
    EXPECT_STREQ("TQPageScrollBox", box->getRuntimeClass()->m_name);
    EXPECT_EQ(Size(320, 100), TQPageScrollBox::boxWithWidthHeight(320, 100)->getPageSize());
}

} // namespace
