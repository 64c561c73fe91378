// The rectangle path of axis-aligned quads against their two triangles, and the run arithmetic against the
// per-pixel formulas it stands for.
#include "Image.h"
#include "RasterSpans.h"
#include "Rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {
// A 7x5 picture with every kind of alpha: 0, 255 and between, colours that differ texel to texel.
std::vector<uint8_t> picture(int width, int height)
{
    // Four bytes a texel, row by row; the cast comes first so that the product is formed as
    // size_t.
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        // The casts wrap modulo 256: texel 7 gets a red of 259 - 256 = 3.
        texels[4 * i] = static_cast<uint8_t>(37 * i);
        texels[4 * i + 1] = static_cast<uint8_t>(255 - 23 * i);
        texels[4 * i + 2] = static_cast<uint8_t>(90 + 11 * i);
        // Alpha goes round in threes: 255, 0, then a value between, 58 for texel 2 and 85 for
        // texel 5.
        texels[4 * i + 3] = static_cast<uint8_t>(i % 3 == 0 ? 255 : (i % 3 == 1 ? 0 : 40 + 9 * i));
    }
    return texels;
}

// Channels run from 0 to 255, not from 0 to 1.
struct Colour {
    float r, g, b, a;
};

// tl, bl, tr, br of the rectangle [x0, x1] × [y0, y1], texture coordinates (u0, v0) at tl to (u1, v1) at br.
void rectangle(RasterVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
               const Colour* colours)
{
    // y grows upwards and v downwards, so the top corners pair y1 with v0. The order tl, bl, tr,
    // br is the one the quad is drawn from.
    const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y1, y0, y1, y0};
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v0, v1};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xs[i];
        v[i].y = ys[i];
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].r = colours[i].r;
        v[i].g = colours[i].g;
        v[i].b = colours[i].b;
        v[i].a = colours[i].a;
    }
}
} // namespace

TEST(RasterizerTest, TheRectanglePathDrawsTheSamePixelsAsTheTwoTriangles)
{
    const int texWidth = 7, texHeight = 5;
    const std::vector<uint8_t> texels = picture(texWidth, texHeight);
    // One texel wide, so filtering has no neighbour to the side.
    const std::vector<uint8_t> column = picture(1, texHeight);
    struct Shape {
        const char* name;
        float x0, y0, x1, y1, u0, v0, u1, v1;
        float turn; // radians about the centre
    };
    // Corners on pixel centres and edges, between them, mirrored, magnified and reduced, beyond the target.
    const Shape shapes[] = {
        {"whole texels", 3, 2, 10, 7, 0, 0, 7, 5, 0},
        {"corners on pixel centres", 2.5f, 1.5f, 12.5f, 9.5f, 0, 0, 7, 5, 0},
        {"fractional corners", 1.3f, 0.7f, 17.9f, 11.2f, 0.4f, 0.2f, 6.1f, 4.7f, 0},
        {"mirrored in x", 15.2f, 1.1f, 2.6f, 10.4f, 0, 0, 7, 5, 0},
        {"mirrored in y", 2.2f, 11.6f, 14.8f, 0.9f, 0, 0, 7, 5, 0},
        {"texture turned upside down", 1.7f, 1.2f, 16.3f, 9.9f, 7, 5, 0, 0, 0},
        {"reduced", 4.1f, 3.3f, 7.2f, 5.1f, 0, 0, 7, 5, 0},
        {"one row", 0.2f, 4.2f, 19.7f, 4.9f, 0, 0, 7, 5, 0},
        {"part of the texture", 0.5f, 0.5f, 18.5f, 12.5f, 2, 1, 5, 4, 0},
        {"reaching past the target", -6.3f, -4.2f, 27.1f, 19.6f, 0, 0, 7, 5, 0},
        {"turned", 3.1f, 2.2f, 15.7f, 10.4f, 0, 0, 7, 5, 0.6f},
        {"a quarter turn", 4.5f, 2.5f, 14.5f, 9.5f, 0, 0, 7, 5, 1.5707964f},
    };
    const Colour white{255, 255, 255, 255}, tint{200, 120, 60, 255}, translucent{255, 255, 255, 150},
        tintedTranslucent{90, 200, 255, 77}, clear{255, 255, 255, 0}, red{255, 0, 0, 255};
    struct Colours {
        const char* name;
        Colour corners[4];
    };
    // The first five have one colour over the whole quad; the last differs at each corner, so the
    // colour has to be interpolated from pixel to pixel.
    const Colours colourings[] = {
        {"opaque white", {white, white, white, white}},
        {"tinted", {tint, tint, tint, tint}},
        {"translucent", {translucent, translucent, translucent, translucent}},
        {"tinted translucent", {tintedTranslucent, tintedTranslucent, tintedTranslucent, tintedTranslucent}},
        {"invisible", {clear, clear, clear, clear}},
        {"corner colours", {white, red, tintedTranslucent, tint}},
    };
    // The right and bottom bounds are exclusive: the first clip is the whole 20 by 14 target and
    // the last a single pixel.
    const RasterClip clips[] = {{0, 0, 20, 14}, {3, 2, 13, 9}, {6, 4, 7, 5}};
    // Opaque like the frame, translucent like a render texture.
    const uint8_t backgrounds[2][4] = {{10, 20, 30, 255}, {200, 100, 50, 120}};

    for (const Shape& shape : shapes)
        for (const Colours& colouring : colourings)
            for (const RasterClip& clip : clips)
                for (bool linear : {false, true})
                    // Sampling kept inside the texture's inner columns, free over all of it, and a texture one
                    // texel wide.
                    for (int variant = 0; variant < 3; ++variant)
                        for (const auto& background : backgrounds) {
                            // The loops reach this point 2592 times: 12 shapes, 6 colourings, 3
                            // clips, 2 filters, 3 texture variants and 2 backgrounds.
                            const bool narrow = variant == 2;
                            RasterTexture texture;
                            texture.pixels = narrow ? column.data() : texels.data();
                            texture.width = narrow ? 1 : texWidth;
                            texture.height = texHeight;
                            // The clamp bounds are inclusive texel indices. Variant 0 keeps
                            // columns 1 to 5 and rows 1 to 4 of the 7 by 5 picture; the others
                            // reach every texel.
                            texture.clampX0 = variant == 0 ? 1 : 0;
                            texture.clampX1 = variant == 0 ? texWidth - 2 : texture.width - 1;
                            texture.clampY0 = variant == 0 ? 1 : 0;
                            texture.clampY1 = texHeight - 1;
                            texture.linear = linear;
                            RasterVertex corners[4];
                            rectangle(corners, shape.x0, shape.y0, shape.x1, shape.y1, shape.u0, shape.v0, shape.u1,
                                      shape.v1, colouring.corners);
                            // The corners are turned once, before either path sees them, so both
                            // get the same floats. At a quarter turn the sides follow the axes
                            // again, but u then runs along y.
                            if (shape.turn != 0) {
                                const float cx = (shape.x0 + shape.x1) / 2, cy = (shape.y0 + shape.y1) / 2;
                                const float c = std::cos(shape.turn), s = std::sin(shape.turn);
                                for (RasterVertex& v : corners) {
                                    const float dx = v.x - cx, dy = v.y - cy;
                                    v.x = cx + dx * c - dy * s;
                                    v.y = cy + dx * s + dy * c;
                                }
                            }
                            // Both targets start from the same background, so any difference comes
                            // from the path taken.
                            Image fast(20, 14), general(20, 14);
                            fast.fill(background[0], background[1], background[2], background[3]);
                            general.fill(background[0], background[1], background[2], background[3]);
                            const unsigned long fastCovered =
                                Rasterizer::quad(fast, clip, corners, &texture, QuadPath::Fastest);
                            // The triangles are the reference that the fastest path has to match.
                            const unsigned long generalCovered =
                                Rasterizer::quad(general, clip, corners, &texture, QuadPath::Triangles);
                            const std::string what = std::string(shape.name) + ", " + colouring.name +
                                                     (linear ? ", linear" : ", nearest") +
                                                     ", texture " + std::to_string(variant) + ", clip " +
                                                     std::to_string(clip.x0) + "," + std::to_string(clip.y0) +
                                                     ", background alpha " + std::to_string(background[3]);
                            // The counts are compared as well as the pixels: an invisible quad
                            // leaves both pictures untouched, and only the count could show that
                            // the paths covered different pixels.
                            ASSERT_EQ(fastCovered, generalCovered) << what;
                            ASSERT_EQ(fast.pixels(), general.pixels()) << what;
                        }
}

TEST(RasterizerTest, RunsBlendAndFilterAsThePerPixelFormulas)
{
    // The standard fixes this generator's output for a given seed, so a failing round comes back
    // on each run.
    std::mt19937 random(5);
    auto byte = [&] { return static_cast<uint8_t>(random() % 256); };
    // Alphas of every class: 0, 255 and between, in runs and alone.
    auto alpha = [&] {
        // A quarter of the alphas are 0, a quarter 255 and the rest random, so the special cases
        // come up often.
        const unsigned kind = random() % 4;
        return static_cast<uint8_t>(kind == 0 ? 0 : (kind == 1 ? 255 : random() % 256));
    };
    // Blends one source pixel over d with colours not multiplied by alpha; the span functions must
    // give exactly these bytes.
    auto reference = [](uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a) {
        // This also guards the division below, whose divisor would be 0 for a clear source over a
        // clear target.
        if (a == 0)
            return;
        const unsigned inverse = 255 - a;
        // An opaque source or target gives an opaque result, so no division by the resulting alpha
        // is needed. The two products are rounded separately, which is part of what the spans must
        // reproduce.
        if (a == 255 || d[3] == 255) {
            const unsigned src[3] = {r, g, b};
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(RasterSpans::mul255(src[c], a) + RasterSpans::mul255(d[c], inverse));
            d[3] = 255;
            return;
        }
        // dw is the share of the target that still shows. With alpha 150 over alpha 120 it is 120
        // * 105 / 255 = 49, so outA is 199; a source of 255 over 200 then gives (38250 + 9800 +
        // 99) / 199 = 241. Adding outA / 2 rounds to the nearest value.
        const unsigned dw = RasterSpans::mul255(d[3], inverse), outA = a + dw;
        const unsigned src[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>((src[c] * a + d[c] * dw + outA / 2) / outA);
        d[3] = static_cast<uint8_t>(outA);
    };
    // Weights count in 256ths, so two passes scale by 65536 and 32768 is the half that rounds.
    // Between 0 on the left and 200 on the right, wx 64 and wy 0 give 12800 * 256 = 3276800, which
    // comes out as 50.
    auto filtered = [](const uint8_t* p00, const uint8_t* p10, const uint8_t* p01, const uint8_t* p11, unsigned wx,
                       unsigned wy, int c) {
        const unsigned top = p00[c] * (256 - wx) + p10[c] * wx, bottom = p01[c] * (256 - wx) + p11[c] * wx;
        return (top * (256 - wy) + bottom * wy + 32768) >> 16;
    };
    for (int round = 0; round < 200; ++round) {
        // Runs of 1 to 23 pixels, so odd lengths and short ends are covered as well as longer
        // stretches.
        const int count = 1 + static_cast<int>(random() % 23);
        const bool tinted = round % 2 == 1;
        const uint8_t tint[4] = {byte(), byte(), byte(), alpha()};
        // The 64 texels serve as one run and, for the filter, as two rows of 32.
        std::vector<uint8_t> texels(4 * 64), under(4 * static_cast<size_t>(count));
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = i % 4 == 3 ? alpha() : byte();
        // Opaque targets in some rounds, mixed in others.
        for (size_t i = 0; i < under.size(); ++i)
            under[i] = i % 4 == 3 ? (round % 3 == 0 ? alpha() : 255) : byte();
        std::vector<int> columns(static_cast<size_t>(count)), lower(static_cast<size_t>(count));
        std::vector<uint16_t> wx(static_cast<size_t>(count)), wy(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // At most 30, and at most 62 for the lower row, because the filter also reads the
            // texel to the right.
            columns[size_t(i)] = static_cast<int>(random() % 31);
            lower[size_t(i)] = 32 + static_cast<int>(random() % 31);
            // A column weight may be a full 256, which takes the right texel alone; a row weight
            // stops at 255.
            wx[size_t(i)] = static_cast<uint16_t>(random() % 257);
            wy[size_t(i)] = static_cast<uint16_t>(random() % 256);
        }
        const uint8_t* usedTint = tinted ? tint : nullptr;
        // Works out the wanted run pixel by pixel: sourceOf fetches the texel, the tint scales all
        // four channels, alpha included, and the reference blends it over the untouched target.
        auto expect = [&](const std::vector<uint8_t>& got, auto sourceOf, const char* what) {
            std::vector<uint8_t> want = under;
            for (int i = 0; i < count; ++i) {
                uint8_t s[4];
                sourceOf(i, s);
                for (int c = 0; c < 4 && tinted; ++c)
                    s[c] = static_cast<uint8_t>(RasterSpans::mul255(s[c], tint[c]));
                reference(&want[4 * size_t(i)], s[0], s[1], s[2], s[3]);
            }
            // A failed assertion leaves only this lambda, so the remaining checks and rounds still
            // run.
            ASSERT_EQ(got, want) << what << ", round " << round;
        };
        std::vector<uint8_t> got = under;
        RasterSpans::blend(got.data(), texels.data(), count, usedTint);
        expect(got, [&](int i, uint8_t* s) { std::copy_n(&texels[4 * size_t(i)], 4, s); }, "blend");

        got = under;
        // Each pixel picks its own texel, so columns may repeat or run backwards.
        RasterSpans::blendFromRow(got.data(), texels.data(), columns.data(), count, usedTint);
        expect(got, [&](int i, uint8_t* s) { std::copy_n(&texels[4 * size_t(columns[size_t(i)])], 4, s); },
               "nearest from a row");

        got = under;
        // Both rows use the same columns, the second starting 32 texels on. The 0 is the step
        // through the row weights, so wy[0] holds for the whole run.
        RasterSpans::blendFiltered(got.data(), texels.data(), texels.data() + 4 * 32, columns.data(), columns.data(),
                                   wx.data(), wy.data(), 0, count, usedTint);
        expect(got,
               [&](int i, uint8_t* s) {
                   const uint8_t* a = &texels[4 * size_t(columns[size_t(i)])];
                   const uint8_t* b = a + 4 * 32;
                   for (int c = 0; c < 4; ++c)
                       s[c] = static_cast<uint8_t>(filtered(a, a + 4, b, b + 4, wx[size_t(i)], wy[0], c));
               },
               "filtered rows");

        got = under;
        // Here both pointers name the same base and lower holds the second row's offsets; with a
        // step of 1 each pixel takes its own row weight.
        RasterSpans::blendFiltered(got.data(), texels.data(), texels.data(), columns.data(), lower.data(), wx.data(),
                                   wy.data(), 1, count, usedTint);
        expect(got,
               [&](int i, uint8_t* s) {
                   const uint8_t* a = &texels[4 * size_t(columns[size_t(i)])];
                   const uint8_t* b = &texels[4 * size_t(lower[size_t(i)])];
                   for (int c = 0; c < 4; ++c)
                       s[c] = static_cast<uint8_t>(filtered(a, a + 4, b, b + 4, wx[size_t(i)], wy[size_t(i)], c));
               },
               "filtered pairs");
    }
}
