// Temporary download, installed-resource and store folders, set as the path service's and the resolver's roots.
#pragma once

#include "TempDir.h"

#include <cstdint>
#include <functional>
#include <string>

// Sets the roots on the engine's resolver and through TQPath for its lifetime, so the two agree whether the
// path service is made before, during or after the test; clears both after.
class TempResourceRoots {
public:
    TempResourceRoots();
    ~TempResourceRoots();
    TempResourceRoots(const TempResourceRoots&) = delete;
    TempResourceRoots& operator=(const TempResourceRoots&) = delete;

    // Full paths of the three folders, each ending in "/".
    std::string downloadDir() const { return m_dir.path() + "/download/"; }
    std::string resourceDir() const { return m_dir.path() + "/res/"; }
    std::string storeDir() const { return m_dir.path() + "/store/"; }

    // Writes a file below one of the folders and answers its full path.
    std::string writeDownload(const std::string& relative, const std::string& content) const;
    std::string writeResource(const std::string& relative, const std::string& content) const;
    std::string writeStore(const std::string& relative, const std::string& content) const;
    // Writes a PNG below the resource folder whose pixel (x, y), y downwards, is pixel(x, y) as RGBA.
    using PixelFunction = std::function<uint32_t(int x, int y)>;
    std::string writePng(const std::string& relative, int width, int height, const PixelFunction& pixel) const;

private:
    TempDir m_dir;
};

// The PNG bytes of a picture whose pixel (x, y), y downwards, is pixel(x, y) as 0xRRGGBBAA.
std::string pngBytes(int width, int height, const TempResourceRoots::PixelFunction& pixel);
