// The label through the draw recorder: its empty, glyph and texture states, the outline and shadow copies that
// replace each other and follow every new text, the hidden text, and the sheared outline of a texture.
#include "DrawRecorder.h"
#include "EngineLog.h"
#include "FrameCapture.h"
#include "GlyphQuads.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "TQDetectLogObject.h"
#include "TQFontTTF.h"
#include "TQLabel.h"
#include "Texture.h"
#include "TextureAtlas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace TQEngine;

namespace {

const char* const kFont = "ArialRoundedMTBold";
// "Salam" in Persian: glyph runs refuse it, so the label falls back to the system font.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
// The three colours differ so that the recorded quads can be sorted by colour into text, outline
// and shadow.
const Color4B kWhite(255, 255, 255, 255);
const Color4B kOutline(10, 20, 30, 255);
const Color4B kShadow(40, 50, 60, 255);
using Offsets = std::multiset<std::pair<float, float>>;
// A multiset ignores the order in which the copies are drawn but still notices one drawn twice or
// left out. The outline takes the four diagonals; the shadow is one copy, a step down.
const Offsets kOutlineOffsets{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
const Offsets kShadowOffsets{{0, -1}};

struct TQLabelTest : ::testing::Test {
    void SetUp() override { scene = director.runScene(); }

    // The label at (100, 100) in the scene.
    TQLabel* placed(const char* text, float size = 20)
    {
        TQLabel* label = TQLabel::labelWithStringFont(text, kFont, size);
        label->setPosition(100, 100);
        scene->addChild(label);
        return label;
    }
    // Runs one frame and sorts what it recorded, so each call sees the label as it is now. The
    // recorder keeps the latest frame, and a test that needs the raw commands can read them after
    // this.
    GlyphQuads drawn()
    {
        director.step();
        return GlyphQuads(capture.recorder());
    }

    // Members are built in this order and destroyed in reverse, so the director exists before the
    // frame capture and outlasts it.
    HeadlessDirector director;
    FrameCapture capture;
    Scene* scene = nullptr;
};

TEST_F(TQLabelTest, FactoryRefusesNullTextOrFont)
{
    EXPECT_EQ(nullptr, TQLabel::labelWithStringFont(nullptr, kFont, 20));
    EXPECT_EQ(nullptr, TQLabel::labelWithStringFont("Hi", nullptr, 20));
}

TEST_F(TQLabelTest, AnEmptyTextHasNoGlyphsUntilANonEmptyTextComesWithItsSize)
{
    TQLabel* label = placed("");
    EXPECT_EQ(Size(0, 0), label->getContentSize());
    EXPECT_EQ(nullptr, label->getGlyphs());
    EXPECT_EQ(nullptr, label->getTexture());
    director.step();
    EXPECT_EQ(0, capture.recorder().count(DrawCommand::TexturedQuad));

    // Tracing is on just around this one call, after the log has been cleared, so the lines
    // counted below come from setText and not from the layout of the reference or from drawing.
    TQDetectLogObject::setEnabled(true);
    EngineLog::clearRecent();
    label->setText("Hi");
    TQDetectLogObject::setEnabled(false);
    ASSERT_NE(nullptr, label->getGlyphs());
    // The expected size comes from a second run of the same text, font and size, so the test does
    // not depend on the font's exact measures.
    TQFontTTF* reference = TQFontTTF::newFontTTF("Hi", kFont, 20, 0, 0);
    ASSERT_NE(nullptr, reference);
    EXPECT_EQ(reference->getContentSize(), label->getContentSize());
    EXPECT_STREQ("Hi", label->getText());
    EXPECT_EQ(2u, drawn().count(kWhite));
    const std::vector<std::string> trace = EngineLog::recentLines();
    ASSERT_EQ(2u, trace.size());
    EXPECT_NE(std::string::npos, trace[0].find("TQEngine::TQLabel::setText"));
    EXPECT_NE(std::string::npos, trace[0].find("TQLabel.cpp"));
}

TEST_F(TQLabelTest, TheSameTextAgainLaysNothingOut)
{
    TQLabel* label = placed("Hi");
    label->setDoubleRenderWithColor(kOutline);
    const TQFontTTF* glyphs = label->getGlyphs();
    const std::vector<TQFontTTF*> copies = label->getCopies().copies();
    ASSERT_EQ(4u, copies.size());
    // A re-applied outline would put the copy back at (1, 1).
    copies[0]->setDrawOffset(Point(50, 50));
    // Equal text must return before the layout. The same glyph and copy pointers rule out new
    // objects, and the moved offset rules out the outline being applied again to the old ones.
    label->setText("Hi");
    EXPECT_EQ(glyphs, label->getGlyphs());
    EXPECT_EQ(copies, label->getCopies().copies());
    EXPECT_EQ(Point(50, 50), copies[0]->getDrawOffset());
}

TEST_F(TQLabelTest, OutlineAndShadowReplaceEachOther)
{
    TQLabel* label = placed("Hi");
    label->setDoubleRenderWithColor(kOutline);
    label->setProjection(kShadow);
    GlyphQuads shadowed = drawn();
    // The shadow must remove the outline copies, not just join them. The second argument of
    // offsets is the number of glyphs, here two, by which the quads of a colour are grouped into
    // copies.
    EXPECT_EQ(0u, shadowed.count(kOutline));
    EXPECT_EQ(kShadowOffsets, shadowed.offsets(kShadow, 2));

    label->setDoubleRenderWithColor(kOutline);
    GlyphQuads outlined = drawn();
    EXPECT_EQ(0u, outlined.count(kShadow));
    EXPECT_EQ(kOutlineOffsets, outlined.offsets(kOutline, 2));
    // The copies lie under the text: all of them are drawn first.
    const std::vector<DrawCommand>& commands = capture.recorder().commands();
    // Four outline copies of two glyphs make 8 quads, and these must be the first 8 commands.
    // Drawn after the text they would cover it.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(kOutline, commands.at(i).colors.at(0)) << i;
}

TEST_F(TQLabelTest, ANewTextAppliesTheOutlineOrElseTheShadowAgain)
{
    TQLabel* outlined = placed("Hi");
    outlined->setDoubleRenderWithColor(kOutline);
    outlined->setText("Hey");
    GlyphQuads quads = drawn();
    EXPECT_EQ(3u, quads.count(kWhite));
    // Three glyphs in four copies make 12. Copies left over from the two glyphs of "Hi" would
    // raise the count.
    EXPECT_EQ(12u, quads.count(kOutline));
    EXPECT_EQ(kOutlineOffsets, quads.offsets(kOutline, 3));
    // The first label goes before the second is drawn, so its quads do not mix with the new ones
    // in the counts.
    scene->removeChild(outlined, true);

    TQLabel* shadowed = placed("Hi");
    shadowed->setProjection(kShadow);
    shadowed->setText("Hey");
    quads = drawn();
    EXPECT_EQ(3u, quads.count(kShadow));
    EXPECT_EQ(kShadowOffsets, quads.offsets(kShadow, 3));
}

TEST_F(TQLabelTest, ClearStrokeKeepsTheColoursForTheNextText)
{
    TQLabel* label = placed("Hi");
    label->setDoubleRenderWithColor(kOutline);
    label->clearStroke();
    // The copies go at once, but the outline colour is remembered. The next different text applies
    // it again, so clearing the stroke lasts only until then.
    EXPECT_EQ(0u, drawn().count(kOutline));
    label->setText("Ho");
    EXPECT_EQ(kOutlineOffsets, drawn().offsets(kOutline, 2));
}

TEST_F(TQLabelTest, ATextColourWithAlphaZeroHidesTheTextAndItsCopies)
{
    TQLabel* label = placed("Hi");
    label->setProjection(kShadow);
    // The shadow's own colour has full alpha, yet it must vanish with the text. Both return with
    // the next visible colour, without the shadow being set again.
    label->setColor(Color4B(255, 255, 255, 0));
    director.step();
    EXPECT_EQ(0, capture.recorder().count(DrawCommand::TexturedQuad));
    label->setColor(Color4B(200, 0, 0, 255));
    GlyphQuads quads = drawn();
    EXPECT_EQ(2u, quads.count(Color4B(200, 0, 0, 255)));
    EXPECT_EQ(2u, quads.count(kShadow));
}

TEST_F(TQLabelTest, ResetDrawAtTakesTheEightOffsetsAndIgnoresOthers)
{
    TQLabel* label = placed("Hi");
    TQFontTTF* glyphs = TQFontTTF::newFontTTF("Hi", kFont, 20, 0, 0);
    // Indices 0 to 3 are the diagonals of the outline, 4 to 7 the straight neighbours, and 7 is
    // the offset the shadow uses.
    const Point expected[8] = {Point(1, 1), Point(1, -1), Point(-1, 1), Point(-1, -1),
                               Point(1, 0), Point(0, 1),  Point(-1, 0), Point(0, -1)};
    for (int index = 0; index < 8; ++index) {
        label->resetDrawAt(glyphs, index);
        EXPECT_EQ(expected[index], glyphs->getDrawOffset()) << index;
    }
    // An index outside 0 to 7 changes nothing, so the glyphs keep the offset of the last valid
    // call, (0, -1). Null glyphs are ignored too.
    label->resetDrawAt(glyphs, 8);
    label->resetDrawAt(glyphs, -1);
    label->resetDrawAt(nullptr, 0);
    EXPECT_EQ(expected[7], glyphs->getDrawOffset());
}

TEST_F(TQLabelTest, APersianTextFallsBackToATextureWithAShearedOutlineAndNoShadow)
{
    TQLabel* label = placed(kPersian);
    ASSERT_EQ(nullptr, label->getGlyphs());
    ASSERT_NE(nullptr, label->getTexture());
    EXPECT_EQ(label->getTexture()->getContentSize(), label->getContentSize());
    label->setProjection(kShadow);
    GlyphQuads shadowed = drawn();
    EXPECT_EQ(1u, shadowed.count(kWhite));
    // A shadow is made of glyph copies and this text has none, so the request draws nothing and
    // the texture stays a single quad.
    EXPECT_EQ(0u, shadowed.count(kShadow));

    label->setDoubleRenderWithColor(kOutline);
    ASSERT_NE(nullptr, label->getOutlineAtlas());
    EXPECT_EQ(9u, label->getOutlineAtlas()->getCapacity());
    director.step();
    const Size t = label->getTexture()->getContentSizeInPixels();
    const std::vector<DrawCommand>& commands = capture.recorder().commands();
    // Four sheared outline quads and then the text itself. The fatal check protects the indexing
    // below.
    ASSERT_EQ(5u, commands.size());
    // Each copy moves its lower edge by (a, a) and its upper edge by (b, b).
    const std::pair<float, float> shifts[4] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
    for (int i = 0; i < 4; ++i) {
        const float a = shifts[i].first, b = shifts[i].second;
        // The corners run top left, bottom left, top right, bottom right. For the first copy a is
        // -2 and b is 0: the lower edge starts at (98, 98) while the upper one keeps its place,
        // which slants the quad.
        const std::vector<Point> corners = {Point(100 + b, 100 + b + t.height), Point(100 + a, 100 + a),
                                            Point(100 + b + t.width, 100 + b + t.height),
                                            Point(100 + a + t.width, 100 + a)};
        EXPECT_EQ(corners, commands[i].points) << i;
        EXPECT_EQ(kOutline, commands[i].colors.at(0));
    }
    // The text comes last, over its outline, with its lower left corner exactly at the label's
    // position and no shift.
    EXPECT_EQ(label->getTexture(), commands[4].texture);
    EXPECT_EQ(Point(100, 100), commands[4].points.at(1));
    EXPECT_EQ(Point(100 + t.width, 100 + t.height), commands[4].points.at(2));

    // Every later text tries glyphs again, and takes the outline with it.
    label->setText("Hi");
    // The fallback is not permanent: the texture is given up for glyph runs, and the remembered
    // outline becomes four glyph copies.
    ASSERT_NE(nullptr, label->getGlyphs());
    EXPECT_EQ(nullptr, label->getTexture());
    EXPECT_EQ(kOutlineOffsets, drawn().offsets(kOutline, 2));
    label->setText(kPersian);
    EXPECT_EQ(nullptr, label->getGlyphs());
    // Going back to the texture must drop the glyph copies. The 4 outline quads are then one per
    // sheared copy of the whole texture, where copies of two glyphs had made 8.
    EXPECT_EQ(0u, label->getCopies().count());
    EXPECT_EQ(4u, drawn().count(kOutline));
}

} // namespace
