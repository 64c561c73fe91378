// The rich text on the draw recorder at content scales 1 and 2: right-to-left placement of images, runs and
// texture cells, line records, removal of the top line, clearing, and where button clicks go.
#include "AutoreleasePool.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "TQImage.h"
#include "TQTextBox.h"
#include "TextFixtures.h"
#include "UiMetrics.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace TQEngine;
using namespace textfixtures;

namespace {

// "Salam" in Persian, which glyph runs refuse: a texture run.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
// The top-left corner of the text in points. What is drawn is in pixels, so the expectations
// multiply it by the content scale: (100, 200) at scale 1 and (200, 400) at scale 2.
const Point kTextAt(100, 200);

// Edges in the recorder's pixels, with y growing upwards, so top is the larger value.
struct Box {
    float left, right, bottom, top;
};

// The smallest upright rectangle around a command's points, which makes the checks independent of
// the order of the corners.
Box boundsOf(const DrawCommand& command)
{
    // Starts inside out so that the first point replaces all four edges; a command without points
    // would stay that way.
    Box box{1e9f, -1e9f, 1e9f, -1e9f};
    for (const Point& p : command.points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.bottom = std::min(box.bottom, p.y);
        box.top = std::max(box.top, p.y);
    }
    return box;
}

// Runs every case at each content scale. The director is declared before the capture, so it exists
// when capturing starts and is destroyed after it.
struct TQTextDrawn : ::testing::TestWithParam<float> {
    TQTextDrawn()
    {
        writePictures(roots);
        scene = director.runScene();
    }

    // A text of the width (points) at kTextAt on the scene.
    TQText* addText(unsigned int width)
    {
        TQText* text = TQText::textWithWidth(width);
        text->setPosition(kTextAt);
        scene->addChild(text);
        return text;
    }

    // Steps one frame before reading, so what was added or removed just before a call is included.
    // Quads are picked by a part of their texture's source name and returned in drawing order.
    std::vector<Box> quadsOf(const char* picture)
    {
        director.step();
        std::vector<Box> found;
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad && command.textureSource.find(picture) != std::string::npos)
                found.push_back(boundsOf(command));
        return found;
    }

    float s() const { return GetParam(); }

    TempResourceRoots roots;
    HeadlessDirector director{GetParam()};
    FrameCapture capture;
    Scene* scene = nullptr;
};

// A line is filled from the right edge leftwards. By the heights checked below, a picture line is
// 10 points high and a picture 20 wide, so in a width of 30 the first leaves 10 free and the
// second wraps. At scale 1 both end at x 130, with tops at 200 and 190.
TEST_P(TQTextDrawn, TwoImagesWiderTogetherThanTheWidthPutTheSecondAtTheRightEdgeOneLineLower)
{
    TQText* text = addText(30);
    text->addNormalImage(kWide, 1);
    text->addNormalImage(kWide, 1);
    const float w = 40 * artScale(), h = 20 * artScale();
    const float right = (kTextAt.x + 30) * s(), top = kTextAt.y * s();
    const std::vector<Box> quads = quadsOf(kWide);
    ASSERT_EQ(quads.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].right, right);
        EXPECT_FLOAT_EQ(quads[i].left, right - w);
        EXPECT_FLOAT_EQ(quads[i].top, top - h * static_cast<float>(i));
        EXPECT_FLOAT_EQ(quads[i].bottom, top - h * static_cast<float>(i + 1));
    }
    // Wrapping for lack of room does not open a new line record. The record keeps the height of a
    // single picture line, while the text height of 20 points covers both.
    EXPECT_EQ(text->getLines().size(), 1u);
    EXPECT_EQ(text->getLines().front().height, static_cast<uint32_t>(h));
    EXPECT_EQ(text->getTextHeight(), 20u);
}

TEST_P(TQTextDrawn, AnImageAfterARunEndsAtTheRunsLeftEndAndARunOnAFreshLineEndsAtTheRightEdge)
{
    TQText* text = addText(200);
    text->addNormalText("ab", kWhite);
    text->addNormalImage(kWide, 1);
    const TQTextAtlas* run = text->getRuns().objectAtIndex(0);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->getGlyphs(), nullptr);
    // The run's width is in points and the pen in pixels, hence the factor. This is the distance
    // the run moves the pen to the left.
    const float advance = run->getGlyphs()->getContentSize().width * s();
    const float edge = 200 * s();
    // The quads of all glyph pages are searched for the outermost edges, since a run may spread
    // its glyphs over several pages.
    float glyphRight = -1e9f, glyphLeft = 1e9f;
    for (const auto& page : run->getGlyphs()->m_pages)
        for (unsigned int i = 0; i < page.second->getTotalQuads(); ++i) {
            glyphRight = std::max(glyphRight, page.second->getQuads()[i].br.position.x);
            glyphLeft = std::min(glyphLeft, page.second->getQuads()[i].bl.position.x);
        }
    // Glyph quads may be narrower than the space the run takes, so these are bounds and not
    // equalities. The pen below is checked exactly.
    EXPECT_LE(glyphRight, edge);
    EXPECT_GE(glyphLeft, edge - advance);
    // The pen is measured from the text's own left edge and moves left past both items: first by
    // the run, then by the picture's 40 art pixels.
    EXPECT_FLOAT_EQ(text->getPen().x, edge - advance - 40 * artScale());
    const std::vector<Box> image = quadsOf(kWide);
    ASSERT_EQ(image.size(), 1u);
    // The same point in world pixels: the picture's right edge touches the left end of the run.
    EXPECT_FLOAT_EQ(image[0].right, kTextAt.x * s() + edge - advance);
}

TEST_P(TQTextDrawn, ARunStartingWithALineFeedStartsALineAndARecordBeforeItsGlyphsWhileAnInnerOneDoesNot)
{
    TQText* text = addText(400);
    text->addNormalText("ab", kWhite);
    EXPECT_EQ(text->getLines().size(), 1u);
    // The leading line feed is handled before the glyphs are placed, so "cd" belongs to the new
    // record and not to the line above.
    text->addNormalText("\ncd", kWhite);
    ASSERT_EQ(text->getLines().size(), 2u);
    const float lineHeight = static_cast<float>(text->getLineHeight());
    // The top line has y 0 and lines go downwards, so the second line sits at minus one line
    // height.
    EXPECT_FLOAT_EQ(text->getPen().y, -lineHeight);
    EXPECT_EQ(text->getLines().front().height, static_cast<uint32_t>(lineHeight));
    // Finds the lowest and highest glyph edge of a run. It needs a run with glyphs, since
    // getGlyphs is null for a texture run.
    auto yRange = [](const TQTextAtlas* run) {
        float low = 1e9f, high = -1e9f;
        for (const auto& page : run->getGlyphs()->m_pages)
            for (unsigned int i = 0; i < page.second->getTotalQuads(); ++i) {
                low = std::min(low, page.second->getQuads()[i].bl.position.y);
                high = std::max(high, page.second->getQuads()[i].tl.position.y);
            }
        return std::make_pair(low, high);
    };
    const auto first = yRange(text->getRuns().objectAtIndex(0));
    const auto second = yRange(text->getRuns().objectAtIndex(1));
    // The second run's highest edge may not rise above the first run's lowest, and its lowest must
    // stay within two line heights of the top.
    EXPECT_LE(second.second, first.first);
    EXPECT_GE(second.first, -2 * lineHeight);
    // The second run is listed on the line it is drawn on.
    EXPECT_EQ(text->getLines().back().nodes.objectAtIndex(0), text->getRuns().objectAtIndex(1));

    // A line feed inside a run neither adds a record nor moves the pen down; the record count
    // stays at 2 and y at one line height.
    text->addNormalText("e\nf", kWhite);
    EXPECT_EQ(text->getLines().size(), 2u);
    EXPECT_FLOAT_EQ(text->getPen().y, -lineHeight);
}

// Three explicit lines of one 40x20 picture each.
void threeLines(TQText* text)
{
    // The runs holding just a line feed are what opens the records: the first picture uses the
    // record a fresh text already has, and each "\n" adds one, giving three.
    text->addNormalImage(kWide, 1);
    text->addNormalText("\n", kWhite);
    text->addNormalImage(kWide, 1);
    text->addNormalText("\n", kWhite);
    text->addNormalImage(kWide, 1);
}

TEST_P(TQTextDrawn, RemovingTheTopLineLeavesTwoRecordsAndRaisesTheTextByTheFirstRecordsHeight)
{
    TQText* text = addText(30);
    threeLines(text);
    const float h = 20 * artScale();
    ASSERT_EQ(text->getLines().size(), 3u);
    EXPECT_EQ(text->getTextHeight(), 30u);
    // Picked up before the removal, because the record that lists it is gone afterwards.
    SceneNode* firstImage = text->getLines().front().nodes.objectAtIndex(0);
    const uint32_t firstHeight = text->getLines().front().height;
    EXPECT_EQ(firstHeight, static_cast<uint32_t>(h));

    text->removeTopLine();
    EXPECT_EQ(text->getLines().size(), 2u);
    EXPECT_EQ(firstImage->getParent(), nullptr);
    // The text node itself is moved up by the removed height and the remaining items keep their
    // places inside it. At scale 1 the position goes from 200 to 210, and the second line, 10
    // below the top, is then drawn at 200.
    EXPECT_FLOAT_EQ(text->getPositionInPixels().y, kTextAt.y * s() + static_cast<float>(firstHeight));
    EXPECT_EQ(text->getTextHeight(), 20u);
    const std::vector<Box> quads = quadsOf(kWide);
    ASSERT_EQ(quads.size(), 2u);
    // The former second line now stands where the first one was, and the third follows one line
    // lower.
    EXPECT_FLOAT_EQ(quads[0].top, kTextAt.y * s());
    EXPECT_FLOAT_EQ(quads[1].top, kTextAt.y * s() - h);
}

TEST_P(TQTextDrawn, AfterRemovingTheTopLineAndClearingANewLineStandsAtTheTopAndShowsItsOwnHeight)
{
    TQText* text = addText(30);
    threeLines(text);
    // Two removals raise the text by two line heights; clear must take that back as well as empty
    // the lines, or the next line would be drawn too high.
    text->removeTopLine();
    text->removeTopLine();
    text->clear();
    // Clearing returns to the state of a fresh text, which has one empty record rather than none.
    EXPECT_EQ(text->getLines().size(), 1u);
    EXPECT_EQ(text->getRuns().count(), 0u);
    EXPECT_EQ(text->getTextHeight(), 0u);
    EXPECT_FLOAT_EQ(text->getPositionInPixels().y, kTextAt.y * s());
    // A picture of another height is used, so a height left over from the removed lines would show
    // up in the 20 points expected next.
    text->addNormalImage(kSquare, 1);
    EXPECT_EQ(text->getTextHeight(), 20u);
    const std::vector<Box> quads = quadsOf(kSquare);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].top, kTextAt.y * s());
    EXPECT_FLOAT_EQ(quads[0].right, (kTextAt.x + 30) * s());
    EXPECT_TRUE(quadsOf(kWide).empty());
}

// Text that glyph runs refuse is drawn from a texture, one quad for each cell. The four two-byte
// characters give four cells, and each quad has to start where the previous one ended, going left.
TEST_P(TQTextDrawn, TextureRunCellsGoRightToLeftFromThePenInTheirColourWithTheirSliceOfTheTexture)
{
    TQText* text = addText(300);
    const Color4B colour(10, 200, 30, 255);
    text->addNormalText(kPersian, colour);
    const TQTextAtlas* run = lastRun(text);
    ASSERT_NE(run, nullptr);
    // A null glyph set is how a texture run is told apart from a glyph run.
    ASSERT_EQ(run->getGlyphs(), nullptr);
    const std::vector<GlyphCell>& cells = run->getGlyphCells();
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(run->quadCount(), 4u);
    director.step();
    std::vector<DrawCommand> quads;
    for (const DrawCommand& command : capture.recorder().commands())
        if (command.kind == DrawCommand::TexturedQuad)
            quads.push_back(command);
    ASSERT_EQ(quads.size(), 4u);
    // The edge the next cell must end at. It starts at the right edge of the text, 400 pixels at
    // scale 1, and takes over each cell's left edge in turn.
    float right = (kTextAt.x + 300) * s();
    float tallest = 0;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Box box = boundsOf(quads[i]);
        EXPECT_FLOAT_EQ(box.right, right);
        EXPECT_FLOAT_EQ(box.right - box.left, cells[i].rect.size.width);
        EXPECT_FLOAT_EQ(box.top, kTextAt.y * s());
        EXPECT_FLOAT_EQ(box.top - box.bottom, cells[i].rect.size.height);
        EXPECT_EQ(quads[i].colors.at(0), colour);
        right = box.left;
        tallest = std::max(tallest, cells[i].rect.size.height);
    }
    // After the last cell, right is that cell's left edge in world pixels; taking off the text's
    // left edge gives the pen's own coordinates.
    EXPECT_FLOAT_EQ(text->getPen().x, right - kTextAt.x * s());
    // The line is as high as its tallest cell, cut to a whole number.
    EXPECT_EQ(text->getLineHeight(), static_cast<unsigned int>(tallest));
}

INSTANTIATE_TEST_SUITE_P(ContentScales, TQTextDrawn, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Test names may not contain a dot, so 1.0 and 2.0 become Scale1 and
                             // Scale2.
                             return "Scale" + std::to_string(static_cast<int>(info.param));
                         });

struct TQTextTest : ::testing::Test {
    TQTextTest() { writePictures(roots); }
    TempResourceRoots roots;
    HeadlessDirector director;
};

TEST_F(TQTextTest, AFreshTextHasOneEmptyRecordTheDefaultFontAndThePenAtTheRightEdge)
{
    TQText* plain = TQText::text();
    ASSERT_NE(plain, nullptr);
    // The width used when none is given.
    EXPECT_EQ(plain->getWidth(), 667u);
    TQText* text = TQText::textWithWidth(120);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->getLines().size(), 1u);
    EXPECT_EQ(text->getLines().front().nodes.count(), 0u);
    EXPECT_STREQ(text->getFontName(), "ArialRoundedMTBold");
    EXPECT_EQ(text->getFontSize(), 13);
    // Items are placed leftwards, so an empty text has its pen at x 120, its full width, and not
    // at 0.
    EXPECT_EQ(text->getPen(), Point(120, 0));
    // With no content yet, the height is the font size, 13, and the text height is still 0.
    EXPECT_EQ(text->getContentSize(), Size(120, 13));
    EXPECT_EQ(text->getTextHeight(), 0u);
    EXPECT_EQ(text->getMaxCharCount(), 10000u);
    EXPECT_EQ(text->getCursorColor(), Color4B(0, 0, 255, 255));
    EXPECT_STREQ(text->getRuntimeClass()->m_name, "TQText");
    EXPECT_EQ(text->getRuntimeClass()->m_baseClass, &TQNode::classTQNode);
    TQText* sized = TQText::textWithWidthFont(80, "ArialRoundedMTBold", 20);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->getContentSize(), Size(80, 20));
    TQTextBox* box = TQTextBox::boxWithWidthHeight(100, 50);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLineCount(), 1u);
}

// A failed adder must leave no trace. A null or empty title, a missing picture and a null text
// each leave the record, the runs, the children and the pen as they were.
TEST_F(TQTextTest, AddersThatCannotMakeTheirItemAddNothing)
{
    TQText* text = TQText::textWithWidth(100);
    EXPECT_EQ(text->addTextButton(nullptr, kWhite, 1), nullptr);
    EXPECT_EQ(text->addTextButton("", kWhite, 1), nullptr);
    EXPECT_EQ(text->addImageButton("img/missing.png", 1, 1), nullptr);
    EXPECT_EQ(text->addImageButton(nullptr, 1, 1), nullptr);
    text->addNormalImage("img/missing.png", 1);
    text->addNormalText(nullptr, kWhite);
    EXPECT_EQ(text->getLines().front().nodes.count(), 0u);
    EXPECT_EQ(text->getRuns().count(), 0u);
    EXPECT_EQ(text->getChildrenCount(), 0u);
    EXPECT_EQ(text->getPen(), Point(100, 0));
}

TEST_F(TQTextTest, ButtonsAreUnderlinedTaggedAnchoredAtTheirTopRightAndScaled)
{
    TQText* text = TQText::textWithWidth(100);
    TQButton* label = text->addTextButton("OK", kWhite, 7);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTag(), 7);
    // Anchoring at the top-right corner lets the pen position be used unchanged as the button's
    // position, since lines grow to the left.
    EXPECT_EQ(label->getAnchorPoint(), Point(1, 1));
    EXPECT_EQ(label->getPositionInPixels(), Point(100, 0));
    EXPECT_STREQ(label->getTitle(), "OK");
    const float labelWidth = label->getContentSizeInPixels().width;
    TQButton* picture = text->addImageButton(kSquare, -1, 0.5f);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getScale(), 0.5f);
    // The second button hangs from where the first one ended, which shows that the label moved the
    // pen by its full width.
    EXPECT_EQ(picture->getPositionInPixels(), Point(100 - labelWidth, 0));
    // The pen moves by the scaled width: a picture of 40 art pixels at scale 0.5 takes up half its
    // width.
    EXPECT_FLOAT_EQ(text->getPen().x, 100 - labelWidth - 40 * artScale() * 0.5f);
    EXPECT_EQ(text->getLines().front().nodes.count(), 2u);
}

TEST_F(TQTextTest, ANodeRemovedElsewhereIsStillSafeToTakeAwayWithItsLine)
{
    TQText* text = TQText::textWithWidth(100);
    TQButton* button = text->addTextButton("OK", kWhite, 1);
    text->addNormalImage(kWide, 1);
    ASSERT_NE(button, nullptr);
    // The button leaves its parent without the text being told, and the drain lets pending
    // references go. The line still has to be taken away afterwards without touching a freed node.
    button->removeFromParentAndCleanup(true);
    AutoreleasePool::shared().drain();
    text->removeTopLine();
    // Unlike clear, removing the last line leaves no record, so the picture added next must open
    // one itself.
    EXPECT_EQ(text->getLines().size(), 0u);
    text->addNormalImage(kWide, 1);
    EXPECT_EQ(text->getLines().size(), 1u);
    text->clear();
    EXPECT_EQ(text->getChildrenCount(), 0u);
}

// The flags choose which of the two possible receivers exist, and expected names the one that must
// get the click.
struct ClickCase {
    const char* name;
    bool inBox;
    bool boxDelegate;
    bool ownDelegate;
    bool imageButton;
    // 0: nobody, 1: the box's delegate, 2: the text's own.
    int expected;
};

const ClickCase kClickCases[] = {
    {"TheBoxsParserDelegateWins", true, true, true, false, 1},
    {"AnImageButtonGoesTheSameWay", true, true, true, true, 1},
    {"ABoxWithoutADelegateLeavesItToTheTextsOwn", true, false, true, false, 2},
    {"ATextOutsideABoxUsesItsOwn", false, false, true, false, 2},
    {"NoDelegateNoCall", true, false, false, false, 0},
};

struct TQTextClick : ::testing::TestWithParam<ClickCase> {};

// Two separate parsers record the clicks, so a case fails both when the right one hears nothing
// and when the other one hears something.
TEST_P(TQTextClick, AClickOnAButtonOfTheTextGoesToTheBoxsParserDelegateElseToTheTextsOwn)
{
    const ClickCase& c = GetParam();
    TempResourceRoots roots;
    writePictures(roots);
    HeadlessDirector director;
    Scene* scene = director.runScene();
    FakeParser boxParser, ownParser;
    TQText* text = nullptr;
    if (c.inBox) {
        TQTextBox* box = TQTextBox::boxWithWidthHeight(200, 100);
        // A box 100 high at y 50 has its top at 150, the height the loose text is placed at in the
        // other branch. One press point then serves both.
        box->setPosition(Point(50, 50));
        scene->addChild(box);
        if (c.boxDelegate)
            box->setParserDelegate(&boxParser);
        text = box->getTextControl();
    } else {
        text = TQText::textWithWidth(200);
        text->setPosition(Point(50, 150));
        scene->addChild(text);
    }
    if (c.ownDelegate)
        text->setParserDelegate(&ownParser);
    TQButton* button = c.imageButton ? text->addImageButton(kSquare, 3, 1) : text->addTextButton("Press", kWhite, 3);
    ASSERT_NE(button, nullptr);
    director.step(4);
    // The text's top-left stands at world (50, 150) either way; the button hangs from its top-right corner.
    const Size size = button->getContentSize();
    WorldTouch finger(director);
    // The middle of the button: its right edge is at 50 + 200 = 250 and its top at 150. A button
    // of 40 by 20 would be pressed at (230, 140).
    finger.press(250 - size.width / 2, 150 - size.height / 2);
    finger.lift(250 - size.width / 2, 150 - size.height / 2);
    using Clicks = std::vector<TQButton*>;
    // The receiver must be given the very button that was clicked, once, and the other list must
    // be empty.
    const Clicks expectedBox = c.expected == 1 ? Clicks{button} : Clicks{};
    const Clicks expectedOwn = c.expected == 2 ? Clicks{button} : Clicks{};
    EXPECT_EQ(boxParser.clicked, expectedBox);
    EXPECT_EQ(ownParser.clicked, expectedOwn);
    // A click without a button must reach nobody, so the total stays at what the real click
    // produced.
    text->onButtonClicked(nullptr);
    EXPECT_EQ(boxParser.clicked.size() + ownParser.clicked.size(), c.expected ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TQTextClick, ::testing::ValuesIn(kClickCases),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

} // namespace
