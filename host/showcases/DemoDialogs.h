// A showcase of the dialogue widgets: a notice crossing the announcement bar at the top, a line of dialogue revealed
// in the top-left corner, a guide over the pushed window's first button until after the demo's click and drag,
// and then a YES/NO/CANCEL message box.
#pragma once

#include "TQNode.h"

#include <string>

class TQMessageBox;
class TQSlideNode;
class TQVerbatimDisplayNode;

namespace TQEngine {
class TQBaseScene;
class TQScrollTip;
} // namespace TQEngine

class DemoDialogs : public TQEngine::TQNode {
public:
    // Null when its init fails; a widget whose pictures are missing is left out.
    static DemoDialogs* create(TQEngine::TQBaseScene* scene);
    ~DemoDialogs() override;

    // Removes the guide and shows the message box, once.
    void endGuide(float elapsed);

    // One line on the notice crossing, the dialogue revealed so far, the guide and the message box.
    std::string summary() const;

private:
    DemoDialogs() = default;
    bool init(TQEngine::TQBaseScene* scene);

    // Each retained.
    TQEngine::TQScrollTip* m_tip = nullptr;
    TQVerbatimDisplayNode* m_dialogue = nullptr;
    TQSlideNode* m_guide = nullptr;
    TQMessageBox* m_box = nullptr;
};
