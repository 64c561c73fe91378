// The textured quad record of the engine: four corners, each a position, a colour and texture coordinates.
#pragma once

#include "Color.h"

#include <utility>

struct Vertex3F {
    float x = 0, y = 0, z = 0;
    constexpr Vertex3F() = default;
    constexpr Vertex3F(float px, float py, float pz = 0) : x(px), y(py), z(pz) {}
};

struct Tex2F {
    float u = 0, v = 0;
    constexpr Tex2F() = default;
    constexpr Tex2F(float pu, float pv) : u(pu), v(pv) {}
};

struct QuadCorner {
    Vertex3F position;
    Color4B color;
    // Texture coordinates from 0 to 1; v = 0 is the top row of the picture.
    Tex2F texCoords;
};

// Corners in the order top-left, bottom-left, top-right, bottom-right (positions in pixels, y upwards).
struct Quad {
    QuadCorner tl, bl, tr, br;

    // Mirrors the picture inside the quad: its texture coordinates swap sides.
    void flipTexCoords(bool flipX, bool flipY)
    {
        if (flipX) {
            std::swap(tl.texCoords, tr.texCoords);
            std::swap(bl.texCoords, br.texCoords);
        }
        if (flipY) {
            std::swap(tl.texCoords, bl.texCoords);
            std::swap(tr.texCoords, br.texCoords);
        }
    }
};
