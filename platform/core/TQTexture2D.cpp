// System-font text textures with their cells.
#include "TQTexture2D.h"

#include "Image.h"
#include "TextRenderer.h"

// Renders into a temporary image, then loads this texture from it; a null argument or a failed
// step clears the cells.
std::vector<GlyphCell> TQTexture2D::renderText(const char* text, const char* fontName, float fontSize)
{
    std::vector<GlyphCell> cells;
    Image image;
    if (!text || !fontName || !TextRenderer::render(text, fontName, fontSize, &image, &cells) ||
        !initWithImage(&image))
        cells.clear();
    return cells;
}
