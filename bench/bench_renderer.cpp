// A 1334x750 frame of 500 textured quads: nanoseconds per pixel drawn, against memcpy of as many pixels.
#include "Image.h"
#include "SoftwareRenderer.h"
#include "Texture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr int kWidth = 1334, kHeight = 750, kQuads = 500;

struct Scene {
    Texture texture;
    std::vector<Quad> quads;

    Scene()
    {
        // A 128x128 picture with a soft alpha edge, as UI art has.
        Image image(128, 128);
        for (int row = 0; row < 128; ++row)
            for (int x = 0; x < 128; ++x) {
                uint8_t* p = image.pixelAt(x, row);
                p[0] = static_cast<uint8_t>(x * 2);
                p[1] = static_cast<uint8_t>(row * 2);
                p[2] = 128;
                p[3] = (x < 8 || row < 8) ? 128 : 255;
            }
        texture.initWithImage(&image);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(40, 160), angle(0, 6.2832f);
        for (int i = 0; i < kQuads; ++i) {
            float cx = x(random), cy = y(random), w = size(random), h = size(random);
            // Every fourth quad turned, the rest axis-aligned; every third translucent.
            float a = i % 4 == 0 ? angle(random) : 0;
            float c = std::cos(a), s = std::sin(a);
            auto corner = [&](float dx, float dy) { return Vertex3F(cx + dx * c - dy * s, cy + dx * s + dy * c); };
            Color4B colour(255, 255, 255, i % 3 == 0 ? 160 : 255);
            Quad q;
            q.tl = {corner(-w / 2, h / 2), colour, {0, 0}};
            q.bl = {corner(-w / 2, -h / 2), colour, {0, 1}};
            q.tr = {corner(w / 2, h / 2), colour, {1, 0}};
            q.br = {corner(w / 2, -h / 2), colour, {1, 1}};
            quads.push_back(q);
        }
    }
};

// Seconds per pixel, shown with an SI prefix ("n" for nanoseconds).
benchmark::Counter perPixel(unsigned long pixels, const benchmark::State& state)
{
    return benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

unsigned long pixelsPerFrame(Scene& scene)
{
    SoftwareRenderer renderer;
    renderer.setFrameSize(kWidth, kHeight);
    for (const Quad& q : scene.quads)
        renderer.drawQuad(&scene.texture, q);
    return renderer.pixelsCovered();
}

void BM_Frame500Quads(benchmark::State& state)
{
    Scene scene;
    scene.texture.setAntiAliasTexParameters();
    if (state.range(0) == 0)
        scene.texture.setAliasTexParameters();
    SoftwareRenderer renderer;
    renderer.setFrameSize(kWidth, kHeight);
    unsigned long pixels = pixelsPerFrame(scene);
    for (auto _ : state) {
        for (const Quad& q : scene.quads)
            renderer.drawQuad(&scene.texture, q);
        benchmark::ClobberMemory();
    }
    state.counters["pixels_per_frame"] = static_cast<double>(pixels);
    state.counters["time_per_pixel"] = perPixel(pixels, state);
    state.SetLabel(state.range(0) ? "linear" : "nearest");
}
BENCHMARK(BM_Frame500Quads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpySamePixels(benchmark::State& state)
{
    Scene scene;
    unsigned long pixels = pixelsPerFrame(scene);
    std::vector<uint32_t> from(pixels, 0x12345678), to(pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * 4);
        benchmark::ClobberMemory();
    }
    state.counters["time_per_pixel"] = perPixel(pixels, state);
}
BENCHMARK(BM_MemcpySamePixels)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
