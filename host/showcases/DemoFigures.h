// A showcase of the figure demo in the lower corners of the scene: a walking skeleton and an armature knight that turns
// to face left half a second in (left), a burst of sparks and a video node playing its film (right).
#pragma once

#include "EngineObject.h"

#include <string>

class Scene;

namespace TQEngine {
class TQArmature;
class TQParticleNode;
class TQSpine;
class TQVideoNode;
} // namespace TQEngine

class DemoFigures : public EngineObject {
public:
    // Adds the four to the scene; null when their resources are missing. The nodes belong to the scene, which
    // must outlive the demo.
    static DemoFigures* create(Scene* scene);

    // One line on what each shows.
    std::string summary() const;

    // The knight's turn.
    void turnKnight(float elapsed);

private:
    DemoFigures() = default;
    bool init(Scene* scene);

    TQEngine::TQSpine* m_hero = nullptr;
    TQEngine::TQArmature* m_knight = nullptr;
    TQEngine::TQParticleNode* m_sparks = nullptr;
    TQEngine::TQVideoNode* m_video = nullptr;
};
