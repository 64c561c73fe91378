// One run of text in the rich text: glyph quads of a TrueType run laid into the text's lines (glyph mode), or,
// when the run cannot be made of glyphs, a system-font texture with one cell per character (texture mode).
#pragma once

#include "GlyphCell.h"
#include "Quad.h"
#include "TQNode.h"
#include "TextVectorHeight.h"

#include <string>
#include <vector>

class TextureAtlas;
class TQFontTTF;

namespace TQEngine {

class TQTextAtlas : public TQNode {
public:
    TQTextAtlas() = default;
    ~TQTextAtlas() override;
    TQTextAtlas(const TQTextAtlas&) = delete;
    TQTextAtlas& operator=(const TQTextAtlas&) = delete;

    // Glyph mode when a glyph run of the text can be made (coloured at once), else texture mode: the text in
    // the system font with its cells and an empty quad batch for the owner to fill. False for a null text or
    // font name, or a text neither can render. The node's own init is not run.
    bool initWithString(const char* text, const char* fontName, float fontSize, const Color4B& color);

    // Glyph mode: lays the run out from the text's right-to-left pen (pixels; y is the top of the current line)
    // into lines of the width (points). Where the lines break follows the run's own left-to-right order, with
    // words kept together when the language is English; the piece of the run on each line then ends at that
    // line's pen, the right edge for a new line, and the pen is left at the left end of the last piece. Every
    // wrap moves the pen down by the line height, which first rises to the run's own, and adds it to the
    // height of the last line record. False for a texture-mode run (nothing changed); true otherwise.
    bool setDrawAt(Point& pen, unsigned int width, unsigned int& lineHeight, TQTextLines& lines);

    // Texture mode: the pixel size of the run's texture; (0, 0) without a quad batch.
    Size atlasSize() const;
    // Texture mode: appends a copy of the quad, doubling a full batch first; nothing without a batch.
    void addQuad(const Quad& quad);
    unsigned int quadCount() const;

    // The glyphs (glyph mode) or the quad batch (texture mode); no node background.
    void draw() override;

    // Texture mode: one cell per character, in text order.
    const std::vector<GlyphCell>& getGlyphCells() const { return m_glyphCells; }
    // Glyph mode: the run; null in texture mode.
    TQFontTTF* getGlyphs() const { return m_glyphs; }
    // The text and colour of the last successful initWithString.
    const std::string& getString() const { return m_string; }
    const Color4B& getRunColor() const { return m_color; }

private:
    void releaseVisuals();
    void remember(const char* text, const Color4B& color);

    std::vector<GlyphCell> m_glyphCells;
    TextureAtlas* m_quadBatch = nullptr;
    TQFontTTF* m_glyphs = nullptr;
    std::string m_string;
    Color4B m_color;
};

// The layout's order of quads: true when both exist and a's bottom-left x is the smaller.
bool sortVector(const Quad* a, const Quad* b);

} // namespace TQEngine
