// The software renderer: draws textured quads, filled polygons and lines into an RGBA frame, with colour
// modulation, alpha blending and nested scissor rectangles. Coordinates are target pixels, y upwards.
#pragma once

#include "Color.h"
#include "FrameListener.h"
#include "Geometry.h"
#include "Image.h"
#include "Quad.h"

#include <vector>

struct RasterClip;

class DrawRecorder;
class Texture;

class SoftwareRenderer : public FrameListener {
public:
    static SoftwareRenderer* shared();
    // Detaches the shared renderer from the Director first.
    static void purgeShared();
    ~SoftwareRenderer() override;

    // Draws every frame of the Director: each frame starts at the window's size in pixels, cleared to
    // opaque black, with a fresh list in the recorder and no scissor.
    void attachToDirector();
    void detachFromDirector();
    bool isAttached() const { return m_attached; }
    void beginDraw() override;
    void endDraw() override;
    unsigned long framesDrawn() const { return m_framesDrawn; }

    // The frame: the window's size in pixels, cleared to opaque black.
    void setFrameSize(int widthPixels, int heightPixels);
    const Image& frame() const { return m_frame; }
    int frameWidth() const { return m_frame.getWidth(); }
    int frameHeight() const { return m_frame.getHeight(); }

    // Draws into another image until popTarget (render textures); each target has its own scissors.
    void pushTarget(Image* target);
    void popTarget();
    bool drawingToFrame() const { return m_targets.empty(); }

    // Fills the whole target, scissors ignored.
    void clear(const Color4B& color);

    // Clips every later primitive to the rectangle intersected with the rectangles pushed before it;
    // a pixel is inside when its centre is. An empty intersection hides everything until popped.
    void pushScissor(const Rect& rect);
    void popScissor();
    bool isScissored() const { return !target().scissors.empty(); }
    Rect currentScissor() const;

    // A textured quad: corner positions in target pixels, each corner's colour multiplies the texture.
    // Sampling is clamped to the texels the quad's coordinates span, so neighbours in a sheet never bleed.
    void drawQuad(const Texture* texture, const Quad& quad);
    // A filled convex polygon in one colour.
    void fillPolygon(const Point* points, int count, const Color4B& color);
    // A line of the given width in pixels, without caps.
    void drawLine(const Point& from, const Point& to, float width, const Color4B& color);

    // Every primitive is also listed with the recorder while one is set (not owned).
    void setRecorder(DrawRecorder* recorder) { m_recorder = recorder; }
    DrawRecorder* recorder() const { return m_recorder; }

    // Counts of primitives drawn and pixels they covered; for statistics and benchmarks.
    unsigned long primitivesDrawn() const { return m_primitives; }
    unsigned long pixelsCovered() const { return m_pixels; }

private:
    struct Target {
        Image* image = nullptr;
        std::vector<Rect> scissors; // each already intersected with the one below
    };
    Target& target() { return m_targets.empty() ? m_frameTarget : m_targets.back(); }
    const Target& target() const { return m_targets.empty() ? m_frameTarget : m_targets.back(); }
    RasterClip clipRect() const;
    void recordCommand(int kind, const Texture* texture, const Point* points, int count, const Color4B* colors,
                       float lineWidth);

    Image m_frame;
    Target m_frameTarget{&m_frame, {}};
    std::vector<Target> m_targets;
    DrawRecorder* m_recorder = nullptr;
    bool m_attached = false;
    unsigned long m_framesDrawn = 0;
    unsigned long m_primitives = 0;
    unsigned long m_pixels = 0;
};
