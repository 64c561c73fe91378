// The text field: the rules of keyboard input as one table, deletion by UTF-8 character, the IME's agreements
// and the taps that start input, the renderings and where they and the cursor stand, the scissor, the
// background, and a field destroyed while it holds the keyboard.
#include "DrawRecorder.h"
#include "EngineAlert.h"
#include "FrameCapture.h"
#include "GLView.h"
#include "GlyphQuads.h"
#include "HeadlessDirector.h"
#include "IMEDispatcher.h"
#include "ParamName.h"
#include "RecordingScriptEngine.h"
#include "Scene.h"
#include "TQEdit.h"
#include "TQEditDelegate.h"
#include "TQFontTTF.h"
#include "TQTextInput.h"
#include "TempResourceRoots.h"
#include "Texture.h"
#include "TextureAtlas.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The face handed to the field and to the reference runs below, so measured widths match what the
// field draws. The last test in this file also expects it from the factory that is given no font.
const char* const kFont = "ArialRoundedMTBold";
// "Salam" in Persian (two bytes a character): glyph runs refuse it, so the field falls back to a texture.
const char* const kPersian = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
// Compared with the shown alert in full, so a change to the field's wording has to be made here
// too.
const char* const kAlert = "نمی توان از حداکثر حد طول فراتر رفت";
const Color4B kWhite(255, 255, 255, 255);
// Must differ from the outline colour of the background, because outline and cursor are both
// recorded as lines and cursorX() tells them apart by colour alone.
const Color4B kCursor(0, 0, 255, 255);
// Turns up as the 9 in the recorded handler calls, which shows that script handlers are told the
// field's tag.
constexpr int kTag = 9;

// Keeps the delegate calls in order as plain strings. An insert of "e" is noted as "insert e 1",
// and " ?" is appended if the edit passed in is not the field under test, so a wrong sender fails
// the comparison.
struct DelegateLog : TQEditDelegate {
    void onEditBeginInput(TQEdit*) override { calls.push_back("begin"); }
    void onEditEndInput(TQEdit*) override { calls.push_back("end"); }
    int onEditInsertText(TQEdit* edit, const char* text, int length) override
    {
        calls.push_back("insert " + std::string(text) + " " + std::to_string(length) + (edit == field ? "" : " ?"));
        // Zero leaves the decision to the field; none of the tests vary this answer.
        return 0;
    }
    TQEdit* field = nullptr;
    std::vector<std::string> calls;
};

// A field 200 by 30 with its lower left corner at (100, 100), so it spans x 100 to 300 and y 100
// to 130. At the default scale of 1 points equal window pixels, and the position checks below rely
// on that. The director is declared first, so it is built before the recorders and outlives them.
struct TQEditFixture {
    explicit TQEditFixture(float contentScale = 1) : director(contentScale)
    {
        // This flag is global, not part of a field. A test that stopped while locked would
        // otherwise make attachWithIME() refuse in the next one.
        s_can_detach_input = true;
        scene = director.runScene();
        field = TQEdit::editWithFont(kFont, 20);
        field->setContentSize(Size(200, 30));
        field->setPosition(100, 100);
        field->setTag(kTag);
        field->setCursorColor(kCursor);
        field->setDelegate(&log);
        log.field = field;
        scene->addChild(field);
        // Runs one frame with the field on the scene before a test starts to act on it.
        director.step();
    }
    bool keyboardShown() const { return director.view()->isKeyboardShown(); }
    // Steps until the cursor shows (its blink phase flips every 0.5 s); the x of its line, in window pixels.
    float cursorX()
    {
        // The bound has to span the hidden half of the blink, otherwise a correct field would be
        // reported as having no cursor.
        for (int frame = 0; frame < 40; ++frame) {
            // Returning early leaves the recorder holding the very frame in which the cursor was
            // found. Callers use this to check the glyphs of the same frame without stepping
            // again.
            director.step();
            for (const DrawCommand& command : capture.recorder().commands())
                if (command.kind == DrawCommand::Line && command.colors.at(0) == kCursor)
                    return command.points.at(0).x;
        }
        // This marks the test as failed but does not stop it, so the value returned lies far from
        // any expected position.
        ADD_FAILURE() << "no cursor drawn";
        return -1000;
    }
    // The x of the left edge of the first glyph quad of a run laid out alone, in its own pixels.
    static float firstQuadLeft(const char* text)
    {
        // The zero width and height put no box around the run. The quad's left edge is then the
        // small offset of the first glyph from the start of the run, which tests add to the
        // expected start of the text.
        TQFontTTF* run = TQFontTTF::newFontTTF(text, kFont, 20, 0, 0);
        return run->m_pages.begin()->second->getQuads()[0].bl.position.x;
    }
    static float runWidth(const char* text) { return TQFontTTF::newFontTTF(text, kFont, 20, 0, 0)->getContentSize().width; }

    HeadlessDirector director;
    FrameCapture capture;
    RecordingScriptEngine engine;
    DelegateLog log;
    Scene* scene = nullptr;
    TQEdit* field = nullptr;
};

// One row of the input table: limits and mode, the state before, the input, then everything
// expected afterwards. The maximum and minimum count characters, while the length counts bytes and
// may be negative or larger than the text.
struct InsertCase {
    const char* name;
    unsigned int max;
    unsigned int min;
    bool number;
    // Typed before the case, then the input with its length (kOwn for its own) and the handler's answer.
    const char* typed;
    const char* input;
    int length;
    // Zero lets the delegate be called after the handler; 1 keeps the text but skips the delegate.
    int handlerResult;
    const char* content;
    unsigned int count;
    // The expected s_can_detach_input. True means the keyboard may be given up, false that the
    // field is still under its minimum.
    bool lock;
    bool alert;
    // Checked against both the view's keyboard and the field's own input state, which must agree.
    bool keyboard;
    // The handler's call and the delegate's, "" when not called.
    const char* handler;
    const char* delegate;
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const InsertCase& c, std::ostream* out) { *out << c.name; }

// The input's own byte length.
constexpr int kOwn = std::numeric_limits<int>::min();
// Three Persian characters of two bytes each.
const char* const kThreePersian = "\xd8\xb3\xd9\x84\xd8\xa7";

struct TQEditInsertTest : ::testing::TestWithParam<InsertCase> {};

TEST_P(TQEditInsertTest, InsertText)
{
    const InsertCase& c = GetParam();
    TQEditFixture f;
    f.field->setMaxCharCount(c.max);
    f.field->setMinCharCount(c.min);
    f.field->setIsNumberText(c.number);
    ASSERT_TRUE(f.field->attachWithIME());
    // The earlier text goes through the same insertText(), so it also sets the lock: "ab" with a
    // minimum of 3 leaves it false before the real input arrives. That is why the limits are set
    // first.
    f.field->insertText(c.typed, static_cast<int>(std::string(c.typed).size()));
    // Drops what attaching and the earlier text caused. The handler is registered only after this
    // point for the same reason, so that one recorded call can only come from the input under
    // test.
    f.log.calls.clear();
    EngineAlert::clear();
    const int handler = f.engine.newHandler();
    f.field->luaSetSelectorOnInsertText(handler);
    f.engine.setResult(c.handlerResult);

    const std::string input(c.input);
    f.field->insertText(input.c_str(), c.length == kOwn ? static_cast<int>(input.size()) : c.length);

    EXPECT_STREQ(c.content, f.field->getContentText());
    // Three Persian characters after "ab" give 5 and just fit a maximum of 5, although the content
    // is then 8 bytes long. Four of them would give 6, and the row expects the whole input to be
    // refused rather than cut.
    EXPECT_EQ(c.count, f.field->getCharCount());
    EXPECT_EQ(c.lock, s_can_detach_input);
    const std::vector<EngineAlert::Shown> alerts = EngineAlert::shownAlerts();
    // Fatal on purpose, since the next lines read the first alert.
    ASSERT_EQ(c.alert ? 1u : 0u, alerts.size());
    if (c.alert) {
        EXPECT_EQ(kAlert, alerts[0].message);
        EXPECT_EQ("", alerts[0].title);
    }
    EXPECT_EQ(c.keyboard, f.keyboardShown());
    EXPECT_EQ(c.keyboard, f.field->getIsInputing());
    // The parts are handle, tag, byte length and text. With handle 1 and the row's "1,e" this
    // becomes callHandlerWithTwoIntsString(1,9,1,e).
    const std::string expectedHandler = *c.handler ? "callHandlerWithTwoIntsString(" + std::to_string(handler) + "," +
                                                         std::to_string(kTag) + "," + c.handler + ")"
                                                   : "";
    // The count rules out a second call with other values, which the search for the exact string
    // would not notice.
    EXPECT_EQ(expectedHandler.empty() ? 0 : 1, f.engine.countCalls("callHandlerWithTwoIntsString"));
    if (!expectedHandler.empty()) {
        EXPECT_NE(std::find(f.engine.calls().begin(), f.engine.calls().end(), expectedHandler), f.engine.calls().end());
    }
    // The log may also hold "end" when the input closed the keyboard. That is covered by the
    // keyboard column, so only the insert entries are compared.
    std::vector<std::string> inserts;
    for (const std::string& call : f.log.calls)
        if (call.rfind("insert ", 0) == 0)
            inserts.push_back(call);
    EXPECT_EQ(*c.delegate ? std::vector<std::string>{std::string("insert ") + c.delegate} : std::vector<std::string>{},
              inserts);
}

// Lengths handed on are bytes; limits count characters.
const InsertCase kInsertCases[] = {
    {"one over the maximum closes with the alert", 5, 0, false, "abcd", "ef", kOwn, 0, "abcd", 4, true, true, false, "",
     ""},
    {"over the maximum with a line feed keeps the keyboard", 5, 0, false, "abcd", "ef\n", kOwn, 0, "abcd", 4, true, true,
     true, "", ""},
    {"up to the maximum is accepted", 5, 0, false, "abcd", "e", kOwn, 0, "abcde", 5, true, false, true, "1,e", "e 1"},
    {"characters not bytes count", 5, 0, false, "ab", kThreePersian, kOwn, 0, "ab" "\xd8\xb3\xd9\x84\xd8\xa7", 5,
     true, false, true, "6,\xd8\xb3\xd9\x84\xd8\xa7", "\xd8\xb3\xd9\x84\xd8\xa7 6"},
    {"characters past the maximum", 5, 0, false, "ab", kPersian, kOwn, 0, "ab", 2, true, true, false, "", ""},
    {"a lone line feed under the minimum is ignored", 1000, 3, false, "ab", "\n", kOwn, 0, "ab", 2, false, false, true,
     "", ""},
    {"reaching the minimum releases the lock", 1000, 3, false, "ab", "c", kOwn, 0, "abc", 3, true, false, true, "1,c",
     "c 1"},
    {"a line feed at the minimum closes", 1000, 3, false, "abc", "\n", kOwn, 0, "abc", 3, true, false, false, "1,\n",
     "\n 1"},
    {"text then a line feed under the minimum is dropped", 1000, 5, false, "ab", "c\n", kOwn, 0, "ab", 2, false, false,
     true, "", ""},
    {"number mode tests the first byte only", 1000, 0, true, "", "5a", kOwn, 0, "5a", 2, true, false, true, "2,5a",
     "5a 2"},
    {"number mode ignores a letter first", 1000, 0, true, "", "a5", kOwn, 0, "", 0, true, false, true, "", ""},
    {"number mode keeps the lock on an ignored input", 1000, 4, true, "12", "a5", kOwn, 0, "12", 2, false, false, true,
     "", ""},
    {"number mode closes on a line feed", 1000, 0, true, "12", "\n", kOwn, 0, "12", 2, true, false, false, "1,\n",
     "\n 1"},
    {"the part before the line feed is appended and the whole input handed on", 1000, 0, false, "", "ab\ncd", kOwn, 0,
     "ab", 2, true, false, false, "5,ab\ncd", "ab\ncd 5"},
    {"a handler answering 1 keeps the text and skips the delegate", 1000, 0, false, "x", "yz", kOwn, 1, "xyz", 3, true,
     false, true, "2,yz", ""},
    {"a length past the text is cut to it", 1000, 0, false, "", "hi", 100, 0, "hi", 2, true, false, true, "2,hi",
     "hi 2"},
    {"a length inside the text takes its first bytes", 1000, 0, false, "", "hello", 2, 0, "he", 2, true, false, true,
     "2,he", "he 2"},
    {"a negative length inserts nothing", 1000, 0, false, "", "hi", -5, 0, "", 0, true, false, true, "", ""},
};

// ParamName builds the test names from the name column, so names have to stay distinct between
// rows.
INSTANTIATE_TEST_SUITE_P(Cases, TQEditInsertTest, ::testing::ValuesIn(kInsertCases), ParamName<InsertCase>());

// Gives each test a fresh field at scale 1, with the fixture's members directly in reach.
struct TQEditTest : ::testing::Test, TQEditFixture {};

TEST_F(TQEditTest, ALengthPastAShortHeapTextReadsNothingBeyondIt)
{
    ASSERT_TRUE(field->attachWithIME());
    const std::string text("hi");
    field->insertText(text.c_str(), 100);
    EXPECT_STREQ("hi", field->getContentText());
    // Null with a length that claims three bytes must leave the earlier text as it was.
    field->insertText(nullptr, 3);
    EXPECT_STREQ("hi", field->getContentText());
}

TEST_F(TQEditTest, DeleteRemovesOneUtf8CharacterAndTheLastDeletionLocksUnderTheMinimum)
{
    field->setMinCharCount(1);
    field->attachWithIME();
    // Three bytes but two characters. Removing a single byte would leave half a character behind,
    // which the comparison with "a" would reveal.
    director.typeText("a\xd8\xb3");
    director.step();
    ASSERT_EQ(2u, field->getCharCount());
    director.pressDelete();
    director.step();
    EXPECT_STREQ("a", field->getContentText());
    EXPECT_EQ(1u, field->getCharCount());
    // One character still meets the minimum of 1, so the lock stays open until the next deletion
    // brings the count to 0.
    EXPECT_TRUE(s_can_detach_input);
    director.pressDelete();
    director.step();
    EXPECT_STREQ("", field->getContentText());
    EXPECT_EQ(0u, field->getCharCount());
    EXPECT_FALSE(s_can_detach_input);
    // Locked, the field keeps the keyboard and an empty field ignores the delete key.
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(keyboardShown());
    director.pressDelete();
    director.step();
    EXPECT_EQ(0u, field->getCharCount());
}

TEST_F(TQEditTest, TheAgreementsTellTheDelegateThenTheHandlerAndRefuseWhileLocked)
{
    const int begin = engine.newHandler();
    const int end = engine.newHandler();
    field->luaSetSelectorOnBeginInput(begin);
    field->luaSetSelectorOnEndInput(end);
    // Both types are set before attaching and read back from the view afterwards, as the field
    // hands them over when it takes the keyboard.
    field->setKeyboardType(TQKeyboardTypeNumberPad);
    field->setReturnKeyType(TQReturnKeySend);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->getIsInputing());
    EXPECT_TRUE(keyboardShown());
    EXPECT_EQ(TQKeyboardTypeNumberPad, director.view()->getKeyboardType());
    EXPECT_EQ(TQReturnKeySend, director.view()->getReturnKeyType());
    ASSERT_TRUE(field->detachWithIME());
    EXPECT_FALSE(keyboardShown());
    EXPECT_EQ((std::vector<std::string>{"begin", "end"}), log.calls);
    EXPECT_EQ((std::vector<std::string>{"callHandlerWithInt(" + std::to_string(begin) + ",9)",
                                        "callHandlerWithInt(" + std::to_string(end) + ",9)"}),
              engine.calls());

    // Sets by hand the state that a field under its minimum leaves behind. The refusal must come
    // before the delegate is told, so the log stays at its two earlier entries.
    s_can_detach_input = false;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(field->getIsInputing());
    EXPECT_EQ(2u, log.calls.size());
}

// A container behind the field that counts the touches left for it.
struct Behind : TQNode {
    static Behind* make()
    {
        auto* node = new Behind();
        // The pool owns the node until addChild() keeps it, so the caller has to add it to the
        // scene right away.
        node->autorelease();
        node->init();
        node->setIsTouchEnabled(true);
        return node;
    }
    void ccTouchesEnded(TouchSet* touches, TouchEvent*) override { seen.push_back(touches->count()); }
    std::vector<unsigned int> seen;
};

TEST_F(TQEditTest, ATapInsideTakesTheKeyboardAndTheTouchOutsideOrScrolledDoesNot)
{
    Behind* behind = Behind::make();
    // The negative order puts it behind the field, which therefore gets the touch first.
    scene->addChild(behind, -1);
    director.step();
    WorldTouch finger(director);
    // The field ends at x 300, so 150 is inside and 350 outside. A tap counts only if both press
    // and lift are inside; each half-tap is left to the node behind.
    finger.press(150, 110);
    finger.lift(350, 110);
    EXPECT_FALSE(field->getIsInputing());
    finger.press(350, 110);
    finger.lift(150, 110);
    EXPECT_FALSE(field->getIsInputing());
    EXPECT_EQ((std::vector<unsigned int>{1, 1}), behind->seen);

    // Inside an inherited clip rectangle that then scrolls more than 10 points, the tap is cancelled.
    field->setIsClip(true);
    field->setClipRect(Rect(50, 50, 400, 200));
    finger.press(150, 110);
    // The rectangle's origin goes from 50 to 61, a shift of 11 and so just over the limit. The
    // finger stays at the same point, which shows that the scrolling alone cancels the tap.
    field->setClipRect(Rect(50, 61, 400, 200));
    finger.move(150, 110);
    finger.lift(150, 110);
    EXPECT_FALSE(field->getIsInputing());
    // Outside the clip rectangle nothing starts even inside the field.
    field->setClipRect(Rect(200, 50, 400, 200));
    finger.press(150, 110);
    finger.lift(150, 110);
    EXPECT_FALSE(field->getIsInputing());

    // With the first rectangle back, the same press and lift succeed. This proves that the
    // refusals above came from the clipping and not from a tap that could never work.
    field->setClipRect(Rect(50, 50, 400, 200));
    finger.press(150, 110);
    finger.lift(150, 110);
    EXPECT_TRUE(field->getIsInputing());
    EXPECT_TRUE(keyboardShown());
    EXPECT_EQ(0u, behind->seen.back());
}

TEST_F(TQEditTest, ThePlaceholderShowsWhileEmptyAtThreeTenthsOfTheAlpha)
{
    field->setPlaceHolder("name");
    director.step();
    GlyphQuads quads(capture.recorder());
    // Three tenths of 255 is 76.5, truncated to 76. One quad per letter of "name" is expected.
    EXPECT_EQ(4u, quads.count(Color4B(255, 255, 255, 76)));
    EXPECT_EQ(0u, quads.count(kWhite));
    field->setContentText("ab");
    director.step();
    // Collected anew, because the first set of quads describes the frame before the text was set.
    GlyphQuads typed(capture.recorder());
    EXPECT_EQ(0u, typed.count(Color4B(255, 255, 255, 76)));
    EXPECT_EQ(2u, typed.count(kWhite));
}

TEST_F(TQEditTest, PasswordModeDrawsOneStarPerCharacterForLatinAndPersian)
{
    field->setIsPasswordText(true);
    // Persian text normally becomes a single texture, so three quads also show that the stars are
    // drawn as glyphs whatever the script of the content.
    for (const char* text : {"abc", kThreePersian}) {
        field->setContentText(text);
        director.step();
        std::vector<DrawCommand> quads;
        // Counting every textured quad works because the default background consists of lines and
        // a polygon only.
        for (const DrawCommand& command : capture.recorder().commands())
            if (command.kind == DrawCommand::TexturedQuad)
                quads.push_back(command);
        EXPECT_EQ(3u, quads.size()) << text;
        // The stars exist only in the drawing; the content is still returned as typed.
        EXPECT_STREQ(text, field->getContentText());
        EXPECT_EQ(3u, field->getCharCount());
    }
}

TEST_F(TQEditTest, TextsAndTheStarRowEndAtTheRightEdgeWithTheCursorAtTheirLeftEnd)
{
    field->attachWithIME();
    // Empty: the cursor stands at the right edge.
    EXPECT_FLOAT_EQ(100 + 200 - 1, cursorX());

    field->setContentText("abc");
    const float width = runWidth("abc");
    EXPECT_FLOAT_EQ(100 + 200 - 1 - width, cursorX());
    // Reads the frame that cursorX() stopped at, so text and cursor are checked together. The
    // lookup throws if nothing white was drawn.
    std::vector<DrawCommand> glyphs = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    // Drawn once, also in the cursor's phase.
    ASSERT_EQ(3u, glyphs.size());
    // Corner 1 of a recorded quad is its lower left one. The run starts its own width before x
    // 300, and the glyph's offset within the run is added.
    EXPECT_FLOAT_EQ(100 + 200 - width + firstQuadLeft("abc"), glyphs[0].points.at(1).x);

    field->setIsPasswordText(true);
    const float stars = runWidth("***");
    EXPECT_FLOAT_EQ(100 + 200 - 1 - stars, cursorX());
    glyphs = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    ASSERT_EQ(3u, glyphs.size());
    EXPECT_FLOAT_EQ(100 + 200 - stars + firstQuadLeft("***"), glyphs[0].points.at(1).x);

    field->setIsPasswordText(false);
    field->setContentText(kPersian);
    // The field's texture size depends on the font rasterizer, so it is measured on a texture made
    // from the same text, font and size instead of being written down.
    Texture reference;
    ASSERT_TRUE(reference.initWithString(kPersian, kFont, 20));
    const Size texture = reference.getContentSize();
    EXPECT_FLOAT_EQ(100 + 200 - 1 - texture.width, cursorX());
    glyphs = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    ASSERT_EQ(1u, glyphs.size());
    // The texture ends at the right edge and is centred in the height of 30: one 20 high would
    // start at y 105.
    EXPECT_EQ(Point(100 + 200 - texture.width, 100 + (30 - texture.height) / 2), glyphs[0].points.at(1));
}

TEST_F(TQEditTest, ATextWiderThanTheFieldKeepsItsEndAtTheRightEdgeAndTheCursorAtTheLeft)
{
    const char* const wide = "abcdefghijklmnopqrstuvwxyz";
    const float width = runWidth(wide);
    // Guards the premise. If a change of font made the text fit, the checks below would no longer
    // test an overflow.
    ASSERT_GT(width, 200);
    field->attachWithIME();
    field->setContentText(wide);
    // Following the text would put the cursor left of the field. It is held at the left edge
    // instead, one pixel before 100.
    EXPECT_FLOAT_EQ(100 - 1, cursorX());
    const std::vector<DrawCommand> glyphs = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    // The start of the text is not held: a run 260 wide would begin at x 40, outside the field, so
    // that its end stays visible at 300.
    EXPECT_FLOAT_EQ(100 + 200 - width + firstQuadLeft(wide), glyphs[0].points.at(1).x);
}

TEST_F(TQEditTest, ANewSizePlacesTheTextAgain)
{
    field->setContentText("abc");
    // The text is not set again, so the new right edge at 400 can only be met if the size change
    // itself places the text anew.
    field->setContentSize(Size(300, 30));
    director.step();
    const std::vector<DrawCommand> glyphs = GlyphQuads(capture.recorder()).byColor.at(GlyphQuads::key(kWhite));
    EXPECT_FLOAT_EQ(100 + 300 - runWidth("abc") + firstQuadLeft("abc"), glyphs[0].points.at(1).x);
}

TEST_F(TQEditTest, TheBackgroundIsTheFrameOrAnOutlinedFill)
{
    const Color4B outline(121, 158, 105, 255);
    // The fill a field has by default, as nothing has set a bottom colour yet.
    const Color4B bottom(0x10, 0x15, 0x20, 0xFF);
    director.step();
    const std::vector<DrawCommand>& commands = capture.recorder().commands();
    // Stops the test before the fixed indexes below could run past the end. The order matters too:
    // four outline lines first, then the fill.
    ASSERT_GE(commands.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(DrawCommand::Line, commands[i].kind);
        EXPECT_EQ(outline, commands[i].colors.at(0));
        EXPECT_FLOAT_EQ(2, commands[i].lineWidth);
    }
    EXPECT_EQ(DrawCommand::Polygon, commands[4].kind);
    EXPECT_EQ(bottom, commands[4].colors.at(0));

    // A fully transparent fill drops the outline as well, so an empty field draws nothing at all.
    field->setBottomColor(Color4B(0, 0, 0, 0));
    director.step();
    EXPECT_EQ(0u, capture.recorder().commands().size());

    TempResourceRoots roots;
    const std::string png = roots.writePng("kernal/9Atlas3.png", 12, 12, [](int, int) { return 0x336699ffu; });
    // Margins of 4 on a 12 by 12 image cut it into three columns and three rows, hence the nine
    // quads expected below.
    const std::string txt = roots.writeResource("kernal/9Atlas3.txt", "left = 4\nright = 4\ntop = 4\nbottom = 4\n");
    // Makes the fill visible again, so its absence afterwards is due to the frame and not to the
    // transparent colour set before.
    field->setBottomColor(bottom);
    field->setFrameWithFile(png.c_str(), txt.c_str());
    director.step();
    for (const DrawCommand& command : capture.recorder().commands()) {
        EXPECT_EQ(DrawCommand::TexturedQuad, command.kind);
        EXPECT_NE(bottom, command.colors.at(0));
    }
    EXPECT_EQ(9, capture.recorder().count(DrawCommand::TexturedQuad));
}

TEST(TQEditScissorTest, TheFieldDrawsInsideItsPixelsWithAPixelToSpare)
{
    // Built by hand because the shared test class always uses scale 1.
    TQEditFixture f(2);
    f.field->setContentText("abc");
    f.director.step();
    const std::vector<DrawCommand>& commands = f.capture.recorder().commands();
    ASSERT_FALSE(commands.empty());
    for (const DrawCommand& command : commands) {
        ASSERT_TRUE(command.scissored);
        // At scale 2 the field covers 200 to 600 by 200 to 260 in pixels. One pixel more on each
        // side gives the origin 199 and the size 402 by 62.
        EXPECT_EQ(Rect(199, 199, 402, 62), command.scissor);
    }
}

TEST_F(TQEditTest, AFieldDestroyedWhileHoldingTheKeyboardFreesTheLockAndTheKeyboard)
{
    field->setMinCharCount(3);
    field->attachWithIME();
    director.typeText("a");
    director.step();
    // One character under a minimum of 3 leaves the global lock closed. If it outlived the field,
    // no other field could take the keyboard.
    ASSERT_FALSE(s_can_detach_input);
    ASSERT_TRUE(keyboardShown());
    // From here on the fixture's field pointer must not be used.
    scene->removeChild(field, true);
    director.step(2);
    EXPECT_TRUE(s_can_detach_input);
    EXPECT_FALSE(keyboardShown());
    EXPECT_EQ(nullptr, IMEDispatcher::sharedDispatcher()->getHolder());
    // Keys that arrive after the field is gone have no holder to go to. A dispatcher still
    // pointing at the field would call into freed memory here.
    director.typeText("b");
    director.pressDelete();
    director.step();
    EXPECT_STREQ("", IMEDispatcher::sharedDispatcher()->getContentText());
}

TEST_F(TQEditTest, FactoriesTakeTheFontAndTheDefaultSize)
{
    TQEdit* plain = TQEdit::edit();
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ(kFont, plain->getFontName());
    EXPECT_EQ(18, plain->getFontSize());
    EXPECT_TRUE(plain->getIsTouchEnabled());
    EXPECT_EQ(1000u, plain->getMaxCharCount());
    // Sizes are truncated and held to 8 bits.
    EXPECT_EQ(20, TQEdit::editWithFont(kFont, 20.9f)->getFontSize());
    // The limits hold rather than wrap: 300 would wrap to 44 and -4 to 252 in an unsigned byte.
    EXPECT_EQ(255, TQEdit::editWithFont(kFont, 300)->getFontSize());
    EXPECT_EQ(0, TQEdit::editWithFont(kFont, -4)->getFontSize());
}

} // namespace
