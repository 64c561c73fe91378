// The pixel arithmetic of the rasteriser over runs of pixels: tinting and "source over" blending of straight
// alpha, with nearest or bilinear sampling on the way. Four pixels at a time with SSE2, else a portable loop;
// both give the same bytes.
#pragma once

#include <cstdint>

class RasterSpans {
public:
    // x·y / 255 rounded to nearest, exact for bytes.
    static unsigned mul255(unsigned x, unsigned y)
    {
        const unsigned t = x * y + 128;
        return (t + (t >> 8)) >> 8;
    }

    // Blends count source pixels (RGBA bytes, not premultiplied) over the target's; each source channel is first
    // multiplied by the tint's (mul255) when a tint is given. A source alpha of 0 leaves the target pixel, 255
    // replaces it.
    static void blend(uint8_t* target, const uint8_t* source, int count, const uint8_t* tint);

    // The same blend, source pixel i being the texel of the row at columns[i].
    static void blendFromRow(uint8_t* target, const uint8_t* texelRow, const int* columns, int count,
                             const uint8_t* tint);

    // The same blend, source pixel i filtered from texel pairs (each a texel and its right neighbour): its
    // upper pair at upper + 4·top[i], its lower one at lower + 4·bottom[i], weighted wx[i] (0 to 256) for the
    // neighbours and wy[i·wyStep] (0 to 255) for the lower pair (wyStep 0: one weight for the whole run).
    static void blendFiltered(uint8_t* target, const uint8_t* upper, const uint8_t* lower, const int* top,
                              const int* bottom, const uint16_t* wx, const uint16_t* wy, unsigned wyStep, int count,
                              const uint8_t* tint);

    // One pixel of the same blend, its source given as channels.
    static void blendPixel(uint8_t* target, unsigned r, unsigned g, unsigned b, unsigned a);

    // Filters count pixels: each from the texels at (x0, y0), (x1, y0), (x0, y1) and (x1, y1) (RGBA bytes, one
    // array each), weighted by wx and wy out of 256 for the second texel of each axis. The blends above filter
    // the same way.
    static void bilinear(uint8_t* out, const uint8_t* q00, const uint8_t* q10, const uint8_t* q01, const uint8_t* q11,
                         const uint16_t* wx, const uint16_t* wy, int count);
};
