// Fuzz target: a particle file's property list, the system made from it stepped through its burst and drawn
// once on the way.
#include "AffineTransform.h"
#include "AutoreleasePool.h"
#include "DrawContext.h"
#include "EngineLog.h"
#include "ParticleSystem.h"
#include "PropertyList.h"
#include "SeededRandomSource.h"
#include "SoftwareRenderer.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Builds a particle system from the input and advances it 8 steps of 0.25 seconds, aborting if its
// particle count ever passes the limit. The log, frame size, transform and random source are set
// up once and serve every run, while autoreleased objects are drained after each.
constexpr std::size_t kMaxInput = 64 * 1024;
constexpr int kSteps = 8;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static because its address is installed as the random source and must stay valid between
    // runs.
    static SeededRandomSource random(1);
    static const bool ready = [] {
        EngineLog::setEcho(false);
        SoftwareRenderer::shared()->setFrameSize(32, 32);
        DrawContext::setNodeTransform(AffineTransform::identity());
        RandomSource::install(&random);
        return true;
    }();
    (void)ready;
    if (size > kMaxInput)
        return 0;
    StringObjectDictionary* settings = PropertyList::dictionaryFromData(reinterpret_cast<const char*>(data), size);
    if (ParticleSystem* system = ParticleSystem::createWithDictionary(settings, "fuzz")) {
        for (int i = 0; i < kSteps; ++i) {
            system->update(0.25f);
            if (system->getParticleCount() > ParticleSystem::kMaxCount)
                std::abort();
            // Step index 4, so the draw follows the fifth update, at 1.25 seconds.
            if (i == kSteps / 2)
                system->draw();
        }
    }
    AutoreleasePool::shared().drain();
    return 0;
}
