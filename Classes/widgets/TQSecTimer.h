// A countdown of whole seconds on the frame clock, shown in a bitmap digit font; at zero it tells its listeners
// and takes itself off its parent. The value 0 is never shown.
#pragma once

#include "EnumDigitType.h"
#include "NodeCallbackAction.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

class TQDigitNode;

class TQSecTimer : public TQEngine::TQNode {
public:
    // A new timer after initWithSec, autoreleased; null when that fails.
    static TQSecTimer* timerWithSec(int seconds, int type = EnumDigitType6);

    // The node's init, then the digits of the seconds in the font as a child, whose size the timer takes.
    // False when either fails. The count is set by start.
    bool initWithSec(int seconds, int type);
    // Counts down from the seconds given at init, stepping in the frame clock.
    void start();
    // Holds the count and the time gathered towards the next step.
    void pause();
    // Goes on from the count held, looking once a second.
    void resume();

    // The code-side listener of the end (target not retained), called before the script handler.
    void setTimerOutSelector(EngineObject* target, NodeCallbackSelector selector);
    // Releases the previous handler; the handler is called with the timer's tag.
    void luaSetSelectorOnTimeOut(int handler) { m_timeOut.set(handler); }

    // One step at most per call, when a second has gathered; the end when the count reaches 0.
    void updateTime(float elapsed);

    // Scripts set these; the countdown always counts down and always removes itself.
    void setAutoCloseOnTimeOut(bool close) { m_autoClose = close; }
    bool getAutoCloseOnTimeOut() const { return m_autoClose; }
    void setIsCountDown(bool down) { m_countDown = down; }
    bool getIsCountDown() const { return m_countDown; }

    int getCount() const { return m_count; }
    TQDigitNode* getDigits() const { return m_digits; }

private:
    // The selector and the handler of the end.
    TQEngine::TQHandlerSlot m_timeOut;
    TQDigitNode* m_digits = nullptr;
    bool m_autoClose = true;
    int m_count = 0;
    int m_startSeconds = 0;
    float m_accumulated = 0;
    EnumDigitType m_digitType = EnumDigitType5;
    bool m_countDown = true;
};
