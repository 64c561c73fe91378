// A 1334x750 frame of 500 textured quads (every fourth turned, every third translucent), in nanoseconds per
// pixel drawn: nearest sampling at most 6 times a memcpy of as many pixels, linear at most 2.5 times nearest;
// and the frame's axis-aligned quads at most 1.5 times the time pixman takes to draw the same quads. Each
// figure is the best of rounds taken in turn with its anchor.
#include "BestTimes.h"
#include "Image.h"
#include "RecordingReporter.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int kWidth = 1334, kHeight = 750, kQuads = 500, kSide = 128;

// One quad of the frame, with the centre and size it was made from.
struct Placed {
    Quad quad;
    float cx, cy, w, h;
    bool turned, translucent;
};

struct Scene {
    Image picture{kSide, kSide};
    Texture texture;
    std::vector<Placed> quads;

    Scene()
    {
        // A picture with a soft alpha edge, as UI art has.
        for (int row = 0; row < kSide; ++row)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = picture.pixelAt(x, row);
                p[0] = static_cast<uint8_t>(x * 2);
                p[1] = static_cast<uint8_t>(row * 2);
                p[2] = 128;
                p[3] = (x < 8 || row < 8) ? 128 : 255;
            }
        texture.initWithImage(&picture);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(40, 160), angle(0, 6.2832f);
        for (int i = 0; i < kQuads; ++i) {
            Placed p;
            p.cx = x(random);
            p.cy = y(random);
            p.w = size(random);
            p.h = size(random);
            p.turned = i % 4 == 0;
            p.translucent = i % 3 == 0;
            float a = p.turned ? angle(random) : 0;
            float c = std::cos(a), s = std::sin(a);
            auto corner = [&](float dx, float dy) { return Vertex3F(p.cx + dx * c - dy * s, p.cy + dx * s + dy * c); };
            Color4B colour(255, 255, 255, p.translucent ? 160 : 255);
            p.quad.tl = {corner(-p.w / 2, p.h / 2), colour, {0, 0}};
            p.quad.bl = {corner(-p.w / 2, -p.h / 2), colour, {0, 1}};
            p.quad.tr = {corner(p.w / 2, p.h / 2), colour, {1, 0}};
            p.quad.br = {corner(p.w / 2, -p.h / 2), colour, {1, 1}};
            quads.push_back(p);
        }
    }

    // Draws the quads (all, or the axis-aligned ones) and answers the pixels they covered.
    unsigned long draw(SoftwareRenderer& renderer, bool alignedOnly)
    {
        const unsigned long before = renderer.pixelsCovered();
        for (const Placed& p : quads)
            if (!alignedOnly || !p.turned)
                renderer.drawQuad(&texture, p.quad);
        benchmark::ClobberMemory();
        return renderer.pixelsCovered() - before;
    }
};

// The same axis-aligned quads through pixman: premultiplied source, a solid mask for the translucent ones,
// nearest sampling padded at the picture's edges, composited "over" the frame.
struct PixmanScene {
    std::vector<uint32_t> premultiplied;
    pixman_image_t* source = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_image_t* target = nullptr;
    std::vector<uint32_t> frame;

    explicit PixmanScene(const Image& picture) : premultiplied(kSide * kSide), frame(size_t(kWidth) * kHeight, 0xFF000000u)
    {
        for (int i = 0; i < kSide * kSide; ++i) {
            const uint8_t* p = picture.pixels().data() + 4 * i;
            auto times = [&](int c) { return uint32_t(premultiply(p[c], p[3])); };
            premultiplied[size_t(i)] = times(0) | times(1) << 8 | times(2) << 16 | uint32_t(p[3]) << 24;
        }
        source = pixman_image_create_bits(PIXMAN_a8b8g8r8, kSide, kSide, premultiplied.data(), kSide * 4);
        pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
        const pixman_color_t translucent = {0, 0, 0, 160 * 257};
        mask = pixman_image_create_solid_fill(&translucent);
        target = pixman_image_create_bits(PIXMAN_a8b8g8r8, kWidth, kHeight, frame.data(), kWidth * 4);
    }
    ~PixmanScene()
    {
        pixman_image_unref(source);
        pixman_image_unref(mask);
        pixman_image_unref(target);
    }
    static uint8_t premultiply(unsigned c, unsigned a) { return static_cast<uint8_t>((c * a + 127) / 255); }

    unsigned long draw(const std::vector<Placed>& quads)
    {
        unsigned long pixels = 0;
        for (const Placed& p : quads) {
            if (p.turned)
                continue;
            const int left = static_cast<int>(std::lround(p.cx - p.w / 2)), right = static_cast<int>(std::lround(p.cx + p.w / 2));
            const int bottom = static_cast<int>(std::lround(p.cy - p.h / 2)), top = static_cast<int>(std::lround(p.cy + p.h / 2));
            const int x0 = std::max(left, 0), x1 = std::min(right, kWidth);
            const int y0 = std::max(bottom, 0), y1 = std::min(top, kHeight);
            if (x0 >= x1 || y0 >= y1)
                continue;
            pixman_transform_t scale;
            pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(kSide) / (right - left)),
                                        pixman_double_to_fixed(double(kSide) / (top - bottom)));
            pixman_image_set_transform(source, &scale);
            // Rows top first: the frame row of y is kHeight - 1 - y.
            pixman_image_composite32(PIXMAN_OP_OVER, source, p.translucent ? mask : nullptr, target, x0 - left,
                                     top - y1, 0, 0, x0, kHeight - y1, x1 - x0, y1 - y0);
            pixels += static_cast<unsigned long>(x1 - x0) * static_cast<unsigned long>(y1 - y0);
        }
        benchmark::ClobberMemory();
        return pixels;
    }
};

double nanosecondsPerPixel(double seconds, unsigned long pixels) { return seconds * 1e9 / static_cast<double>(pixels); }

// The whole frame with nearest and with linear sampling, and a memcpy of as many pixels.
void BM_FrameAgainstMemcpy(benchmark::State& state)
{
    Scene scene;
    SoftwareRenderer renderer;
    renderer.setFrameSize(kWidth, kHeight);
    const unsigned long pixels = scene.draw(renderer, false);
    std::vector<uint32_t> from(pixels, 0x12345678), to(pixels);
    enum { Nearest, Linear, Memcpy };
    BestTimes best(3);
    for (auto _ : state) {
        scene.texture.setAliasTexParameters();
        best.time(Nearest, [&] { scene.draw(renderer, false); });
        scene.texture.setAntiAliasTexParameters();
        best.time(Linear, [&] { scene.draw(renderer, false); });
        // Once untimed first, so the copy is timed as a steady loop of copies runs.
        std::memcpy(to.data(), from.data(), pixels * 4);
        best.time(Memcpy, [&] {
            std::memcpy(to.data(), from.data(), pixels * 4);
            benchmark::ClobberMemory();
        });
    }
    state.counters["pixels"] = static_cast<double>(pixels);
    state.counters["nearest_ns/px"] = nanosecondsPerPixel(best.best(Nearest), pixels);
    state.counters["linear_ns/px"] = nanosecondsPerPixel(best.best(Linear), pixels);
    state.counters["memcpy_ns/px"] = nanosecondsPerPixel(best.best(Memcpy), pixels);
    state.counters["nearest/memcpy"] = best.ratio(Nearest, Memcpy);
    state.counters["linear/nearest"] = best.ratio(Linear, Nearest);
}
BENCHMARK(BM_FrameAgainstMemcpy)->Iterations(30)->Unit(benchmark::kMillisecond);

// The axis-aligned quads of the frame, nearest sampling, against pixman drawing the same quads.
void BM_AxisAlignedAgainstPixman(benchmark::State& state)
{
    Scene scene;
    scene.texture.setAliasTexParameters();
    SoftwareRenderer renderer;
    renderer.setFrameSize(kWidth, kHeight);
    PixmanScene pixman(scene.picture);
    const unsigned long ours = scene.draw(renderer, true), theirs = pixman.draw(scene.quads);
    enum { Ours, Pixman };
    BestTimes best(2);
    for (auto _ : state) {
        best.time(Ours, [&] { scene.draw(renderer, true); });
        best.time(Pixman, [&] { pixman.draw(scene.quads); });
    }
    state.counters["ours_ns/px"] = nanosecondsPerPixel(best.best(Ours), ours);
    state.counters["pixman_ns/px"] = nanosecondsPerPixel(best.best(Pixman), theirs);
    state.counters["ours/pixman"] = best.ratio(Ours, Pixman);
}
BENCHMARK(BM_AxisAlignedAgainstPixman)->Iterations(30)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* frame = "BM_FrameAgainstMemcpy/iterations:30";
        const char* aligned = "BM_AxisAlignedAgainstPixman/iterations:30";
        reporter.checkAtMost("nearest frame / memcpy of as many pixels", frame, reporter.counter(frame, "nearest/memcpy"), 6);
        reporter.checkAtMost("linear frame / nearest frame", frame, reporter.counter(frame, "linear/nearest"), 2.5);
        reporter.checkAtMost("axis-aligned quads / pixman", aligned, reporter.counter(aligned, "ours/pixman"), 1.5);
    });
}
