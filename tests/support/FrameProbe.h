// Pixel access and small textures for drawing tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Image;
class Texture;

// The pixel (x, y) of an image as 0xRRGGBBAA, y upwards from the bottom row as the renderer counts.
uint32_t pixelAt(const Image& image, int x, int y);
// The frame of the shared renderer.
uint32_t framePixel(int x, int y);
// A new texture (one reference) from rows of letters, top row first; each letter picks its colour from
// the palette by its distance from 'a'.
Texture* textureFromRows(const std::vector<std::string>& rows, const std::vector<uint32_t>& palette);
// The rows of letters that the frame region shows, top row first, against the palette ('.' for a pixel
// that is not in it).
std::vector<std::string> frameRows(int x, int y, int width, int height, const std::vector<uint32_t>& palette);
