// The game's scene: a UI node above everything else, where windows, message boxes and dragged nodes go, and the
// window stack that shows windows on it.
#pragma once

#include "Scene.h"

namespace TQEngine {

class TQNavigationController;
class TQNode;

class TQBaseScene : public Scene {
public:
    // The z order of the UI node: above every other child of the scene.
    static constexpr int kUINodeZOrder = 2147483647;

    // A new scene after its init, autoreleased; null when init fails.
    static TQBaseScene* scene();
    TQBaseScene() = default;
    // Unbinds and releases the window stack (which takes its windows off the UI node).
    ~TQBaseScene() override;
    TQBaseScene(const TQBaseScene&) = delete;
    TQBaseScene& operator=(const TQBaseScene&) = delete;

    // Makes the UI node and the window stack, once.
    virtual bool init();

    // The Director's running scene when it is a TQBaseScene, else null.
    static TQBaseScene* getRunningScene();
    TQNode* getUINode() const { return m_uiNode; }
    TQNavigationController* getNavigationController() const { return m_navigationController; }

private:
    TQNode* m_uiNode = nullptr;
    TQNavigationController* m_navigationController = nullptr;
};

} // namespace TQEngine
