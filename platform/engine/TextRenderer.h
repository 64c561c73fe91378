// Renders text with the system font into a picture: shaped with HarfBuzz, so Arabic and Persian join, and
// laid out right to left for right-to-left lines. White glyphs whose alpha is the coverage.
#pragma once

#include "GlyphCell.h"

#include <string>
#include <vector>

class Image;

class TextRenderer {
public:
    // One line per '\n'; a line whose first strong character is right-to-left is laid out from the right
    // edge, others from the left. Each character gets one cell, in text order: its slice of the line in
    // pixels (the characters of one shaped cluster share its width), the full line height, and the newline
    // mark for '\n'. False when the font name maps to nothing, the text is empty or not UTF-8, or the
    // picture would be too large.
    static bool render(const std::string& text, const std::string& fontName, float fontSize, Image* image,
                       std::vector<GlyphCell>* cells);
};
