// The quick-time window of an engraving skill: a dial of nine pointers lit one after the other, a go button that
// scores the lit pointer (1 at the dial's ends to 5 in its middle) and a ten-second countdown that scores 0.
#pragma once

#include "CallFunc.h"
#include "TQWindow.h"

#include <vector>

class TableEngravingTemplate;

namespace TQEngine {
class TQImage;
class TQLabel;
} // namespace TQEngine

class QteWnd : public TQEngine::TQWindow {
public:
    // Seconds of the countdown, and the most pointers the dial holds.
    static constexpr int kCountdownSeconds = 10;
    static constexpr int kPointerCount = 9;

    QteWnd() = default;
    QteWnd(const QteWnd&) = delete;
    QteWnd& operator=(const QteWnd&) = delete;

    // A full-screen window of the engraving's dial, its countdown and its go button; false when the window, the
    // engraving record or the dial cannot be made, or the pointer or the go button's picture is missing. The flag
    // is not used. The countdown is scheduled here and runs once the window has entered.
    bool initWithQteId(int engravingId, bool flag);
    // The owner's callback, called without arguments when the window completes.
    void setSelectorOnCompleted(EngineObject* target, CallFuncSelector selector);

    // The window enters, and the pointers start turning.
    void onEnter() override;
    // Starts the pointers turning again, at (elements time + drop time) / 100000 s a step.
    void startQte();

    // One step of the dial: the lit pointer goes out and the next one (after the last, the first) lights.
    void rotateQte(float dt);
    // One second less; at 0 the window completes with the score it has (0 without a press).
    void countDown(float dt);
    // The press: the lit pointer is scored, the result plays and the score shows as a share of the engraving's
    // elements; the window completes when the result's animation ends, at once without it.
    void onGoBtnClick(SceneNode* button);
    // Removes the node when given; then, once and only with a callback set, tells the owner, reports the score
    // to the game server and leaves its parent.
    void onOpCompleted(SceneNode* node);
    // Removes a finished piece of the result (the score text, the press's flash).
    void clearAmp(SceneNode* node);

    // The score of a press with the pointer lit: the index + 1 up to the middle pointer, then counting down.
    static int scoreOf(int pointerIndex, int pointerCount);
    // The score's percentage of the elements number, 0 for none.
    static int percentOf(int score, int elements);
    // Command 6003 with the score as a 32-bit int, handed to the game server's connection.
    static void sendScore(int score);

    int getPointerIndex() const { return m_pointerIndex; }
    int getScore() const { return m_score; }
    int getCountdown() const { return m_countdown; }
    TQEngine::TQImage* getPointer(int index) const;
    int getPointerCount() const { return static_cast<int>(m_pointers.size()); }
    TQEngine::TQLabel* getCountdownLabel() const { return m_countdownLabel; }
    TQEngine::TQButton* getGoButton() const { return m_goButton; }
    // The step of the pointers in seconds.
    float rotationInterval() const;

private:
    int m_pointerIndex = 0;
    int m_score = 0;
    int m_countdown = kCountdownSeconds;
    bool m_completed = false;
    EngineObject* m_completedTarget = nullptr;
    CallFuncSelector m_completedSelector = nullptr;
    const TableEngravingTemplate* m_engraving = nullptr;
    // Children of the dial: the dial keeps them.
    std::vector<TQEngine::TQImage*> m_pointers;
    TQEngine::TQLabel* m_countdownLabel = nullptr;
    TQEngine::TQButton* m_goButton = nullptr;
};
