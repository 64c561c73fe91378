// A showcase of the busy overlay: an initialised indicator with its spinner shows a line of text over the whole scene,
// the window's buttons included, for the last frames of a run.
#pragma once

#include "TQNode.h"

#include <string>

namespace TQEngine {
class TQActivityIndicator;
}

class DemoBusy : public TQEngine::TQNode {
public:
    // Null when its init fails; without the spinner the overlay is left out.
    static DemoBusy* create();
    ~DemoBusy() override;
    bool init() override;

    // Shows the overlay once, for a second.
    void showBusy(float elapsed);

    // One line on whether the overlay shows, its text and the spinner's frame.
    std::string summary() const;

private:
    TQEngine::TQActivityIndicator* m_busy = nullptr;
};
