// The multi-page through drawn frames and injected taps: the tab row along the top edge, the selection by a tab
// with its skins, z orders, visible page and events (delegate first), the first-time flags, lookups that find
// pages only, the badge and the traces.
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQButton.h"
#include "TQDetectLogObject.h"
#include "TQImage.h"
#include "TQMultiPage.h"
#include "TQMultiPageDelegate.h"
#include "TempResourceRoots.h"
#include "UiMetrics.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// Drives a multi-page through its public calls and injected taps and reads the result from its
// tabs and pages. make adds the pages, which brings the tabs into being, and draws a frame. Tests
// that depend on the art call writeSkins before that, since without it the tabs have no size. The
// multi-page's own lookups return pages only, so tab searches the children for the button itself.
// Selections reach both PageLog and the script engine, whose call count fixes their order.
constexpr int kTag = 4;

// Notes each selection with the number of script calls made before it.
struct PageLog : TQMultiPageDelegate {
    explicit PageLog(const RecordingScriptEngine& engine) : engine(engine) {}
    void onPageSelected(TQMultiPage*, int index) override
    {
        // "2@0" is page 2 reported with no script call made yet, so the delegate was told first.
        events.push_back(std::to_string(index) + "@" + std::to_string(engine.calls().size()));
    }
    const RecordingScriptEngine& engine;
    std::vector<std::string> events;
};

struct TQMultiPageTest : ::testing::Test {
    // The skins are left out here, because one test checks the tabs without them.
    void SetUp() override { scene = director.runScene(); }

    // The four tab skins, 200 pixels wide (100 points at the art scale 0.5), and the badge.
    void writeSkins()
    {
        // At 0.5 the 40 pixels of height become 20 points, which together with the width of 100
        // explains the touch areas and positions expected below.
        for (const char* name : {"large-current", "large-other", "small-current", "small-other"})
            roots.writePng(std::string("kernal/multi-page-") + name + ".png", 200, 40, [](int, int) { return 0xffffffffu; });
        roots.writePng("img/img1010.png", 16, 16, [](int, int) { return 0xff0000ffu; });
    }

    // A window-sized multi-page on the scene with the number of pages, drawn once.
    TQMultiPage* make(EnumMultiPageType type, int pages)
    {
        TQMultiPage* multiPage = TQMultiPage::pageWithType(type);
        multiPage->setTag(kTag);
        scene->addChild(multiPage);
        for (int i = 0; i < pages; ++i)
            multiPage->addPage(TQNode::node());
        director.step();
        return multiPage;
    }

    // The tab among the children (a page may carry a tab's tag).
    static TQButton* tab(TQMultiPage* multiPage, int index)
    {
        for (EngineObject* child : multiPage->getChildren()->data()) {
            // The cast drops pages that share the tag, and the tag drops other buttons. Null means
            // that the index has no tab, so callers that read from the result need an index that
            // has one.
            auto* button = dynamic_cast<TQButton*>(child);
            if (button && button->getTag() == TQMultiPage::kFirstTabTag + index)
                return button;
        }
        return nullptr;
    }

    static std::vector<float> tabXs(TQMultiPage* multiPage, int tabs)
    {
        std::vector<float> xs;
        for (int i = 0; i < tabs; ++i)
            xs.push_back(tab(multiPage, i)->getPosition().x);
        return xs;
    }

    static std::vector<bool> visiblePages(TQMultiPage* multiPage, int pages)
    {
        std::vector<bool> visible;
        for (int i = 0; i < pages; ++i)
            visible.push_back(multiPage->getPageWithIndex(i)->getIsVisible());
        return visible;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    WorldTouch finger{director};
    RecordingScriptEngine engine;
    Scene* scene = nullptr;
};

TEST_F(TQMultiPageTest, TabsHangFromTheTopEdgeFromTwentyWithTheSpacingOfTheType)
{
    writeSkins();
    struct Case {
        EnumMultiPageType type;
        std::vector<float> xs;
        Rect touchRect;
    };
    // Each tab starts one width plus the spacing after the last: 20 + 100 + 5 = 125 for the large
    // type, 20 + 100 + 15 = 135 for the small one. The small type also adds 5 points of touch area
    // above and below, 30 instead of 20.
    const Case cases[] = {
        {EnumMultiPageTypeLarge, {20, 125, 230}, Rect(0, 0, 100, 20)},
        {EnumMultiPageTypeSmall, {20, 135, 250}, Rect(0, -5, 100, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TQMultiPage* multiPage = make(c.type, 3);
        EXPECT_EQ(c.xs, tabXs(multiPage, 3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Point(0, 1), tab(multiPage, i)->getAnchorPoint());
            EXPECT_EQ(HeadlessDirector::kHeightInPoints, tab(multiPage, i)->getPosition().y);
        }
        Rect touchRect;
        tab(multiPage, 1)->getRectWithTouchScale(touchRect);
        EXPECT_EQ(c.touchRect, touchRect);

        // The tabs move to the new top edge inside the call, with no frame in between. The same
        // holds for a new start and spacing: 0, then 0 + 100 + 10 = 110, then 220.
        multiPage->setContentSize(Size(400, 200));
        EXPECT_EQ(200, tab(multiPage, 2)->getPosition().y);
        multiPage->setPageStartXAndSpace(0, 10);
        EXPECT_EQ((std::vector<float>{0, 110, 220}), tabXs(multiPage, 3));
        // Taken off so that the next type starts on an empty scene.
        multiPage->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQMultiPageTest, AClickOnATabSelectsItsPageRaisesItAndTellsTheDelegateThenTheHandler)
{
    writeSkins();
    TQMultiPage* multiPage = make(EnumMultiPageTypeLarge, 3);
    PageLog log(engine);
    // Set only after make, where adding page 0 has already selected it, so that first selection is
    // not in the log.
    multiPage->setDelegate(&log);
    const int handler = engine.newHandler();
    multiPage->luaSetSelectorOnPageSelected(handler);
    EXPECT_EQ(10, tab(multiPage, 0)->getZOrder());
    EXPECT_EQ((std::vector<bool>{true, false, false}), visiblePages(multiPage, 3));

    // Tab 10088 spans x 230 to 330 below the top edge.
    finger.press(280, HeadlessDirector::kHeightInPoints - 10);
    finger.lift(280, HeadlessDirector::kHeightInPoints - 10);
    EXPECT_EQ(2, multiPage->selectedPageIndex());
    EXPECT_EQ(multiPage->getPageWithIndex(2), multiPage->getCurrentPage());
    EXPECT_EQ((std::vector<int>{0, 0, 10}),
              (std::vector<int>{tab(multiPage, 0)->getZOrder(), tab(multiPage, 1)->getZOrder(),
                                tab(multiPage, 2)->getZOrder()}));
    EXPECT_EQ((std::vector<bool>{false, false, true}), visiblePages(multiPage, 3));
    EXPECT_EQ((std::vector<std::string>{"2@0"}), log.events);
    EXPECT_EQ((std::vector<std::string>{"callHandlerWithTwoInts(" + std::to_string(handler) + ",4,2)"}),
              engine.calls());

    // Selecting the page already selected reports again; an index out of range does nothing.
    multiPage->selectPageWithIndex(2);
    multiPage->selectPageWithIndex(3);
    multiPage->selectPageWithIndex(-1);
    // The repeated selection reads "2@1" because the first had already made one script call; 3 and
    // -1 add no entry.
    EXPECT_EQ((std::vector<std::string>{"2@0", "2@1"}), log.events);
    EXPECT_EQ(2, multiPage->selectedPageIndex());
}

TEST_F(TQMultiPageTest, WithoutTheSkinsATabKeepsItsLookAndZOrder)
{
    TQMultiPage* multiPage = make(EnumMultiPageTypeSmall, 2);
    // With no skin to put on, the selected tab is not raised to 10, but the pages still switch, so
    // the selection does not depend on the art.
    multiPage->selectPageWithIndex(1);
    EXPECT_EQ(0, tab(multiPage, 0)->getZOrder());
    EXPECT_EQ(0, tab(multiPage, 1)->getZOrder());
    EXPECT_EQ(Size(0, 0), tab(multiPage, 1)->getContentSize());
    EXPECT_EQ((std::vector<bool>{false, true}), visiblePages(multiPage, 2));
}

TEST_F(TQMultiPageTest, FirstTimeFlagsCoverPagesZeroToFiveAndLaterPagesAlwaysCountAsFirst)
{
    // Built without make, so that the flags can be read before there is a page: the indexes 0 to 7
    // all count as first then.
    TQMultiPage* multiPage = TQMultiPage::pageWithType(EnumMultiPageTypeLarge);
    scene->addChild(multiPage);
    for (int index = 0; index <= 7; ++index)
        EXPECT_TRUE(multiPage->isPageFirstTimeSelected(index)) << index;
    // Nine pages give indexes 0 to 8, beyond the six that have a flag. The first page added is
    // selected on the spot, which uses up its flag, while page 1 keeps its own until it is
    // selected.
    for (int i = 0; i < 9; ++i)
        multiPage->addPage(TQNode::node());
    EXPECT_FALSE(multiPage->isPageFirstTimeSelected(0));
    EXPECT_TRUE(multiPage->isPageFirstTimeSelected(1));
    multiPage->selectPageWithIndex(1);
    EXPECT_FALSE(multiPage->isPageFirstTimeSelected(1));
    multiPage->selectPageWithIndex(5);
    EXPECT_FALSE(multiPage->isPageFirstTimeSelected(5));
    multiPage->canclePageSelectedFlag(5);
    EXPECT_TRUE(multiPage->isPageFirstTimeSelected(5));

    // Page 8 is selected and no flag moves.
    std::vector<bool> before;
    // The answers at this point are false for 0 and 1 and true from 2 to 8. Comparing them all
    // afterwards shows that selecting 8 and cancelling 7 do not touch the flag of another page.
    for (int index = 0; index < 9; ++index)
        before.push_back(multiPage->isPageFirstTimeSelected(index));
    multiPage->selectPageWithIndex(8);
    multiPage->canclePageSelectedFlag(7);
    EXPECT_EQ(8, multiPage->selectedPageIndex());
    EXPECT_TRUE(multiPage->getPageWithIndex(8)->getIsVisible());
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(before[static_cast<unsigned int>(index)], multiPage->isPageFirstTimeSelected(index)) << index;
    EXPECT_TRUE(multiPage->isPageFirstTimeSelected(7));
}

TEST_F(TQMultiPageTest, LookupsByTagFindPagesOnlyAndIndexesOutOfRangeFindNothing)
{
    TQMultiPage* multiPage = TQMultiPage::pageWithType(EnumMultiPageTypeLarge);
    scene->addChild(multiPage);
    EXPECT_EQ(-1, multiPage->selectedPageIndex());
    EXPECT_EQ(nullptr, multiPage->getCurrentPage());
    multiPage->addPage(nullptr);
    EXPECT_EQ(-1, multiPage->selectedPageIndex());

    TQNode* first = TQNode::node();
    // This is the tag that the second page's tab will get, so a lookup that also saw tabs could
    // return the wrong node.
    first->setTag(TQMultiPage::kFirstTabTag + 1);
    multiPage->addPage(first);
    multiPage->addPage(TQNode::node());
    EXPECT_EQ(0, multiPage->selectedPageIndex());
    EXPECT_EQ(first, multiPage->getChildByTag(TQMultiPage::kFirstTabTag + 1));
    EXPECT_EQ(first, multiPage->getPageWithTag(TQMultiPage::kFirstTabTag + 1));
    // The tab that carries the tag is not found.
    EXPECT_EQ(nullptr, multiPage->getChildByTag(TQMultiPage::kFirstTabTag));
    ASSERT_NE(nullptr, tab(multiPage, 0));
    ASSERT_NE(nullptr, tab(multiPage, 1));
    EXPECT_EQ(nullptr, multiPage->getPageWithIndex(2));
    EXPECT_EQ(nullptr, multiPage->getPageWithIndex(-1));

    multiPage->setTitleAtPage("Bag", kDefaultFontName, 12, 1);
    // Index 2 has no tab, so this title is dropped and tab 1 keeps "Bag".
    multiPage->setTitleAtPage("Lost", kDefaultFontName, 12, 2);
    EXPECT_EQ(std::string("Bag"), tab(multiPage, 1)->getTitle());
    EXPECT_EQ(std::string(""), tab(multiPage, 0)->getTitle());
}

TEST_F(TQMultiPageTest, TheBadgeSitsOnceAtTheTabsTopLeftCornerUntilItIsTakenOff)
{
    writeSkins();
    TQMultiPage* multiPage = make(EnumMultiPageTypeLarge, 2);
    // Asking twice must not stack a second badge, and index 2, past the two pages, is ignored.
    multiPage->setMenuBtnState(1, true);
    multiPage->setMenuBtnState(1, true);
    multiPage->setMenuBtnState(2, true);
    TQButton* second = tab(multiPage, 1);
    ASSERT_EQ(1u, second->getChildrenCount());
    auto* badge = dynamic_cast<TQImage*>(second->SceneNode::getChildByTag(1));
    ASSERT_NE(nullptr, badge);
    // The tab is 20 points high, so (0, 20) is its top left corner, and the anchor (0, 1) hangs
    // the badge from there.
    EXPECT_EQ(Point(0, 20), badge->getPosition());
    EXPECT_EQ(Point(0, 1), badge->getAnchorPoint());
    EXPECT_EQ(0.5f, badge->getScaleX());
    EXPECT_EQ(0u, tab(multiPage, 0)->getChildrenCount());
    multiPage->setMenuBtnState(1, false);
    EXPECT_EQ(0u, second->getChildrenCount());
}

TEST_F(TQMultiPageTest, AddingAPageAndRestylingAndPlacingTheTabsAreTraced)
{
    writeSkins();
    EngineLog::clearRecent();
    // The switch is static and not part of one multi-page, so it is on only while the page is
    // built; left on, later tests would trace as well.
    TQDetectLogObject::setEnabled(true);
    TQMultiPage* multiPage = make(EnumMultiPageTypeLarge, 1);
    TQDetectLogObject::setEnabled(false);
    // The expected texts hold the full signature and, after the file name, a number. When either
    // changes in the traced output, these strings have to follow.
    EXPECT_TRUE(EngineLog::contains("> void TQEngine::TQMultiPage::addPage(TQEngine::TQNode*) ("));
    EXPECT_TRUE(EngineLog::contains("TQMultiPage.cpp:89)"));
    EXPECT_TRUE(EngineLog::contains("> void TQEngine::TQMultiPage::resetButtonsBackground() ("));
    EXPECT_TRUE(EngineLog::contains("TQMultiPage.cpp:186)"));
    EXPECT_TRUE(EngineLog::contains("> void TQEngine::TQMultiPage::resetButtonsPosition() ("));
    EXPECT_TRUE(EngineLog::contains("TQMultiPage.cpp:134)"));
    EXPECT_NE(nullptr, multiPage);
}

} // namespace
