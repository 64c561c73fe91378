// A texture holding a text in the system font, with one glyph cell per character.
#pragma once

#include "GlyphCell.h"
#include "Texture.h"

#include <vector>

class TQTexture2D : public Texture {
public:
    // Renders the text (shaped, right to left for right-to-left lines) into this texture and answers one
    // cell per character in text order; empty, the texture unchanged, when it cannot be rendered.
    std::vector<GlyphCell> renderText(const char* text, const char* fontName, float fontSize);
};
