// A showcase of the window-stack demo: a window pushed onto the scene's stack, holding two buttons and a framed drag
// node with a coin, each reporting to the log what the player does with it.
#pragma once

#include "EngineObject.h"
#include "TQDragNodeDelegate.h"

class SceneNode;

namespace TQEngine {
class TQBaseScene;
class TQDragNode;
} // namespace TQEngine

class DemoStack : public EngineObject, public TQEngine::TQDragNodeDelegate {
public:
    // Pushes the window with a scale animation; null when the window cannot be made (missing skins). The demo
    // must outlive the window: it is the target of the window's callbacks.
    static DemoStack* create(TQEngine::TQBaseScene* scene);

    int clicks() const { return m_clicks; }
    int drags() const { return m_drags; }
    const TQEngine::TQDragNode* dragNode() const { return m_dragNode; }

    void onButtonClicked(SceneNode* button);
    void onDragBegin(TQEngine::TQDragNode* node) override;
    void onDragEnd(TQEngine::TQDragNode* node, const Point& dropPoint) override;

private:
    DemoStack() = default;
    bool init(TQEngine::TQBaseScene* scene);

    int m_clicks = 0;
    int m_drags = 0;
    TQEngine::TQDragNode* m_dragNode = nullptr;
};
