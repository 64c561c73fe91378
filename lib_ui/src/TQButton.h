// The push button: a tile or nine-patch background, pressed looks, a title of glyphs (with stroke or shadow
// copies), of system-font text or of an image, an underline; clicks, long presses and cancelled presses go to a
// code-side callback and script handlers, with a 0.5 s debounce, a class-wide guide gate and click effect.
#pragma once

#include "NodeCallbackAction.h"
#include "TQGlyphCopies.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

class Texture;
class TextureAtlas;
class TQFontTTF;
class TQPoint9Atlas;
class TQTile;
class Touch;

namespace TQEngine {

class TQButton : public TQNode {
public:
    static TQRuntimeClass classTQButton;

    // A new button after its init, autoreleased; null when init fails.
    static TQButton* button();
    TQButton() = default;
    ~TQButton() override;
    TQButton(const TQButton&) = delete;
    TQButton& operator=(const TQButton&) = delete;

    // The node's init, then the size (0, 0) and touches on.
    bool init() override;
    TQRuntimeClass* getRuntimeClass() const override { return &classTQButton; }
    // A standard delegate at -128.
    void registerWithTouchDispatcher() override;

    // A text title: glyphs when the text can be laid out, else the system-font texture; nothing for null.
    void setTitle(const char* text, const char* fontName, float fontSize, const Color4B& color);
    // A title image from the whole picture, or from a rectangle of it (points of the picture).
    void setTitle(const char* file);
    void setTitle(const char* file, const Rect& rect);
    // The last text given to the text title ("" before).
    const char* getTitle() const { return m_titleText.getData(); }
    // The colour of the shown title (opaque white for an image title).
    const Color4B& getTitleColor() const { return m_titleColor; }

    // Background and pressed pictures; each sets the button's size and drops both nine-patches.
    void setBackgroundImage(const char* file);
    void setBackgroundImage(const char* file, const Rect& rect);
    // The background picture's tile; null without one.
    const TQTile* getBackgroundTile() const { return m_backgroundTile; }
    void setSelectedImage(const char* file);
    void setSelectedImage(const char* file, const Rect& rect);
    // The rotation and flip codes 0-7 of the pictures; nothing without the picture.
    void setBackgroundImageTransform(unsigned int code);
    void setTitleImageTransform(unsigned int code);
    void setSelectedImageTransform(unsigned int code);
    // The background picture's tint; every click sets it back to opaque white.
    void setBackgroundImageColor(const Color4B& color) { m_backgroundImageColor = color; }
    // Nine-patch backgrounds; each drops both pictures. Nothing unless both files are given.
    void setBackgroundWithFile(const char* png, const char* txt);
    void setSelectedWithFile(const char* png, const char* txt);
    // The skin "kernal/9Atlas<n>" as background or pressed nine-patch; nothing when either file is missing.
    void setButton9AtlasType(unsigned char type = 0, bool background = true);

    // Stroke copies of the title (four, or a stroke atlas for a system-font title) and the shadow copy (one,
    // glyph titles only) replace each other; the stroke wins when a new title re-applies them.
    void setDoubleRenderWithColor(const Color4B& color);
    void setProjection(const Color4B& color);
    void setUnderlineVisibled(bool visible) { m_underlineVisible = visible; }
    bool getUnderlineVisibled() const { return m_underlineVisible; }

    // The touch rectangle: the node's rectangle scaled about its centre.
    void setTouchRectScale(float sx, float sy) { m_touchRectScale = Point(sx, sy); }
    void getRectWithTouchScale(Rect& rect) const;
    // While pressed, touches inside the touch rectangle are taken from every later touch handler.
    void setTouchForce(bool force) { m_touchForce = force; }
    bool getTouchForce() const { return m_touchForce; }

    // The code-side click callback (target not retained), and the three script handlers.
    void setSelectorOnButtonClicked(EngineObject* target, NodeCallbackSelector selector);
    void luaSetSelectorOnClicked(int handler) { m_clicked.set(handler); }
    void luaSetSelectorOnTouchBegin(int handler) { m_touchBegin.set(handler); }
    void luaSetSelectorOnTouchCancel(int handler) { m_touchCancel.set(handler); }

    virtual bool getIsEffect() const { return m_isEffect; }
    virtual void setIsEffect(bool effect) { m_isEffect = effect; }
    virtual bool getIsWaiting() const { return m_isWaiting; }
    virtual void setIsWaiting(bool waiting) { m_isWaiting = waiting; }

    // Class-wide: the guide's click handler, the guide gate (block every click; or let one more through,
    // then block) and the click effect.
    static void luaSetOnClickedGuide(int handler);
    static void setIsNeetGuide(bool block, bool once = true);
    static void setEffectOnButtonClicked(EngineObject* target, NodeCallbackSelector selector);

    // Lays the title and the nine-patches out for the new size.
    void setContentSize(const Size& size) override;
    void draw() override;
    // Drops the stroke or shadow copies.
    void clearStroke();
    // While pressed with touch force on: a touch inside the touch rectangle empties the set.
    void clearTouchEvent(TouchSet* touches, TouchEvent* event);
    // The long press and the end of the debounce, 0.5 s after a press.
    void onTouchBegin(float elapsed);
    void onWaitingTime(float elapsed);

    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

    static int m_hGuide;
    static bool m_isNeetGuide;
    static bool m_isNeet;
    static EngineObject* m_targetEffect;
    static NodeCallbackSelector m_selectorEffect;

private:
    bool hasBackground() const { return m_backgroundTile || m_background9; }
    bool touchInsideTouchRect(const Touch* touch) const;
    // The button's position point in world space, which moves when the button or an ancestor moves.
    Point referencePoint() const;
    // The pressed state ends without a click: colours back, and the touch-cancel handler told.
    void cancelPress();
    void click(TouchSet* touches);
    void restoreTitleColor();
    void releaseTitleTile();
    void loadImageTile(TQTile*& tile, const char* file, const Rect& rect);
    void loadNinePatch(TQPoint9Atlas*& ninePatch, const char* png, const char* txt);
    // Where the title glyphs sit centred in the button, in pixels.
    Point centredGlyphOrigin() const;
    void reapplyStrokeOrShadow();
    void rebuildStrokeAtlas();

    bool m_isEffect = true;
    bool m_isWaiting = false;
    bool m_pressed = false;
    // The click's code-side callback and script handler.
    TQHandlerSlot m_clicked;
    Color4B m_titleColor = Color4B(255, 255, 255, 255);
    TQTile* m_backgroundTile = nullptr;
    TQTile* m_selectedTile = nullptr;
    TQTile* m_titleTile = nullptr;
    bool m_underlineVisible = false;
    bool m_touchForce = true;
    TQHandlerSlot m_touchBegin;
    TQHandlerSlot m_touchCancel;
    Point m_touchRectScale = Point(1, 1);
    Point m_pressReference;
    Color4B m_backgroundImageColor = Color4B(255, 255, 255, 255);
    TQPoint9Atlas* m_background9 = nullptr;
    TQPoint9Atlas* m_selected9 = nullptr;
    TQString m_titleText;
    TQString m_fontName;
    Color4B m_strokeColor;
    Color4B m_shadowColor;
    TextureAtlas* m_strokeAtlas = nullptr;
    // The system-font title's texture, held by the title tile.
    Texture* m_titleTexture = nullptr;
    TQFontTTF* m_titleGlyphs = nullptr;
    TQGlyphCopies m_copies;
};

} // namespace TQEngine
