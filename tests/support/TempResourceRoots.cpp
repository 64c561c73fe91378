// Temporary resource roots for tests that resolve names.
#include "TempResourceRoots.h"

#include "Image.h"
#include "PathResolver.h"
#include "TQPath.h"

#include <vector>

// Gives a test its own download, res and store folders and points both the PathResolver and the
// TQPath singleton at them. The write helpers use the same fixed folder names below m_dir,
// whatever the roots are set to later. writePng() builds its bytes with pngBytes() and stores them
// like any other resource.
TempResourceRoots::TempResourceRoots()
{
    // Set on the resolver first, so a path service made now adopts them and makes no default folders.
    PathResolver& resolver = PathResolver::shared();
    resolver.setRoot(PathResolver::Download, m_dir.makeDir("download"));
    resolver.setRoot(PathResolver::Resources, m_dir.makeDir("res"));
    resolver.setRoot(PathResolver::Store, m_dir.makeDir("store"));
    TQPath* path = TQPath::getSingleton();
    // Set here as well, because a path service that existed before would not have taken its paths
    // from the resolver just now.
    path->setDownloadPath(downloadDir().c_str());
    path->setResourcePath(resourceDir().c_str());
    path->setStorePath(storeDir().c_str());
}

TempResourceRoots::~TempResourceRoots()
{
    // The body runs before m_dir is destroyed, so the paths are cleared while the folders still
    // exist.
    TQPath* path = TQPath::getSingleton();
    path->setDownloadPath("");
    path->setResourcePath("");
    path->setStorePath("");
}

std::string TempResourceRoots::writeDownload(const std::string& relative, const std::string& content) const
{
    // The prefix must stay the name given to makeDir() in the constructor, or the file lands
    // outside the root.
    return m_dir.write("download/" + relative, content);
}

std::string TempResourceRoots::writeResource(const std::string& relative, const std::string& content) const
{
    return m_dir.write("res/" + relative, content);
}

std::string TempResourceRoots::writeStore(const std::string& relative, const std::string& content) const
{
    return m_dir.write("store/" + relative, content);
}

std::string TempResourceRoots::writePng(const std::string& relative, int width, int height,
                                        const PixelFunction& pixel) const
{
    return writeResource(relative, pngBytes(width, height, pixel));
}

std::string pngBytes(int width, int height, const TempResourceRoots::PixelFunction& pixel)
{
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Asked row by row from the top left. A value of 0xFF800040 gives red 255, green 128,
            // blue 0 and alpha 64, as each cast keeps the low 8 bits.
            uint32_t value = pixel(x, y);
            uint8_t* p = image.pixelAt(x, y);
            p[0] = static_cast<uint8_t>(value >> 24);
            p[1] = static_cast<uint8_t>(value >> 16);
            p[2] = static_cast<uint8_t>(value >> 8);
            p[3] = static_cast<uint8_t>(value);
        }
    std::vector<uint8_t> bytes = image.encodePng();
    // Built from a range, so zero bytes inside the PNG do not end the string.
    return std::string(bytes.begin(), bytes.end());
}
