// A showcase of the moving parts: the busy spinner playing in an animation node, and a coin that an action node moves
// along the bottom of the window and then lets go of.
#pragma once

#include "TQNode.h"

#include <string>

class TQActionNode;

namespace TQEngine {
class TQAnimationNode;
class TQImage;
} // namespace TQEngine

class DemoMotion : public TQEngine::TQNode {
public:
    // A window-sized node holding both; null when its init fails. A missing spinner or coin is left out.
    static DemoMotion* create();
    ~DemoMotion() override;
    bool init() override;

    // One line on where the coin stands, whether its move has ended, and the spinner's frame.
    std::string summary() const;

private:
    TQEngine::TQAnimationNode* m_spinner = nullptr;
    TQEngine::TQImage* m_coin = nullptr;
    // Retained, so the summary can tell that its end step took it off this node.
    TQActionNode* m_mover = nullptr;
};
