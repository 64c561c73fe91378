// The first scene the player sees: the logos one after another, then the loading background, and the progress of
// the resource update and of the script loading, which the update flow shows through the four display operations.
#pragma once

#include "TQBaseScene.h"
#include "TQString.h"
#include "UpdateProgressView.h"

namespace TQEngine {
class TQImage;
class TQLabel;
class TQNode;
} // namespace TQEngine

class UpdateScene : public TQEngine::TQBaseScene, public UpdateProgressView {
public:
    // Tags of the download panel's bar frame, and of the fill and text inside the frame.
    static constexpr int kFrameTag = 1;
    static constexpr int kFillTag = 2;
    static constexpr int kTextTag = 3;
    // How long each logo stays, and each step of the waiting text.
    static constexpr float kLogoSeconds = 1.5f;
    static constexpr float kWaitingStepSeconds = 0.5f;
    static constexpr const char* kFontName = "ArialRoundedMTBold";

    UpdateScene() = default;
    // The update processor lives as long as its scene: it goes with it, taken off the Scheduler first.
    ~UpdateScene() override;
    UpdateScene(const UpdateScene&) = delete;
    UpdateScene& operator=(const UpdateScene&) = delete;

    // The hidden background "img/loading.png", covering the UI node; false without a UI node or that picture.
    bool init() override;
    // The Director made this its running scene: the logo sequence starts.
    void onEnter() override;

    // Shows the next logo for 1.5 s, or, at the first missing one, ends the sequence.
    void initAni();
    void onShowAni(float elapsed);
    // The end of the logo sequence: the background shows and the update flow takes over.
    void onInitUpdate();

    // The download and unpack bar at the fraction (not clamped) with the text.
    void showDownLoadInfo(float fraction, const TQString& text) override;
    // Unpack progress in percent on the same bar.
    void showUnZipInfo(unsigned int percent) override;
    // Starts (with one dot at once) or stops the waiting text.
    void showWaiting(bool show) override;
    void onShowWaitinLabel(float elapsed);
    // The script-loading percentage and bar; step is clamped to total.
    void showResLabel(int step, int total) override;

    TQEngine::TQNode* downloadPanel() const { return m_downloadPanel; }
    TQEngine::TQLabel* waitingLabel() const { return m_waitingLabel; }
    TQEngine::TQLabel* loadingLabel() const { return m_loadingLabel; }
    TQEngine::TQImage* loadingBarFrame() const { return m_loadingBarFrame; }
    TQEngine::TQImage* loadingBarFill() const { return m_loadingBarFill; }
    TQEngine::TQImage* loadingBarTip() const { return m_loadingBarTip; }
    TQEngine::TQImage* background() const { return m_background; }
    TQEngine::TQImage* logo() const { return m_logo; }
    int logoCount() const { return m_logoCount; }

private:
    // A label of the scene's font, size and colours; null when it cannot be made.
    static TQEngine::TQLabel* makeLabel(const char* text);
    // The picture scaled to cover the UI node, centred on it, and added to it.
    void coverUINode(TQEngine::TQImage* picture);

    TQEngine::TQNode* m_downloadPanel = nullptr;
    TQEngine::TQLabel* m_waitingLabel = nullptr;
    TQEngine::TQLabel* m_loadingLabel = nullptr;
    TQEngine::TQImage* m_loadingBarFrame = nullptr;
    TQEngine::TQImage* m_loadingBarFill = nullptr;
    TQEngine::TQImage* m_loadingBarTip = nullptr;
    TQEngine::TQImage* m_background = nullptr;
    TQEngine::TQImage* m_logo = nullptr;
    int m_logoCount = 0;
};
