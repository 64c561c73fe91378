// System-font text: lines, direction runs, HarfBuzz shaping, FreeType rasterising, per-character cells.
#include "TextRenderer.h"

#include "EngineLog.h"
#include "FontLibrary.h"
#include "Image.h"
#include "SaturatingCast.h"
#include "Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Text is decoded, cut into lines at newlines, and each line is split into runs of one direction
// that HarfBuzz shapes along a shared pen. Only when the lines are measured is the picture sized,
// since right-to-left lines are aligned to the widest one. A second pass then draws the glyphs
// with FreeType and moves the cells to their final places. Cells come out in the order of the
// decoded characters, newlines included, whatever the visual order.
enum class Strength { Left, Right, Neutral };

Strength strengthOf(char32_t c)
{
    // Tested first, so a character accepted here stays strong even if it lies in one of the
    // neutral ranges below.
    if (Utf8::isRightToLeftOrJoining(c))
        return Strength::Right;
    // ASCII digits count as left-to-right letters do; spaces, punctuation and control characters
    // are neutral.
    bool asciiNeutral = c < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (asciiNeutral || (c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F))
        return Strength::Neutral;
    return Strength::Left;
}

struct PlacedGlyph {
    unsigned int index;
    float x, y; // pen position of the glyph in the line, y upwards from the baseline
};

struct Run {
    size_t first, last; // character indices, inclusive
    bool rightToLeft;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    std::vector<GlyphCell> cells; // one per character of the line, x relative to the line start
    float width = 0;
    bool rightToLeft = false;
};

// One deleter with two overloads serves both kinds of HarfBuzz handle.
struct HbDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};

// Neutral characters take the direction of the strong characters around them when both agree, else
// the line's direction.
std::vector<Run> directionRuns(const std::vector<Utf8Char>& chars, size_t begin, size_t end, bool* lineRtl)
{
    std::vector<Strength> strength;
    for (size_t i = begin; i < end; ++i)
        strength.push_back(strengthOf(chars[i].codePoint));
    *lineRtl = false;
    // The first strong character decides the line; a line of neutrals alone stays left-to-right.
    for (Strength s : strength)
        if (s != Strength::Neutral) {
            *lineRtl = s == Strength::Right;
            break;
        }
    std::vector<bool> rtl(strength.size(), *lineRtl);
    // The line's own direction stands in for the missing neighbour at both ends. In a
    // left-to-right line "a", a right-to-left letter, "!", the final "!" has Right before it and
    // Left after it, so it takes the line's direction and forms a run of its own.
    Strength previous = *lineRtl ? Strength::Right : Strength::Left;
    for (size_t i = 0; i < strength.size(); ++i) {
        if (strength[i] != Strength::Neutral) {
            previous = strength[i];
            rtl[i] = previous == Strength::Right;
            continue;
        }
        size_t j = i;
        while (j < strength.size() && strength[j] == Strength::Neutral)
            ++j;
        Strength next = j < strength.size() ? strength[j] : (*lineRtl ? Strength::Right : Strength::Left);
        bool resolved = previous == next ? next == Strength::Right : *lineRtl;
        for (size_t k = i; k < j; ++k)
            rtl[k] = resolved;
        // The loop's increment then lands on j, the next strong character. j is at least i + 1
        // here, so this cannot go below zero.
        i = j - 1;
    }
    std::vector<Run> runs;
    for (size_t i = 0; i < rtl.size(); ++i) {
        if (runs.empty() || runs.back().rightToLeft != rtl[i])
            runs.push_back(Run{begin + i, begin + i, rtl[i]});
        else
            runs.back().last = begin + i;
    }
    return runs;
}

// Shapes one run and appends its glyphs at the pen; fills the cells of its characters.
void shapeRun(hb_font_t* font, const std::string& text, const std::vector<Utf8Char>& chars, const Run& run,
              size_t lineBegin, float* pen, Line* line)
{
    std::unique_ptr<hb_buffer_t, HbDeleter> buffer(hb_buffer_create());
    size_t byteBegin = chars[run.first].offset;
    size_t byteEnd = chars[run.last].offset + chars[run.last].length;
    // The whole text is passed with the run as a section of it, so HarfBuzz sees the neighbouring
    // characters as context for joining. Cluster values are then byte offsets into the whole text
    // and compare directly with the characters' offsets.
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned>(byteBegin),
                       static_cast<int>(byteEnd - byteBegin));
    // Set before the guess, which fills in only what is still unset, so the direction found by
    // directionRuns stands.
    hb_buffer_set_direction(buffer.get(), run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font, buffer.get(), nullptr, 0);
    unsigned int count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

    // The horizontal extent of each cluster, by the byte offset that starts it.
    std::vector<std::pair<uint32_t, std::pair<float, float>>> clusters;
    for (unsigned int i = 0; i < count; ++i) {
        // Positions come in 64ths of a pixel: an advance of 640 is 10 pixels.
        float advance = static_cast<float>(positions[i].x_advance) / 64.0f;
        // After shaping, codepoint holds a glyph index. The offsets move this glyph alone and
        // leave the pen where it is.
        line->glyphs.push_back(PlacedGlyph{info[i].codepoint, *pen + positions[i].x_offset / 64.0f,
                                           positions[i].y_offset / 64.0f});
        // Several glyphs can share a cluster, such as a letter and its mark; their extents are
        // joined into one.
        auto found = std::find_if(clusters.begin(), clusters.end(),
                                  [&](const auto& c) { return c.first == info[i].cluster; });
        if (found == clusters.end())
            clusters.push_back({info[i].cluster, {*pen, *pen + advance}});
        else
            found->second = {std::min(found->second.first, *pen), std::max(found->second.second, *pen + advance)};
        *pen += advance;
    }
    // Right-to-left runs give their clusters in descending byte order, while the search for
    // members below needs each cluster followed by the next higher start.
    std::sort(clusters.begin(), clusters.end());
    // Characters belong to the cluster that starts at or before them; a cluster's width is shared.
    for (size_t c = 0; c < clusters.size(); ++c) {
        uint32_t start = clusters[c].first;
        uint32_t stop = c + 1 < clusters.size() ? clusters[c + 1].first : static_cast<uint32_t>(byteEnd);
        std::vector<size_t> members;
        for (size_t i = run.first; i <= run.last; ++i)
            if (chars[i].offset >= start && chars[i].offset < stop)
                members.push_back(i);
        float left = clusters[c].second.first, right = clusters[c].second.second;
        // A ligature of three characters from 10 to 40 gives each a share of 10. Left-to-right
        // their cells start at 10, 20 and 30; right-to-left at 30, 20 and 10, as the first
        // character is rightmost.
        float share = members.empty() ? 0 : (right - left) / static_cast<float>(members.size());
        for (size_t m = 0; m < members.size(); ++m) {
            float x = run.rightToLeft ? right - share * static_cast<float>(m + 1) : left + share * static_cast<float>(m);
            // Only x and width are known here; render fills in the row and the height.
            line->cells[members[m] - lineBegin].rect = Rect(x, 0, share, 0);
        }
    }
}

// Draws one glyph into the alpha channel, clipped to the image. A glyph that cannot be loaded or
// is not 8-bit grey is left out, though its advance still takes up room.
void blit(FT_Face face, unsigned int glyphIndex, int left, int baselineRow, Image* image)
{
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return;
    int x0 = left + face->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline while image rows count downwards, hence the
    // subtraction.
    int y0 = baselineRow - face->glyph->bitmap_top;
    for (unsigned int r = 0; r < bitmap.rows; ++r) {
        int row = y0 + static_cast<int>(r);
        if (row < 0 || row >= image->getHeight())
            continue;
        // The cast keeps the product signed, since pitch may be negative and the row number is
        // unsigned.
        const unsigned char* source = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
        for (unsigned int c = 0; c < bitmap.width; ++c) {
            int x = x0 + static_cast<int>(c);
            if (x < 0 || x >= image->getWidth())
                continue;
            uint8_t* p = image->pixelAt(x, row);
            // Where glyphs overlap the stronger coverage wins: 120 over 200 leaves 200, so a later
            // glyph cannot thin an earlier one.
            p[3] = std::max(p[3], source[c]);
        }
    }
}

} // namespace

// Image and cells are written only at the very end, so a false return leaves both as they were.
bool TextRenderer::render(const std::string& text, const std::string& fontName, float fontSize, Image* image,
                          std::vector<GlyphCell>* cells)
{
    std::vector<Utf8Char> chars;
    if (text.empty() || !Utf8::decode(text, &chars))
        return false;
    FT_Face face = FontLibrary::shared()->faceFor(fontName);
    if (!face)
        return false;
    // Must come before the HarfBuzz font is made, which takes its scale from the face's current
    // size, and before the metrics are read.
    if (!FontLibrary::shared()->usePixelSize(face, FontLibrary::pixelSizeFor(fontSize)))
        return false;
    std::unique_ptr<hb_font_t, HbDeleter> font(hb_ft_font_create_referenced(face));
    // Rounded outwards to whole pixels: 13.2 above and 3.4 below the baseline become 14 and -4, a
    // line height of 18.
    int ascender = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    int descender = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
    int lineHeight = std::max(1, ascender - descender);

    std::vector<Line> lines(1);
    size_t lineBegin = 0;
    // Runs one step past the last character so that the final line is closed too. "a\n" therefore
    // gives two lines, the second empty.
    for (size_t i = 0; i <= chars.size(); ++i) {
        bool breaks = i == chars.size() || chars[i].codePoint == '\n';
        if (!breaks)
            continue;
        Line& line = lines.back();
        line.cells.resize(i - lineBegin);
        float pen = 0;
        if (i > lineBegin) {
            std::vector<Run> runs = directionRuns(chars, lineBegin, i, &line.rightToLeft);
            // The pen moves from left to right, so the run read first in a right-to-left line has
            // to be shaped last to end up rightmost.
            if (line.rightToLeft)
                std::reverse(runs.begin(), runs.end());
            for (const Run& run : runs)
                shapeRun(font.get(), text, chars, run, lineBegin, &pen, &line);
        }
        line.width = pen;
        if (i < chars.size()) {
            lines.emplace_back();
            lineBegin = i + 1;
        }
    }

    float widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    // At least 1, so that a text of newlines alone still gives a picture. The saturating cast
    // keeps an enormous width within int for the size check to reject.
    int width = std::max(1, saturatingCast<int>(std::ceil(widest)));
    long height = static_cast<long>(lineHeight) * static_cast<long>(lines.size());
    if (width > Image::maxSide || height > Image::maxSide) {
        EngineLog::log("TextRenderer: a text of %d x %ld pixels is too large", width, height);
        return false;
    }
    Image picture(width, static_cast<int>(height));
    std::vector<uint8_t>& pixels = picture.pixels();
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255; // white; the glyphs set the alpha
    std::vector<GlyphCell> allCells;
    allCells.reserve(chars.size());
    for (size_t l = 0; l < lines.size(); ++l) {
        Line& line = lines[l];
        float shift = line.rightToLeft ? static_cast<float>(width) - line.width : 0;
        int top = static_cast<int>(l) * lineHeight;
        for (const PlacedGlyph& glyph : line.glyphs)
            blit(face, glyph.index, static_cast<int>(std::lround(shift + glyph.x)),
                 top + ascender - static_cast<int>(std::lround(glyph.y)), &picture);
        for (GlyphCell& cell : line.cells) {
            cell.rect.origin = Point(cell.rect.origin.x + shift, static_cast<float>(top));
            cell.rect.size.height = static_cast<float>(lineHeight);
            allCells.push_back(cell);
        }
        if (l + 1 < lines.size()) {
            GlyphCell newline;
            // The newline's cell has no width and stands where the line ends in reading order: its
            // left edge for right-to-left, its right edge otherwise.
            newline.rect = Rect(line.rightToLeft ? shift : shift + line.width, static_cast<float>(top), 0,
                                static_cast<float>(lineHeight));
            newline.newline = 1;
            allCells.push_back(newline);
        }
    }
    *image = std::move(picture);
    // The swap replaces whatever the caller's vector held; a caller that needs no cells passes
    // null.
    if (cells)
        cells->swap(allCells);
    return true;
}
