// A temporary download, resource and store folder set as the resolver's roots for one test.
#pragma once

#include "TempDir.h"

#include <cstdint>
#include <functional>
#include <string>

class ResourceRoots {
public:
    // Sets the roots "download", "res" and "store" below a fresh temporary folder.
    ResourceRoots();
    // Clears the roots.
    ~ResourceRoots();
    ResourceRoots(const ResourceRoots&) = delete;
    ResourceRoots& operator=(const ResourceRoots&) = delete;

    std::string download() const { return m_dir.file("download"); }
    std::string resources() const { return m_dir.file("res"); }
    std::string store() const { return m_dir.file("store"); }

    // Writes a file below the resource root (or another root's folder name) and answers its full path.
    std::string writeResource(const std::string& relative, const std::string& content) const;
    std::string writeDownload(const std::string& relative, const std::string& content) const;
    // Writes a PNG below the resource root whose pixel (x, y), y downwards, is pixel(x, y) as RGBA.
    using PixelFunction = std::function<uint32_t(int x, int y)>;
    std::string writePng(const std::string& relative, int width, int height, const PixelFunction& pixel) const;

    const TempDir& dir() const { return m_dir; }

private:
    TempDir m_dir;
};

// The PNG bytes of a picture whose pixel (x, y), y downwards, is pixel(x, y) as 0xRRGGBBAA.
std::string pngBytes(int width, int height, const ResourceRoots::PixelFunction& pixel);
