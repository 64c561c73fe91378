// Fuzz target: a nine-patch layout file, read by TQPoint9Atlas, fitted to a small picture, laid out at a few
// sizes and drawn.
#include "AffineTransform.h"
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "Image.h"
#include "SoftwareRenderer.h"
#include "TQPoint9Atlas.h"
#include "TextureAtlas.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
constexpr std::size_t kMaxInput = 4096;

// The picture every layout is fitted to: 12 × 8 pixels, written once.
const std::string& picture()
{
    static const std::string path = [] {
        Image image(12, 8);
        image.fill(200, 100, 50, 255);
        std::string file = FuzzScratchFolder::shared().pathOf("frame.png");
        if (!image.saveToPng(file))
            std::abort();
        return file;
    }();
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzQuietLog quiet;
    static const bool ready = [] {
        SoftwareRenderer::shared()->setFrameSize(24, 16);
        DrawContext::setNodeTransform(AffineTransform::identity());
        return true;
    }();
    (void)ready;
    if (size > kMaxInput)
        return 0;
    const std::string layout = FuzzScratchFolder::shared().write("frame.txt", data, size);
    TQPoint9Atlas::Insets parsed;
    const bool readable = TQPoint9Atlas::parseLayout(std::string(reinterpret_cast<const char*>(data), size), &parsed);
    {
        TQPoint9Atlas frame;
        if (frame.initWithFile(picture().c_str(), layout.c_str())) {
            const TQPoint9Atlas::Insets& insets = frame.getInsets();
            if (!readable || insets.left != parsed.left || insets.right != parsed.right || insets.top != parsed.top ||
                insets.bottom != parsed.bottom)
                std::abort();
            // Larger than the picture, as large, and smaller than its corners.
            for (const Rect& rect : {Rect(0, 16, 24, 16), Rect(0, 8, 12, 8), Rect(2, 5, 3, 3)}) {
                frame.setRect(rect);
                if (frame.atlas()->getTotalQuads() > 9)
                    std::abort();
                frame.draw();
            }
        }
    }
    AutoreleasePool::shared().drain();
    return 0;
}
