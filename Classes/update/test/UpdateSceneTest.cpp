// The update scene on a headless window: its layout, the two bars, the waiting text, the logo sequence and
// percentage texts that do not trust the localised format.
#include "UpdateScene.h"

#include "DataFileFixture.h"
#include "Director.h"
#include "EngineLog.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "ParamName.h"
#include "PoolDrainingTest.h"
#include "RecordingUpdateDoubles.h"
#include "TQFontTTF.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQNode.h"
#include "TempResourceRoots.h"
#include "UpdateProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TQEngine::TQImage;
using TQEngine::TQLabel;
using TQEngine::TQNode;

namespace {
// Checks the update scene through its nodes: the tests write plain grey art into temporary roots,
// make the scene, call its display methods and read back positions, widths and texts. Download and
// unzip progress share one panel; the waiting text hides that panel, and script loading hides the
// waiting text. Where no text file is written, a lookup yields the key itself, so "str5086" on a
// label means that key was asked for. After the logos the scene hands over to the update
// processor, whose extraction is only recorded. Most tests need the art written before the scene
// is initialised.
uint32_t grey(int, int) { return 0x808080ffu; }

// The scene's pictures; the logos only where a test asks for them.
void writeArt(const TempResourceRoots& roots)
{
    roots.writePng("img/loading.png", 64, 32, grey);
    roots.writePng("update/img7010.png", 200, 20, grey);
    roots.writePng("update/img7011.png", 200, 20, grey);
    roots.writePng("img/img7010.png", 300, 16, grey);
    roots.writePng("img/img7018.png", 280, 10, grey);
    roots.writePng("img/img7019.png", 12, 14, grey);
}

// A scene made and initialised as launch makes it, run by the Director (its entry already ran).
UpdateScene* runUpdateScene(HeadlessDirector& stage)
{
    auto* scene = new UpdateScene();
    // On failure the scene has only the reference from new, so it is released here and the caller
    // gets null. On success the director keeps the scene and the returned pointer is borrowed.
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    stage.runScene(scene);
    return scene;
}

// The cast is unchecked, so the tag must belong to an image. An absent tag gives null.
TQImage* child(TQNode* parent, int tag) { return static_cast<TQImage*>(parent->getChildByTag(tag)); }

float fontSizeOf(const TQLabel* label) { return label->getGlyphs() ? label->getGlyphs()->getFontSize() : 0; }

class UpdateSceneTest : public PoolDrainingTest {
protected:
    void SetUp() override { EngineLog::setEcho(false); }
    void TearDown() override
    {
        UpdateProcessor::purgeSingleton();
        CHttpClient::purgeSingleton();
        PoolDrainingTest::TearDown();
    }
    TempResourceRoots roots;
    // The hand-over starts the update road; here it stops at the first-run extraction, which reports nothing.
    RecordingExtractor::Installed extractor;
};

// Positions are in points, while fontSize is the size of the glyphs made: 12 becomes 24 at content
// scale 2 although the window keeps its points.
struct LayoutCase {
    const char* name;
    float contentScale;
    float widthInPoints, heightInPoints;
    Point panel, waiting, loading;
    float barTextY;
    float fontSize;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class UpdateSceneLayoutTest : public UpdateSceneTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UpdateSceneLayoutTest, PlacesEveryNodeInDesignUnits)
{
    const LayoutCase& c = GetParam();
    writeArt(roots);
    HeadlessDirector stage(c.contentScale);
    // The window in points, set before anything computes the layout scale.
    stage.view()->setFrameSize(c.widthInPoints * c.contentScale, c.heightInPoints * c.contentScale);
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    TQImage* background = scene->background();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(background->getPosition(), Point(c.widthInPoints / 2, c.heightInPoints / 2));
    // It covers the window: the wider of the two ratios.
    const Size picture = background->getContentSize();
    // The picture is twice as wide as it is high and the windows only about 1.78 times, so the
    // height ratio is the larger and the sides are cut off.
    EXPECT_FLOAT_EQ(background->getScaleX(),
                    std::max(c.widthInPoints / picture.width, c.heightInPoints / picture.height));

    scene->showDownLoadInfo(0.25f, TQString("Loading"));
    TQNode* panel = scene->downloadPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), c.panel);
    TQImage* frame = child(panel, UpdateScene::kFrameTag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(frame->getPosition(), Point(0, 0));
    const Size frameSize = frame->getContentSize();
    TQImage* fill = child(frame, UpdateScene::kFillTag);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_EQ(fill->getPosition(), Point(0, frameSize.height / 2));
    // Progress is the fill's width as a part of the frame's width, and the anchor on the left edge
    // makes it grow to the right.
    EXPECT_FLOAT_EQ(fill->getContentSize().width, frameSize.width * 0.25f);
    auto* barText = static_cast<TQLabel*>(frame->getChildByTag(UpdateScene::kTextTag));
    ASSERT_NE(barText, nullptr);
    EXPECT_STREQ(barText->getText(), "Loading");
    EXPECT_EQ(barText->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(barText->getPosition(), Point(frameSize.width / 2, c.barTextY));
    EXPECT_FLOAT_EQ(fontSizeOf(barText), c.fontSize);

    scene->showWaiting(true);
    TQLabel* waiting = scene->waitingLabel();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getPosition(), c.waiting);
    EXPECT_STREQ(waiting->getText(), "str5086str5087");
    EXPECT_FLOAT_EQ(fontSizeOf(waiting), c.fontSize);
    EXPECT_FALSE(panel->getIsVisible());

    // Step 1 of 4 gives the quarter used for the bar below. The label shows the bare key because
    // the key also serves as the format here and holds no %d.
    scene->showResLabel(1, 4);
    TQLabel* loading = scene->loadingLabel();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(loading->getPosition(), c.loading);
    EXPECT_STREQ(loading->getText(), "str6015");
    EXPECT_FLOAT_EQ(fontSizeOf(loading), c.fontSize);
    // Every label has its outline: four copies under the glyphs.
    for (const TQLabel* label : {barText, waiting, loading})
        EXPECT_EQ(label->getCopies().count(), 4u);
    EXPECT_FALSE(waiting->getIsVisible());

    TQImage* barFrame = scene->loadingBarFrame();
    ASSERT_NE(barFrame, nullptr);
    EXPECT_EQ(barFrame->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(barFrame->getPosition(), Point(c.widthInPoints / 2, c.panel.y));
    const Size barSize = barFrame->getContentSize();
    TQImage* barFill = scene->loadingBarFill();
    ASSERT_NE(barFill, nullptr);
    // The fill starts where the whole fill picture would sit centred in the frame.
    const float wholeFill = barSize.width - 2 * barFill->getPosition().x;
    EXPECT_GT(wholeFill, 0);
    EXPECT_LT(wholeFill, barSize.width);
    EXPECT_EQ(barFill->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_FLOAT_EQ(barFill->getPosition().y, barSize.height / 2);
    // The width is a part of the frame, not of the narrower whole fill: a quarter of 300 is 75.
    EXPECT_FLOAT_EQ(barFill->getContentSize().width, barSize.width * 0.25f);
    TQImage* tip = scene->loadingBarTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getAnchorPoint(), Point(0, 0.5f));
    // The tip is centred on a quarter of the frame, counted from the frame's left edge. Its anchor
    // is on its own left edge, so half its width is taken off: 75 - 6 = 69 for a tip 12 wide.
    EXPECT_EQ(tip->getPosition(),
              Point(barSize.width * 0.25f - tip->getContentSize().width / 2, barSize.height / 2));
}

// The second case differs from the first in content scale alone, so just the font size doubles.
// The third doubles the window and the positions follow: the panel's y, 3/64 of 375 or 17.578125,
// becomes 35.15625. The waiting label starts 46.875 left of the centre, an eighth of the window's
// height.
INSTANTIATE_TEST_SUITE_P(Windows, UpdateSceneLayoutTest,
    ::testing::Values(
        LayoutCase {"Points667x375", 1, 667, 375, {333.5f, 17.578125f}, {286.625f, 35.15625f}, {333.5f, 35.15625f},
                    23.4375f, 12},
        LayoutCase {"Points667x375AtContentScale2", 2, 667, 375, {333.5f, 17.578125f}, {286.625f, 35.15625f},
                    {333.5f, 35.15625f}, 23.4375f, 24},
        LayoutCase {"Points1334x750", 1, 1334, 750, {667, 35.15625f}, {573.25f, 70.3125f}, {667, 70.3125f},
                    46.875f, 24}),
    ParamName<LayoutCase>());

TEST_F(UpdateSceneTest, InitFailsWithoutTheBackgroundPicture)
{
    HeadlessDirector stage;
    auto* scene = new UpdateScene();
    EXPECT_FALSE(scene->init());
    EXPECT_EQ(scene->background(), nullptr);
    // Nothing else holds a scene whose init failed, so the reference from new is given back by
    // hand. Destruction has to work without a background.
    scene->release();

    // A file that is no picture fails the same way.
    roots.writeResource("img/loading.png", "not a picture");
    scene = new UpdateScene();
    EXPECT_FALSE(scene->init());
    scene->release();
}

// A scene that was never initialised has no UI node to hold what it would show: it makes nothing, and nothing it
// points to is freed under it when the frame's pool drains.
TEST_F(UpdateSceneTest, WithoutAUiNodeTheDisplayOperationsMakeNothing)
{
    // The art is present, so the missing UI node is the one thing that keeps the nodes from being
    // made.
    writeArt(roots);
    HeadlessDirector stage;
    auto* scene = new UpdateScene();
    scene->showDownLoadInfo(0.5f, TQString("half"));
    scene->showWaiting(true);
    scene->showResLabel(1, 2);
    // These frames let the pool drain. A pointer kept to a node without a parent would dangle from
    // here on, and the calls below would use it.
    stage.step(40);
    scene->showUnZipInfo(10);
    scene->showResLabel(2, 2);
    EXPECT_EQ(scene->downloadPanel(), nullptr);
    EXPECT_EQ(scene->waitingLabel(), nullptr);
    EXPECT_EQ(scene->loadingLabel(), nullptr);
    EXPECT_EQ(scene->loadingBarFrame(), nullptr);
    scene->showWaiting(false);
    scene->release();
}

TEST_F(UpdateSceneTest, UnzipProgressShowsTheKeysAndFillsTheBar)
{
    writeArt(roots);
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    // Zero percent has a text of its own, str4401, and an empty bar.
    scene->showUnZipInfo(0);
    TQImage* frame = child(scene->downloadPanel(), UpdateScene::kFrameTag);
    ASSERT_NE(frame, nullptr);
    auto* label = static_cast<TQLabel*>(frame->getChildByTag(UpdateScene::kTextTag));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "str4401");
    TQImage* fill = child(frame, UpdateScene::kFillTag);
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->getContentSize().width, 0);

    // Above zero the text is the key str5159 followed by the number and its sign, and the fill is
    // 45 / 100 of the frame.
    scene->showUnZipInfo(45);
    EXPECT_STREQ(label->getText(), "str515945%");
    EXPECT_FLOAT_EQ(fill->getContentSize().width, frame->getContentSize().width * 0.45f);
}

TEST_F(UpdateSceneTest, SecondDownloadInfoChangesOnlyTheFillAndTheText)
{
    writeArt(roots);
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    scene->showDownLoadInfo(0.5f, TQString("1 of 3"));
    TQNode* panel = scene->downloadPanel();
    TQImage* frame = child(panel, UpdateScene::kFrameTag);
    ASSERT_NE(frame, nullptr);
    TQImage* fill = child(frame, UpdateScene::kFillTag);
    SceneNode* label = frame->getChildByTag(UpdateScene::kTextTag);
    // The child counts catch a second panel added beside the first, which comparing addresses
    // alone could miss.
    const unsigned int uiChildren = scene->getUINode()->getChildrenCount();

    scene->showDownLoadInfo(1, TQString("2 of 3"));
    EXPECT_EQ(scene->downloadPanel(), panel);
    EXPECT_EQ(child(panel, UpdateScene::kFrameTag), frame);
    EXPECT_EQ(child(frame, UpdateScene::kFillTag), fill);
    EXPECT_EQ(frame->getChildByTag(UpdateScene::kTextTag), label);
    EXPECT_EQ(panel->getChildrenCount(), 1u);
    EXPECT_EQ(frame->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), uiChildren);
    EXPECT_FLOAT_EQ(fill->getContentSize().width, frame->getContentSize().width);
    EXPECT_STREQ(static_cast<TQLabel*>(label)->getText(), "2 of 3");
}

TEST_F(UpdateSceneTest, TheUpdateProcessorGoesWithItsScene)
{
    writeArt(roots);
    HeadlessDirector stage;
    auto* scene = new UpdateScene();
    ASSERT_TRUE(scene->init());
    ASSERT_NE(UpdateProcessor::getSingleton(), nullptr);
    // The cast starts from the base type on purpose: it has to cross over to UpdateProgressView at
    // run time.
    EXPECT_NE(dynamic_cast<UpdateProgressView*>(static_cast<TQEngine::TQBaseScene*>(scene)), nullptr)
        << "the script loader shows its progress on the update scene";
    // The scene was never run, so this gives back its last reference and destroys it, and the
    // processor has to go with it.
    scene->release();
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
}

TEST_F(UpdateSceneTest, ResourceProgressClampsTheStepAndDrawsNoBarForNoFiles)
{
    writeArt(roots);
    writeInstalledDataFile(roots, "i18n", "\"str6015\" = \"%d%s\";\n");
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    // A total of zero allows no division, so the percentage is 0 and the bar's three nodes are not
    // made.
    scene->showResLabel(3, 0);
    ASSERT_NE(scene->loadingLabel(), nullptr);
    EXPECT_STREQ(scene->loadingLabel()->getText(), "0%");
    EXPECT_EQ(scene->loadingBarFrame(), nullptr);
    EXPECT_EQ(scene->loadingBarFill(), nullptr);
    EXPECT_EQ(scene->loadingBarTip(), nullptr);

    // The step can pass the total, since the script loader ends one beyond it, at 61 of 60 for
    // instance. Here 7 of 5 counts as 5 of 5.
    scene->showResLabel(7, 5);
    EXPECT_STREQ(scene->loadingLabel()->getText(), "100%");
    TQImage* frame = scene->loadingBarFrame();
    ASSERT_NE(frame, nullptr);
    const float width = frame->getContentSize().width;
    EXPECT_FLOAT_EQ(scene->loadingBarFill()->getContentSize().width, width);
    TQImage* tip = scene->loadingBarTip();
    EXPECT_FLOAT_EQ(tip->getPosition().x + tip->getContentSize().width / 2, width);
}

TEST_F(UpdateSceneTest, WaitingTextCyclesItsDotsEveryHalfSecond)
{
    writeArt(roots);
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    // Hiding what was never shown changes nothing.
    scene->showWaiting(false);
    EXPECT_EQ(scene->waitingLabel(), nullptr);

    scene->showWaiting(true);
    TQLabel* label = scene->waitingLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getIsVisible());
    // The key str5087 is one dot. It is repeated once, twice, three times and then not at all, so
    // the text is back at its start after four steps.
    const std::vector<std::string> cycle = {"str5086str5087", "str5086str5087str5087",
                                            "str5086str5087str5087str5087", "str5086", "str5086str5087"};
    EXPECT_EQ(label->getText(), cycle[0]);
    for (std::size_t i = 1; i < cycle.size(); ++i) {
        const double before = stage.simulatedSeconds();
        const std::string shown = cycle[i];
        ASSERT_TRUE(stage.runUntil([&] { return label->getText() == shown; }, shown));
        EXPECT_NEAR(stage.simulatedSeconds() - before, UpdateScene::kWaitingStepSeconds, 0.05) << shown;
    }

    scene->showWaiting(false);
    EXPECT_FALSE(label->getIsVisible());
    const std::string stopped = label->getText();
    // Hiding has to stop the timer as well; one still running would change the text during these
    // frames.
    stage.step(60);
    EXPECT_EQ(label->getText(), stopped);
    // A second hide changes nothing either.
    scene->showWaiting(false);
    EXPECT_FALSE(label->getIsVisible());
    EXPECT_EQ(label->getText(), stopped);
}

TEST_F(UpdateSceneTest, ThreeLogosShowForOneAndAHalfSecondsEachThenTheBackground)
{
    writeArt(roots);
    for (const char* logo : {"img/logo.png", "img/logo_1.png", "img/logo_2.png"})
        roots.writePng(logo, 32, 32, grey);
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(scene->logoCount(), 1);
    ASSERT_NE(scene->logo(), nullptr);
    EXPECT_FALSE(scene->background()->getIsVisible());
    EXPECT_EQ(RecordingExtractor::last(), nullptr) << "the update waits for the logos";
    const double start = stage.simulatedSeconds();
    // The logos start at 0, 1.5 and 3 seconds, and the count of 4, at 4.5, finds none left and
    // ends the sequence. The times are measured from the first logo, so small delays must not add
    // up beyond 0.05.
    for (int shown = 2; shown <= 4; ++shown) {
        ASSERT_TRUE(stage.runUntil([&] { return scene->logoCount() == shown; }, "logo " + std::to_string(shown)));
        EXPECT_NEAR(stage.simulatedSeconds() - start, (shown - 1) * UpdateScene::kLogoSeconds, 0.05);
        // Only the logo shown now is on the UI node.
        int logosOnTheNode = 0;
        const ObjectArray<SceneNode>* children = scene->getUINode()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            EngineObject* node = children->objectAtIndex(i);
            logosOnTheNode += node != scene->background() && dynamic_cast<TQImage*>(node) ? 1 : 0;
        }
        // This holds at the count of 4 as well, because the last logo stays on the node and is
        // only hidden.
        EXPECT_EQ(logosOnTheNode, 1);
    }
    EXPECT_TRUE(scene->background()->getIsVisible());
    EXPECT_FALSE(scene->logo()->getIsVisible());
    // The hand-over made the processor, which began the first-run extraction on a fresh store.
    ASSERT_NE(RecordingExtractor::last(), nullptr);
    EXPECT_EQ(RecordingExtractor::last()->calls, (std::vector<std::string>{"obb", "apk"}));
    stage.step(120);
    EXPECT_EQ(scene->logoCount(), 4);
}

TEST_F(UpdateSceneTest, NoLogoAtAllWithoutTheFirstOne)
{
    writeArt(roots);
    // Only the second logo exists; the first one decides whether the sequence begins.
    roots.writePng("img/logo_1.png", 32, 32, grey);
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    EXPECT_EQ(scene->logo(), nullptr);
    EXPECT_TRUE(scene->background()->getIsVisible());
    stage.step(120);
    // The count is 1 even with no logo, so it does not tell by itself whether one is showing.
    EXPECT_EQ(scene->logoCount(), 1);
    EXPECT_EQ(scene->logo(), nullptr);
}

struct HostileText {
    const char* name;
    std::string format;
    int step, total;
    std::string shown;
};

void PrintTo(const HostileText& c, std::ostream* out) { *out << c.name; }

class UpdateSceneHostileTextTest : public UpdateSceneTest, public ::testing::WithParamInterface<HostileText> {};

// The localised texts arrive in downloaded archives: whatever the percentage format holds, the label shows a text.
TEST_P(UpdateSceneHostileTextTest, PercentTextIsShownNeverRead)
{
    const HostileText& c = GetParam();
    writeArt(roots);
    // The format is pasted between quotes, so a case must not hold a quote of its own.
    writeInstalledDataFile(roots, "i18n", "\"str6015\" = \"" + c.format + "\";\n");
    HeadlessDirector stage;
    UpdateScene* scene = runUpdateScene(stage);
    ASSERT_NE(scene, nullptr);

    scene->showResLabel(c.step, c.total);
    ASSERT_NE(scene->loadingLabel(), nullptr);
    EXPECT_EQ(std::string(scene->loadingLabel()->getText()), c.shown);
}

// One character of three bytes, so that a cut counted in bytes can fall inside it.
const std::string kEuro = "\xE2\x82\xAC";

// In these cases the first %d becomes the number and a %s behind it the percent sign, while other
// directives stay as text: %s%d at 1 of 4 gives %s25, and %d%d%d at 3 of 4 gives 75%d%d. A %%
// behind the number shrinks to one sign. In the last case the cut falls inside the character after
// the 61 letters, so the character is dropped whole, and the 50 behind it is lost too.
INSTANTIATE_TEST_SUITE_P(Formats, UpdateSceneHostileTextTest,
    ::testing::Values(
        HostileText {"PercentAndSign", "Loading %d%s", 1, 2, "Loading 50%"},
        HostileText {"WritesNothing", "%n%d%s", 1, 4, "%n25%"},
        HostileText {"TextFirst", "%s%d", 1, 4, "%s25"},
        HostileText {"ThreeIntegers", "%d%d%d", 3, 4, "75%d%d"},
        HostileText {"LiteralPercent", "%d%%", 1, 1, "100%"},
        HostileText {"CutInsideACharacter", std::string(61, 'a') + kEuro + "%d", 1, 2, std::string(61, 'a')}),
    ParamName<HostileText>());
} // namespace
