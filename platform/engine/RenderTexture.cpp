// Off-screen drawing and its PNG files.
#include "RenderTexture.h"

#include "EngineLog.h"
#include "PathResolver.h"
#include "SaturatingCast.h"
#include "SoftwareRenderer.h"

#include <algorithm>
#include <memory>

namespace {
// NaN passes the clamp.
uint8_t channel(float value) { return saturatingCast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Where a name may be written: below the store root when relative, inside a root when absolute.
std::string writablePath(const std::string& name)
{
    // An empty string means refusal, which saveToFile checks for. Names with a parent component go
    // first, because the root test below only compares text and would accept a path that climbs
    // back out.
    if (name.empty() || PathResolver::hasParentComponent(name))
        return std::string();
    PathResolver& resolver = PathResolver::shared();
    if (!PathResolver::isAbsolute(name)) {
        std::string store = resolver.root(PathResolver::Store);
        return store.empty() ? std::string() : store + "/" + name;
    }
    for (int root = 0; root < PathResolver::RootCount; ++root) {
        std::string dir = resolver.root(static_cast<PathResolver::Root>(root));
        // The separator test keeps siblings out: with the root /data/app, the name
        // /data/app2/x.png matches all nine characters but has a 2 where the slash must be. The
        // root itself is refused too, as something must follow the slash.
        if (!dir.empty() && name.size() > dir.size() + 1 && name.compare(0, dir.size(), dir) == 0 &&
            name[dir.size()] == '/')
            return name;
    }
    return std::string();
}
} // namespace

RenderTexture* RenderTexture::create(int widthPixels, int heightPixels, int pixelFormat)
{
    auto* texture = new RenderTexture();
    if (!texture->initWithWidthAndHeight(widthPixels, heightPixels, pixelFormat)) {
        // A failed texture is released here; a good one is autoreleased, so a caller that keeps it
        // must retain it.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool RenderTexture::initWithWidthAndHeight(int widthPixels, int heightPixels, int pixelFormat)
{
    if (pixelFormat != Texture::PixelFormatRGBA8888 && pixelFormat != Texture::PixelFormatAutomatic)
        return false;
    // A byte count of 0 marks a size that can't be held, so it is refused before the image is
    // made.
    if (Image::byteCount(widthPixels, heightPixels, 4) == 0)
        return false;
    m_image = Image(widthPixels, heightPixels);
    return true;
}

void RenderTexture::begin() { beginWithClear(0, 0, 0, 0); }

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // A second begin before end does nothing, not even clear, so each push has one matching pop.
    if (m_drawing || m_image.isEmpty())
        return;
    // The renderer is given the address of m_image, so this object must stay alive until end.
    SoftwareRenderer::shared()->pushTarget(&m_image);
    m_drawing = true;
    clear(r, g, b, a);
}

void RenderTexture::end()
{
    if (!m_drawing)
        return;
    SoftwareRenderer::shared()->popTarget();
    m_drawing = false;
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    m_image.fill(channel(r), channel(g), channel(b), channel(a));
}

bool RenderTexture::saveToFile(const std::string& name, int x, int y, int width, int height) const
{
    std::string path = writablePath(name);
    if (path.empty()) {
        EngineLog::log("RenderTexture: %s may not be written", name.c_str());
        return false;
    }
    if (width == 0 || height == 0)
        return m_image.saveToPng(path);
    if (width < 0 || height < 0)
        return false;
    // Widened to long long so that x + width can't overflow an int.
    long long left = std::max(0, x), bottom = std::max(0, y);
    long long right = std::min<long long>(m_image.getWidth(), static_cast<long long>(x) + width);
    long long top = std::min<long long>(m_image.getHeight(), static_cast<long long>(y) + height);
    if (right <= left || top <= bottom)
        return false;
    // The region is given from the top row, so y is flipped: in an image 100 high, y 10 and height
    // 20 give top 30 and start at row 70.
    std::unique_ptr<Image> part(m_image.copyRegion(static_cast<int>(left), m_image.getHeight() - static_cast<int>(top),
                                                   static_cast<int>(right - left), static_cast<int>(top - bottom)));
    return part && part->saveToPng(path);
}
