// Particle files, emission, motion and drawing.
#include "ParticleSystem.h"

#include "DrawContext.h"
#include "EngineLog.h"
#include "FileUtils.h"
#include "NumberText.h"
#include "PropertyList.h"
#include "RandomSource.h"
#include "SaturatingCast.h"

#include <algorithm>
#include <cmath>

namespace {
// Times, rates, sizes and speeds beyond this are not a particle system's.
constexpr double kLargest = 1e6;
constexpr float kTurn = 6.28318530718f;

// Thrown by number() and colour() as well as by read(), which catches it and turns the reason into
// its error text, so it does not reach the callers of read().
struct Refusal {
    std::string reason;
};

double number(const StringObjectDictionary* settings, const char* key, double high, bool required, double fallback)
{
    // Only a missing key can give the fallback. A key that is present with a bad value is refused,
    // even when the setting is optional.
    if (!settings->objectForKey(key)) {
        if (required)
            throw Refusal{std::string(key) + " is missing"};
        return fallback;
    }
    double value = 0;
    if (!PropertyList::numberForKey(settings, key, &value) || value < 0 || value > high)
        throw Refusal{std::string(key) + " is not a number from 0 to " + std::to_string(static_cast<long>(high))};
    return value;
}

Color4B colour(const StringObjectDictionary* settings, const char* key)
{
    const std::string* text = PropertyList::textForKey(settings, key);
    double values[4];
    if (!text || !readNumberList(*text, 4, values))
        throw Refusal{std::string(key) + " is not four numbers r, g, b, a"};
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        // Fractions are refused rather than rounded, so 127.5 is an error; after this test the
        // cast below changes no value.
        if (values[i] < 0 || values[i] > 255 || values[i] != std::floor(values[i]))
            throw Refusal{std::string(key) + " holds a value that is not 0 to 255"};
        bytes[i] = saturatingCast<uint8_t>(values[i]);
    }
    return Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
}

uint8_t mix(uint8_t from, uint8_t to, float t)
{
    // Linear between the two ends, rounded to the nearest step: from 255 to 60 at t = 0.5 gives
    // 157.5, stored as 158.
    return saturatingCast<uint8_t>(std::round(from + (static_cast<float>(to) - from) * t));
}
} // namespace

ParticleSystem* ParticleSystem::create(const std::string& file)
{
    StringObjectDictionary* settings = FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(file.c_str());
    if (!settings) {
        EngineLog::log("particles: %s is not a readable property list", file.c_str());
        return nullptr;
    }
    return createWithDictionary(settings, file);
}

ParticleSystem* ParticleSystem::createWithDictionary(StringObjectDictionary* settings, const std::string& source)
{
    Settings read;
    std::string error;
    if (!ParticleSystem::read(settings, &read, &error)) {
        EngineLog::log("particles: %s cannot be read: %s", source.c_str(), error.c_str());
        return nullptr;
    }
    auto* system = new ParticleSystem();
    system->autorelease();
    system->m_settings = read;
    // update() emits only while fewer than count particles live, so with this room made the vector
    // need not grow while running.
    system->m_particles.reserve(static_cast<std::size_t>(read.count));
    system->scheduleUpdate();
    return system;
}

bool ParticleSystem::read(StringObjectDictionary* settings, Settings* out, std::string* error)
{
    try {
        if (!settings)
            throw Refusal{"no settings"};
        // Filled apart from *out, so a refusal halfway through leaves the caller's settings as
        // they were.
        Settings read;
        read.duration = static_cast<float>(number(settings, "duration", kLargest, true, 0));
        const double count = number(settings, "count", kMaxCount, true, 0);
        // number() lets 0 and fractions such as 40.5 through, so both are turned down here.
        if (count != std::floor(count) || count < 1)
            throw Refusal{"count is not a whole number from 1 to " + std::to_string(kMaxCount)};
        read.count = saturatingCast<int>(count);
        read.lifespan = static_cast<float>(number(settings, "lifespan", kLargest, true, 0));
        read.rate = static_cast<float>(number(settings, "rate", kLargest, true, 0));
        read.startColor = colour(settings, "startColor");
        read.endColor = colour(settings, "endColor");
        read.startSize = static_cast<float>(number(settings, "startSize", kLargest, true, 0));
        read.endSize = static_cast<float>(number(settings, "endSize", kLargest, true, 0));
        // The one optional setting: without it the default in Settings stays.
        read.speed = static_cast<float>(number(settings, "speed", kLargest, false, read.speed));
        *out = read;
        return true;
    } catch (const Refusal& refusal) {
        *error = refusal.reason;
    }
    return false;
}

std::vector<Point> ParticleSystem::particlePositions() const
{
    std::vector<Point> positions;
    for (const Particle& particle : m_particles)
        positions.push_back(particle.position);
    return positions;
}

void ParticleSystem::emit()
{
    const float angle = RandomSource::current()->between(0, kTurn);
    Particle particle;
    // All particles share one speed; only the direction differs. Position and age keep their
    // starting values of the origin and 0.
    particle.velocity = Point(std::cos(angle) * m_settings.speed, std::sin(angle) * m_settings.speed);
    m_particles.push_back(particle);
}

void ParticleSystem::update(float dt)
{
    if (m_finished)
        return;
    // Age and move the living first, so a particle born in this tick starts at the origin.
    std::size_t kept = 0;
    // Packs the survivors to the front in place and in order. kept never passes the particle being
    // read, so nothing unread is overwritten: of A, B, C with B dead, C moves to the second slot
    // and the resize leaves two.
    for (Particle& particle : m_particles) {
        particle.age += dt;
        if (particle.age >= m_settings.lifespan)
            continue;
        particle.position.x += particle.velocity.x * dt;
        particle.position.y += particle.velocity.y * dt;
        m_particles[kept++] = particle;
    }
    m_particles.resize(kept);

    // The part of this tick that still lies within the duration: with duration 1, 0.9 elapsed and
    // dt 0.25 it is 0.1, and later ticks give 0. It needs the old m_elapsed, so the time is added
    // afterwards.
    const float emitting = std::min(dt, std::max(0.0f, m_settings.duration - m_elapsed));
    m_elapsed += dt;
    // Particles owed, with the fraction carried over so that the rate holds at any tick length: at
    // rate 60 a tick of 0.03 adds 1.8, which starts one particle and leaves 0.8 for the next tick.
    m_emitCredit += static_cast<double>(m_settings.rate) * emitting;
    while (m_emitCredit >= 1 && getParticleCount() < m_settings.count) {
        m_emitCredit -= 1;
        emit();
    }
    if (getParticleCount() == m_settings.count)
        m_emitCredit = std::min(m_emitCredit, 1.0); // no burst of particles owed while the count was full

    // Reaching this total ends the system, whatever particles are left; until then it stays alive
    // even while no particle is.
    if (m_elapsed < m_settings.duration + m_settings.lifespan)
        return;
    m_finished = true;
    m_particles.clear();
    // Comes last because the removal can release this node; no member is touched after it.
    if (m_autoRemove)
        removeFromParentAndCleanup(true);
}

void ParticleSystem::draw()
{
    for (const Particle& particle : m_particles) {
        // Share of the life that has passed, 0 at birth. A lifespan of 0 would divide by zero, so
        // such a particle is drawn with its end colour and size.
        const float t = m_settings.lifespan > 0 ? particle.age / m_settings.lifespan : 1;
        const Color4B& a = m_settings.startColor;
        const Color4B& b = m_settings.endColor;
        Color4B colour(mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t));
        // Half the side, since the square is centred on the particle: sizes 6 and 2 at t = 0.5
        // give a side of 4 and a half of 2.
        const float half = (m_settings.startSize + (m_settings.endSize - m_settings.startSize) * t) / 2;
        const Point& at = particle.position;
        // The corners go round the square in order; swapping two neighbours would make the outline
        // cross itself.
        Point square[4] = {Point(at.x - half, at.y - half), Point(at.x + half, at.y - half),
                           Point(at.x + half, at.y + half), Point(at.x - half, at.y + half)};
        DrawContext::fillPolygon(square, 4, colour);
    }
}
