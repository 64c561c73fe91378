// What the update processor shows its progress on: the update scene, when it is the running scene.
#pragma once

#include "TQString.h"

class UpdateProgressView {
public:
    // The download bar at the fraction with the text.
    virtual void showDownLoadInfo(float fraction, const TQString& text) = 0;
    // Unpack progress in percent.
    virtual void showUnZipInfo(unsigned int percent) = 0;
    // Starts or stops the waiting text.
    virtual void showWaiting(bool show) = 0;
    // Step of total, shown as a percentage; a step above the total shows as the total.
    virtual void showResLabel(int step, int total) = 0;

protected:
    ~UpdateProgressView() = default;
};
