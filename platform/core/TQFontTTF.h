// A run of text as glyph quads from TrueType fonts, for left-to-right scripts only: texts holding
// right-to-left or joining characters are refused, so the widgets fall back to system-font textures.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "Geometry.h"

#include <map>
#include <string>
#include <vector>

class TextureAtlas;
struct TQGlyphFont;

class TQFontTTF : public EngineObject {
public:
    TQFontTTF() = default;
    TQFontTTF(const TQFontTTF&) = delete;
    TQFontTTF& operator=(const TQFontTTF&) = delete;
    ~TQFontTTF() override;

    // Autoreleased glyphs of the text in the font (size in pixels), laid out in white; null when the font
    // name maps to nothing, a glyph cannot be made, or the text is not UTF-8 or holds right-to-left or
    // joining characters. An empty text gives an empty run. `extra` is kept with the run and changes no
    // glyph position, so copies made with another value line up; `flags` must be 0.
    static TQFontTTF* newFontTTF(const char* text, const char* fontName, float fontSize, float extra, int flags);
    bool initWithString(const char* text, const char* fontName, float fontSize, float extra);

    // Lays a new text out in the colour; false (the old quads kept) on the grounds newFontTTF refuses.
    bool updateFontQuads(const char* text, const Color4B& color);
    void updateFontColor(const Color4B& color);

    // The laid-out size in points: the advance of the run by the line height, divided by the content
    // scale factor (so it stays when the font size follows the content scale).
    Size getContentSize() const;
    float getFontSize() const { return m_fontSize; }
    float getExtra() const { return m_extra; }
    const std::string& getFontName() const { return m_fontName; }
    const std::string& getText() const { return m_text; }
    // Pixels from the bottom of the descender to the top of the ascender.
    float getLineHeight() const { return m_lineHeight; }
    // For a run whose quads and word breaks the caller lays into m_pages itself: its advance and line height
    // in pixels at the current content scale factor.
    void setLayoutMetrics(float advance, float lineHeight);
    // Where the run's origin lies in the drawing node, in pixels.
    void setDrawOffset(const Point& offset) { m_drawOffset = offset; }
    const Point& getDrawOffset() const { return m_drawOffset; }

    // Draws every page's quads in the current node space, moved by the draw offset.
    void draw() const;

    // The glyph quads by page of the glyph cache, in pixels of the run: x from 0 at the pen start, y from
    // 0 at the bottom of the line to the line height. Every character but line breaks has a quad, blank
    // ones (spaces) with zero height at the baseline.
    std::map<unsigned int, TextureAtlas*> m_pages;
    // The left x of each word-separating glyph (space), ascending, in the run's pixels.
    std::vector<float> m_wordBreaks;

private:
    void clearPages();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
    float m_extra = 0;
    float m_advance = 0;
    float m_lineHeight = 0;
    float m_contentScale = 1;
    Color4B m_color = Color4B(255, 255, 255, 255);
    Point m_drawOffset;
    TQGlyphFont* m_font = nullptr;
};
