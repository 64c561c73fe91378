// The modal message box: a framed picture with a marked-up text and one to three picture buttons, above every
// window on the running scene's UI node, taking every touch while shown and reporting the button that closed it.
#pragma once

#include "EnumShowMessageType.h"
#include "MessageBoxButtonId.h"
#include "TQDragNode.h"
#include "TQHandlerSlot.h"

#include <vector>

namespace TQEngine {
class TQButton;
}

// Main thread only. Every box is listed class-wide from construction until it leaves the stage, so all of them
// can be closed at once.
class TQMessageBox : public TQEngine::TQDragNode {
public:
    static TQEngine::TQRuntimeClass classTQMessageBox;
    // The live boxes in order of construction; a box is never listed after its destruction.
    static std::vector<TQMessageBox*> m_allMessgeBox;
    // The guide's handler, called with (100) by every box shown; never released.
    static int m_hGuide;

    // A new box shown with the text, autoreleased; null when it cannot be built or no TQBaseScene with a UI
    // node runs, and then nothing keeps it. A null text shows as an empty one.
    static TQMessageBox* newMessageBox(const char* text, unsigned char type = EnumShowMessageType_OK,
                                       const char* titleImage = nullptr);

    // Lists the box.
    TQMessageBox();
    // Takes the box off the list and releases the sure handler.
    ~TQMessageBox() override;
    TQMessageBox(const TQMessageBox&) = delete;
    TQMessageBox& operator=(const TQMessageBox&) = delete;

    TQEngine::TQRuntimeClass* getRuntimeClass() const override { return &classTQMessageBox; }
    using TQDragNode::init;
    // Builds the box and shows it on the running scene's UI node at the top, tagged 100; false at the first
    // step that fails. A text whose first byte is "*" shows as it is, any other gets the colour code "*06".
    bool init(const char* text, unsigned char type, const char* titleImage);
    // The buttons of the set along the bottom; a button whose pictures are missing is left out with the ones
    // after it. A null title image gives YES its default title.
    void setButtonNumber(unsigned char type, const char* titleImage);
    // Every button's click: the code-side callback with the button, the box leaves its parent, then the sure
    // handler with the button's tag. Box and button live until the click has run to its end.
    void onClickedMessageBox(SceneNode* button);
    // The code-side click callback (target not retained), called with the button that closed the box.
    void setSelectorOnButtonClicked(EngineObject* target, NodeCallbackSelector selector);
    // On (the default): a touch that begins and ends outside the box closes it as the close button does.
    void setClickCloseOnOut(bool close) { m_clickCloseOnOut = close; }
    bool getClickCloseOnOut() const { return m_clickCloseOnOut; }
    void setCloseBtnIsVisible(bool visible);
    // The script handler called with the tag of the button that closed the box; a previous one is released.
    void luaSetSure(int handler) { m_sure.set(handler); }
    static void luaGuide(int handler);
    // Closes every listed box, each from its own parent, with no callback and no script call.
    static void removeAllMessageBox();
    // Clears the code-side click callback of every listed box that calls the target, which is going away.
    static void forgetCallbackTarget(const EngineObject* target);

    // The frame's size, then the close button to the top-right corner.
    void setContentSize(const Size& size) override;
    // Leaves the list, then the stage.
    void onExit() override;

    // Every handler takes every touch of the set, so nothing behind the box is touched while it shows.
    void ccTouchesBegan(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesMoved(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesEnded(TouchSet* touches, TouchEvent* event) override;
    void ccTouchesCancelled(TouchSet* touches, TouchEvent* event) override;

private:
    static void unlist(TQMessageBox* box);
    bool touchInside(const Touch* touch) const;
    // A button of the row at x with the background picture, not yet added; null when the picture is missing.
    TQEngine::TQButton* rowButton(int tag, float x, const char* background);
    // The code-side callback with the button (when there is one), the box leaves its parent, then the sure
    // handler with the tag.
    void close(SceneNode* button, int tag);

    bool m_clickCloseOnOut = true;
    bool m_beganOutside = false;
    // The sure handler, with the code-side click callback.
    TQEngine::TQHandlerSlot m_sure;
    // Retained: the box places and shows it.
    TQEngine::TQButton* m_closeButton = nullptr;
};
