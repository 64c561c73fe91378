// The engine's particle system, of the point kind: a property list of our own gives how long it emits, how many
// particles live at once, how long each lives, how many start per second, their start and end colours and
// sizes and their speed:
//
//     duration = 1.0, count = 40, lifespan = 0.8, rate = 60, startColor = "255, 220, 120, 255",
//     endColor = "255, 60, 20, 0", startSize = 6, endSize = 2, speed = 60 (points per second, optional)
//
// (each a <key> with a <real>, <integer> or <string>). Particles start at the system's origin in a direction
// drawn from the installed RandomSource, move in the Scheduler's tick, fade from the start to the end colour and
// size over their life, and are drawn as squares of their size. The system has finished once it has emitted
// for its duration and its last particle has died (duration + lifespan).
#pragma once

#include "Color.h"
#include "Geometry.h"
#include "ObjectDictionary.h"
#include "SceneNode.h"

#include <string>
#include <vector>

class ParticleSystem : public SceneNode {
public:
    // Particles alive at once, at most.
    static constexpr int kMaxCount = 10000;

    // From the particle file, autoreleased; null, with a log line, when it cannot be read.
    static ParticleSystem* create(const std::string& file);
    // From the file's dictionary.
    static ParticleSystem* createWithDictionary(StringObjectDictionary* settings, const std::string& source);

    // Off at first: the finished system stays where it is.
    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemove; }
    bool isFinished() const { return m_finished; }
    float getElapsed() const { return m_elapsed; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    // Where each living particle stands, in the system's points.
    std::vector<Point> particlePositions() const;

    void update(float dt) override;
    void draw() override;

private:
    struct Settings {
        float duration = 0, lifespan = 0, rate = 0, startSize = 0, endSize = 0, speed = 60;
        int count = 0;
        Color4B startColor, endColor;
    };
    struct Particle {
        Point position, velocity;
        float age = 0;
    };

    ParticleSystem() = default;
    static bool read(StringObjectDictionary* settings, Settings* out, std::string* error);
    void emit();

    Settings m_settings;
    std::vector<Particle> m_particles;
    float m_elapsed = 0;
    double m_emitCredit = 0;
    bool m_autoRemove = false;
    bool m_finished = false;
};
