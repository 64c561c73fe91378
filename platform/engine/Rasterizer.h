// Triangle scan conversion for the software renderer: exact fill rule, affine texture mapping, blending.
#pragma once

#include <cstdint>

class Image;

struct RasterVertex {
    float x = 0, y = 0; // target pixels, y upwards
    float u = 0, v = 0; // texels (not normalised), v downwards from the top row
    float r = 255, g = 255, b = 255, a = 255;
};

// Pixels [x0, x1) × [y0, y1), y upwards.
struct RasterClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

struct RasterTexture {
    const uint8_t* pixels = nullptr; // RGBA, top row first
    int width = 0, height = 0;
    // Texels that sampling may read, inclusive.
    int clampX0 = 0, clampY0 = 0, clampX1 = 0, clampY1 = 0;
    bool linear = false;
};

// How a quad is drawn: Fastest takes the rectangle path for a quad that allows it; Triangles always draws its
// two triangles (the pixels are the same either way).
enum class QuadPath { Fastest, Triangles };

class Rasterizer {
public:
    // The largest coordinate magnitude drawn; primitives beyond it are skipped.
    static constexpr float coordinateLimit = 1048576.0f;

    // Fills the pixels whose centres lie inside the triangle (a pixel on an edge shared by two triangles
    // is filled once), blending the colour, multiplied by the texture when one is given, over the target.
    // Answers the number of pixels covered.
    static unsigned long triangle(Image& target, const RasterClip& clip, const RasterVertex& a, const RasterVertex& b,
                         const RasterVertex& c, const RasterTexture* texture);

    // A textured quad, corners in the order top-left, bottom-left, top-right, bottom-right: the triangles
    // (tl, bl, tr) and (bl, br, tr). An axis-aligned quad of one colour whose texture runs along its sides is
    // drawn as one rectangle. Answers the number of pixels covered.
    static unsigned long quad(Image& target, const RasterClip& clip, const RasterVertex corners[4],
                              const RasterTexture* texture, QuadPath path = QuadPath::Fastest);
};
