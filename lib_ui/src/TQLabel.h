// The single-line text node: glyphs of the text, or a system-font texture of it where no glyph run can be made,
// with an outline (four offset copies under it) or a shadow (one copy under it) that replace each other.
#pragma once

#include "Color.h"
#include "TQGlyphCopies.h"
#include "TQNode.h"
#include "TQString.h"

class Texture;
class TextureAtlas;
class TQFontTTF;

namespace TQEngine {

class TQLabel : public TQNode {
public:
    static TQRuntimeClass classTQLabel;

    // A new label after initWithString, autoreleased; null when that fails.
    static TQLabel* labelWithStringFont(const char* text, const char* fontName, float fontSize);
    TQLabel() = default;
    ~TQLabel() override;
    TQLabel(const TQLabel&) = delete;
    TQLabel& operator=(const TQLabel&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQLabel; }

    // False for a null text or font name, or when the node's init fails. An empty text gives the size (0, 0)
    // and no glyphs; any other text is laid out in glyphs, else in a system-font texture, else shows nothing.
    bool initWithString(const char* text, const char* fontName, float fontSize);
    // A new text laid out (glyphs, else texture) with the outline or the shadow applied again; nothing for null
    // or for the text shown. A label without glyphs tries to make them again at every new text.
    void setText(const char* text);
    const char* getText() const { return m_text.getData(); }

    // The text colour; glyphs take it at once, the texture at the next draw. Alpha 0 hides glyph text with its
    // copies.
    void setColor(const Color4B& color);
    const Color4B& getTextColor() const { return m_textColor; }
    // The outline: four copies one pixel off each diagonal (glyphs), or four sheared quads of the texture.
    void setDoubleRenderWithColor(const Color4B& color);
    // The shadow: one copy at (0, -1), glyphs only.
    void setProjection(const Color4B& color);
    // Drops the copies; the colours stay, so the next text brings them back.
    void clearStroke();
    // The draw offset of the index (0-7, see TQGlyphCopies::drawOffset); nothing for null or another index.
    void resetDrawAt(TQFontTTF* glyphs, int index);
    // The texture's outline quads, when an outline colour is set and a texture is shown.
    void setTextureAtlas();

    // The node's fill, then the copies and the glyphs, or the texture's outline and the texture.
    void draw() override;

    // What is drawn: the glyphs (null without), their copies, the texture (null without) and its outline quads.
    const TQFontTTF* getGlyphs() const { return m_glyphs; }
    const TQGlyphCopies& getCopies() const { return m_copies; }
    const Texture* getTexture() const { return m_texture; }
    const TextureAtlas* getOutlineAtlas() const { return m_outlineAtlas; }

protected:
    // The font of the texts to come, for subclasses that start without initWithString.
    void setFont(const char* fontName, float fontSize);

private:
    // Glyphs of the text, retained and coloured, with their size as the label's; false when none can be made.
    bool makeGlyphs();
    // The texture of the text with its size as the label's and its outline quads; without one, nothing shows.
    void makeTexture();

    TQString m_text;
    TQString m_fontName;
    Texture* m_texture = nullptr;
    float m_fontSize = 0;
    Color4B m_textColor = Color4B(255, 255, 255, 255);
    Color4B m_outlineColor;
    Color4B m_shadowColor;
    TextureAtlas* m_outlineAtlas = nullptr;
    TQFontTTF* m_glyphs = nullptr;
    TQGlyphCopies m_copies;
};

} // namespace TQEngine
