// The toggle node: a background picture, a picture under it while selected and a system-font description to its
// right; a tap toggles it and reports to its delegate and to a script handler.
#pragma once

#include "TQHandlerSlot.h"
#include "TQNode.h"
#include "TQString.h"

class Texture;

namespace TQEngine {

class TQRadioButtonDelegate;

class TQRadioButton : public TQNode {
public:
    static TQRuntimeClass classTQRadioButton;

    // A new button after its init, autoreleased; null when init fails.
    static TQRadioButton* button();
    // The same, then the description.
    static TQRadioButton* buttonWithDescribe(const char* text, const char* fontName, float fontSize,
                                             const Color4B& color);
    TQRadioButton() = default;
    ~TQRadioButton() override;
    TQRadioButton(const TQRadioButton&) = delete;
    TQRadioButton& operator=(const TQRadioButton&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQRadioButton; }
    // Not retained; the group sets itself.
    virtual TQRadioButtonDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQRadioButtonDelegate* delegate) { m_delegate = delegate; }
    // The node's init, touches on, and the background "kernal/radioBtnNormalBg.png" with the size it gives (a
    // missing picture keeps the window's size).
    bool init() override;

    // The file goes to the texture cache as given; one that does not load leaves no picture.
    void setBackgroundImage(const char* file);
    void setSelectedImage(const char* file);
    // The description texture and the tint of every picture; white until the first description.
    void setDescribe(const char* text, const char* fontName, float fontSize, const Color4B& color);
    const TQString& getDescribe() const { return m_describe; }

    // Sets the state and tells the delegate, then the handler with (tag, 0 selected / 1 cleared).
    void onSelect(bool selected);
    // Sets the state silently.
    void setSelect(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    void luaSetSelectorOnClicked(int handler) { m_clicked.set(handler); }

    // The fill, the selected picture (while selected), the background and the description.
    void draw() override;
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;
    // A press inside; it stops counting when the container scrolls (the clip or the button itself moving over
    // 5); a release inside toggles and takes every touch.
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    void updateContentSize();
    bool inside(const Point& local) const;
    // The node's origin in world space, which moves when the button or a container moves.
    Point worldOrigin() const { return convertToWorldSpace(Point(0, 0)); }
    // The press's reference moved more than the scroll slop since the press.
    bool carriedAway() const;

    TQRadioButtonDelegate* m_delegate = nullptr;
    TQHandlerSlot m_clicked;
    Color4B m_color = Color4B(255, 255, 255, 255);
    Texture* m_describeTexture = nullptr;
    Texture* m_backgroundTexture = nullptr;
    Texture* m_selectedTexture = nullptr;
    TQString m_describe;
    bool m_pressed = false;
    bool m_selected = false;
    Point m_pressClipOrigin;
    Point m_pressWorldOrigin;
};

} // namespace TQEngine
