// What the update processor shows its progress on: the update scene, when it is the running scene.
#pragma once

class UpdateProgressView {
public:
    // Step of total, shown as a percentage; a step above the total shows as the total.
    virtual void showResLabel(int step, int total) = 0;

protected:
    ~UpdateProgressView() = default;
};
