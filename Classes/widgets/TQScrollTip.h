// The announcement bar: a scroll box through which marked-up texts cross from its right edge to its left, one at
// a time and each in the same time, queued by key; it shows itself with the first text and hides after the last.
#pragma once

#include "TQHandlerSlot.h"
#include "TQScrollBox.h"
#include "TQString.h"

#include <map>
#include <string>

namespace TQEngine {

class TQDragNode;
class TQImage;

// Texts wait lowest key first, equal keys in order of arrival; the head is the text crossing, the content child
// tagged 100. Touches pass through the bar untouched.
class TQScrollTip : public TQScrollBox {
public:
    static TQRuntimeClass classTQScrollTip;
    static constexpr int kTag = 1024;
    static constexpr int kCrossingTag = 100;

    // A new hidden bar tagged 1024, autoreleased; null when the scroll box cannot be made.
    static TQScrollTip* scrollTip(unsigned int width, unsigned int height, const char* fontName, float fontSize);

    // Culling off, so a crossing text is never hidden.
    TQScrollTip();
    ~TQScrollTip() override;
    TQScrollTip(const TQScrollTip&) = delete;
    TQScrollTip& operator=(const TQScrollTip&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQScrollTip; }
    using TQScrollBox::initWithWidthHeight;
    // The scroll box, the font, the tag 1024, hidden.
    bool initWithWidthHeight(unsigned int width, unsigned int height, const char* fontName, float fontSize);

    // Seconds one text takes to cross (10 by default), whatever its width.
    void setCostTime(float seconds) { m_costTime = seconds; }
    float getCostTime() const { return m_costTime; }
    // The first text shows the bar (begin events) and crosses at once; a key lower than the crossing text's
    // replaces it at once; every waiting text of a greater key is dropped.
    void addTextUnit(const TQString& text, int key);
    void addTextUnit(const char* text, int key);

    // The background under the texts: a picture (or a rectangle of it, in display units) at the bar's centre,
    // or the nine-patch frame "kernal/9Atlas<type>" of the bar's size; each replaces the other. A picture that
    // does not load leaves no background.
    void setBkgImage(const char* file);
    void setBkgImage(const char* file, const Rect& rect);
    void setBkgFrame(unsigned char type);

    // Code-side callbacks with the bar (targets not retained), called before the script handlers.
    void setSelectorOnScrollBegin(EngineObject* target, NodeCallbackSelector selector);
    void setSelectorOnScrollEnd(EngineObject* target, NodeCallbackSelector selector);
    // Called with (tag) when the bar shows and when it hides; a previous handler is released.
    void setluaOnScrollBegin(int handler) { m_begin.set(handler); }
    void setluaOnScrollEnd(int handler) { m_end.set(handler); }

    // The end of a crossing: the text goes, the next crosses, or the bar hides.
    void onCrossingEnd(SceneNode* text);

    // Touches pass through.
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    void cross(const std::string& text);
    void removeImageBackground();
    void removeFrameBackground();
    // A new picture background of the bar's centre, or the held one showing the new picture; none when the
    // picture does not load.
    template <class Make, class Show>
    void showBackgroundImage(Make make, Show show);

    float m_costTime = 10;
    TQHandlerSlot m_begin;
    TQHandlerSlot m_end;
    TQString m_fontName = "ArialRoundedMTBold";
    float m_fontSize;
    // Retained while they are the background.
    TQDragNode* m_frameBackground = nullptr;
    TQImage* m_imageBackground = nullptr;
    std::multimap<int, std::string> m_queue;
};

} // namespace TQEngine
