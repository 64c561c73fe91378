// A label counting seconds down against the wall clock, shown as s, m:s, h:m:s or d:h:m:s (or, short, up to the
// first unit that is not 0); at zero it tells its listeners once and stays, showing 0.
#pragma once

#include "NodeCallbackAction.h"
#include "TQHandlerSlot.h"
#include "TQLabel.h"
#include "TimeType.h"

class TQTimeNode : public TQEngine::TQLabel {
public:
    // Its record names TQNode as base, so a kind test for TQLabel fails on a time label.
    static TQEngine::TQRuntimeClass classTQTimeNode;

    // A new time label after init, autoreleased; null when that fails.
    static TQTimeNode* time(TimeType format = TimeType_M_S, bool isShort = false, float fontSize = 0);

    TQEngine::TQRuntimeClass* getRuntimeClass() const override { return &classTQTimeNode; }

    using TQLabel::init;
    // The node's init (no text, no glyphs yet), the format, the short flag and the font at the size, or at the
    // UI's size 15 for 0.
    bool init(TimeType format, bool isShort, float fontSize);

    // Shows the seconds and counts them down from now, looking once a second; 0 shows 0 and counts nothing.
    void setTime(unsigned int seconds);
    // The value in the format; an unknown format shows nothing new.
    void showTime(unsigned int seconds);
    void sTime(unsigned int seconds);
    void msTime(unsigned int seconds);
    void hmsTime(unsigned int seconds);
    void dhmsTime(unsigned int seconds);

    // The code-side listener of the end (target not retained), called before the script handler.
    void setOutSelector(EngineObject* target, NodeCallbackSelector selector);
    // The handler is called with 0 at the end. The previous handle is replaced, not released.
    void luaSetSelectorOnOut(int handler) { m_out.replace(handler); }

    // The seconds given to setTime, and those the label shows now.
    unsigned int getTime() const { return m_duration; }
    unsigned int getCurTime() const { return m_remaining; }

    // The remaining time from the wall clock, the end at 0.
    void updateTime(float elapsed);

private:
    // The units, each but the last followed by ":"; short, the text stops after the first unit that is not 0.
    void showUnits(const unsigned int* units, int count);

    // The selector and the handler of the end.
    TQEngine::TQHandlerSlot m_out;
    unsigned int m_duration = 0;
    long long m_startTime = 0;
    unsigned int m_remaining = 0;
    TimeType m_format = TimeType_M_S;
    bool m_short = false;
};
