// A showcase of the demo scene content: a touch-enabled layer with a bobbing marker and a half-second timer that takes
// the keyboard when tapped and counts what it receives.
#pragma once

#include "IMEDelegate.h"
#include "Layer.h"

#include <string>

class DemoLayer : public Layer, public IMEDelegate {
public:
    static DemoLayer* create();

    int touchEvents() const { return m_touchEvents; }
    int timerFirings() const { return m_timerFirings; }
    const std::string& typedText() const { return m_text; }
    const SceneNode* marker() const { return m_marker; }

    void visit() override;
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_text.c_str(); }

private:
    DemoLayer();
    void onTimer(float elapsed);
    void countTouch(TouchSet* touches, const char* phase);

    SceneNode* m_marker = nullptr;
    int m_touchEvents = 0;
    int m_timerFirings = 0;
    std::string m_text;
};
