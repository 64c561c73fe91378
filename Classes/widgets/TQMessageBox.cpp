// The modal message box.
#include "TQMessageBox.h"

#include "Director.h"
#include "Global.h"
#include "HeldReference.h"
#include "LanguageTextParser.h"
#include "SaturatingCast.h"
#include "ScriptEngine.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQPath.h"
#include "TQTextBox.h"
#include "TQTextParser.h"
#include "Touch.h"
#include "TouchSet.h"
#include "UiMetrics.h"

#include <algorithm>
#include <string>

using namespace TQEngine;

// Builds a modal box on the running scene's UI node and leads button clicks and outside touches
// into one closing path. newMessageBox constructs the box and init lays out its parts before
// adding it to the stage. Button clicks arrive in onClickedMessageBox and outside touches in
// ccTouchesEnded; both end in close, which runs the code-side callback, removes the box and then
// calls the script handler. A static list shared by the boxes lets them be removed together or
// lose a callback target that is going away.
TQ_RUNTIME_CLASS_RECORD(TQMessageBox, TQDragNode);

std::vector<TQMessageBox*> TQMessageBox::m_allMessgeBox;
int TQMessageBox::m_hGuide = 0;

namespace {
constexpr int kTopmost = 2147483647;
constexpr int kShownTag = 100;
const Color4B kOpaqueWhite(255, 255, 255, 255);

// Design units to points on each axis.
float unitX() { return uiScale().x * 750 / 640; }
float unitY() { return uiScale().y * 750 / 640; }
} // namespace

TQMessageBox* TQMessageBox::newMessageBox(const char* text, unsigned char type, const char* titleImage)
{
    auto* box = new TQMessageBox();
    if (!box->init(text, type, titleImage)) {
        // Only the pending clean-up check holds it now; it goes at the next tick.
        unlist(box);
        box->release();
        return nullptr;
    }
    box->autorelease();
    return box;
}

TQMessageBox::TQMessageBox() { m_allMessgeBox.push_back(this); }

TQMessageBox::~TQMessageBox()
{
    unlist(this);
    engineClear(m_closeButton);
}

// Does nothing for a box that is not listed, so a failed build, onExit and the destructor can each
// call it in whatever order they come.
void TQMessageBox::unlist(TQMessageBox* box)
{
    auto found = std::find(m_allMessgeBox.begin(), m_allMessgeBox.end(), box);
    if (found != m_allMessgeBox.end())
        m_allMessgeBox.erase(found);
}

bool TQMessageBox::init(const char* text, unsigned char type, const char* titleImage)
{
    const std::string body = text ? text : "";
    // "Hi" becomes "*06Hi" and a null text becomes "*06", while a text that opens with its own
    // code stays whole.
    const std::string shown = !body.empty() && body[0] == '*' ? body : "*06" + body;
    if (!TQNode::init())
        return false;
    TQString* closePicture = TQPath::getResourceFile("img/img10905.png");
    TQString* boxPicture = TQPath::getResourceFile("img/img402036.png");
    if (!closePicture || !boxPicture)
        return false;
    const float u = unitX();
    const float v = unitY();

    TQImage* picture = TQImage::imageWithFile(*boxPicture);
    if (!picture)
        return false;
    picture->setAnchorPoint(Point(0.5f, 0.5f));
    picture->setPosition(Point(130.5f * u, 100.5f * v));
    addChild(picture);

    TQButton* closeButton = TQButton::button();
    if (!closeButton)
        return false;
    closeButton->setBackgroundImage(*closePicture);
    closeButton->setAnchorPoint(Point(1, 1));
    closeButton->setTag(ID_NO);
    closeButton->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQMessageBox::onClickedMessageBox));
    // Held before setContentSize, because that override places the close button only when the
    // member is set: for 262 by 159 units its top-right corner goes to (247, 179).
    engineAssign(m_closeButton, closeButton);
    setContentSize(Size(262 * u, 159 * v));
    addChild(closeButton);

    const Size& window = Director::sharedDirector()->getWinSize();
    setAnchorPoint(Point(0.5f, 0.5f));
    setPosition(Point(window.width / 2, window.height / 2 - 10 * v));

    TQTextBox* textBox = TQTextBox::boxWithWidthHeight(saturatingCast<unsigned int>(180 * u),
                                                       saturatingCast<unsigned int>(70 * v));
    if (!textBox)
        return false;
    textBox->setParserDelegate(TQTextParser::getSingleton());
    textBox->setText(shown.c_str(), kOpaqueWhite);
    addChild(textBox);
    textBox->setAnchorPoint(Point(0.5f, 0.5f));
    textBox->setPosition(Point(132.5f * u, 101.5f * v));

    // The row takes its positions from the content width, so the size must be set by now. Missing
    // row buttons do not make init fail.
    setButtonNumber(type, titleImage);
    setIsTouchEnabled(true);

    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui)
        return false;
    // Every failing return lies above, so a box that fails to build was never on the stage. The
    // tag is set before the guide's handler runs, so the handler can find the box by it.
    ui->addChild(this, kTopmost, getTag());
    setTag(kShownTag);
    if (ScriptEngine* engine = TQHandlerSlot::engineFor(m_hGuide))
        engine->callHandlerWithInt(m_hGuide, kShownTag);
    return true;
}

TQButton* TQMessageBox::rowButton(int tag, float x, const char* background)
{
    TQString* picture = TQPath::getResourceFile(background);
    TQButton* button = picture ? TQButton::button() : nullptr;
    if (!button)
        return nullptr;
    button->setBackgroundImage(*picture);
    button->setAnchorPoint(Point(0.5f, 0.5f));
    button->setPosition(Point(x, 26 * unitY()));
    button->setTag(tag);
    button->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQMessageBox::onClickedMessageBox));
    return button;
}

void TQMessageBox::setButtonNumber(unsigned char type, const char* titleImage)
{
    // In units, d is 20 and e is 262 - 40 = 222. YESNO puts NO at 75.5 and YES at 186.5;
    // YESNOCANCEL puts YES at 57, NO at 131 and CANCEL at 205; any other type gets YES alone at
    // 131.
    const float d = 20 * unitX();
    const float e = getContentSize().width - 2 * d;
    const float yesX = type == EnumShowMessageType_YESNO         ? d + 3 * e / 4
                       : type == EnumShowMessageType_YESNOCANCEL ? d + e / 6
                                                                 : d + e / 2;
    TQButton* yes = rowButton(ID_YES, yesX, "img/img10992.png");
    if (!yes)
        return;
    if (TQString* title = TQPath::getResourceFile(titleImage ? titleImage : "img/img9956.png"))
        yes->setTitle(*title);
    addChild(yes);
    if (type != EnumShowMessageType_YESNO && type != EnumShowMessageType_YESNOCANCEL)
        return;

    TQButton* no = rowButton(ID_NO, type == EnumShowMessageType_YESNO ? d + e / 4 : d + e / 2, "img/img10993.png");
    // NO needs its title picture as well as its background; when either is missing, CANCEL is not
    // built.
    TQString* noTitle = no ? TQPath::getResourceFile("img/img9971.png") : nullptr;
    if (!noTitle)
        return;
    no->setTitle(*noTitle);
    addChild(no);
    if (type != EnumShowMessageType_YESNOCANCEL)
        return;

    TQButton* cancel = rowButton(ID_CANCEL, d + 5 * e / 6, "img/img10992.png");
    if (!cancel)
        return;
    cancel->setTitle(LanguageTextParser::getSingleton()->valueOfKey("str5120"), kDefaultFontName,
                     static_cast<float>(Global::fontSizeMake(15)), kOpaqueWhite);
    addChild(cancel);
}

void TQMessageBox::onClickedMessageBox(SceneNode* button)
{
    if (button)
        close(button, button->getTag());
}

void TQMessageBox::close(SceneNode* button, int tag)
{
    // The callback and the handler may remove every box, the button's owner or the scene.
    HeldReference holdBox(this);
    HeldReference holdButton(button);
    if (button)
        m_sure.runCallback(button);
    // The box is off its parent before the script handler runs, so a handler that shows a new box
    // does not find this one still on the UI node.
    removeFromParentAndCleanup(true);
    m_sure.callWithInt(tag);
}

void TQMessageBox::setSelectorOnButtonClicked(EngineObject* target, NodeCallbackSelector selector)
{
    m_sure.setCallback(target, selector);
}

void TQMessageBox::setCloseBtnIsVisible(bool visible)
{
    if (m_closeButton)
        m_closeButton->setIsVisible(visible);
}

void TQMessageBox::luaGuide(int handler) { TQHandlerSlot::assign(m_hGuide, handler); }

void TQMessageBox::removeAllMessageBox()
{
    // Each removal can run onExit, which edits the list, so the loop reads the front afresh
    // instead of keeping an iterator. Erasing the entry first means that a box without a parent,
    // which gets no onExit, cannot keep the loop going.
    while (!m_allMessgeBox.empty()) {
        TQMessageBox* box = m_allMessgeBox.front();
        m_allMessgeBox.erase(m_allMessgeBox.begin());
        HeldReference hold(box);
        box->removeFromParentAndCleanup(true);
    }
}

void TQMessageBox::forgetCallbackTarget(const EngineObject* target)
{
    // A null target would match the boxes that have no callback.
    if (!target)
        return;
    for (TQMessageBox* box : m_allMessgeBox)
        if (box->m_sure.callbackTarget() == target)
            box->m_sure.setCallback(nullptr, nullptr);
}

void TQMessageBox::setContentSize(const Size& size)
{
    TQDragNode::setContentSize(size);
    if (m_closeButton)
        m_closeButton->setPosition(Point(size.width - 15 * unitX(), size.height + 20 * unitY()));
}

void TQMessageBox::onExit()
{
    unlist(this);
    TQDragNode::onExit();
}

bool TQMessageBox::touchInside(const Touch* touch) const
{
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch));
}

void TQMessageBox::ccTouchesBegan(TouchSet* touches, TouchEvent*)
{
    if (Touch* touch = touches ? touches->anyObject() : nullptr) {
        m_beganOutside = !touchInside(touch);
        touches->removeAllObjects();
    }
}

void TQMessageBox::ccTouchesMoved(TouchSet* touches, TouchEvent*)
{
    if (touches)
        touches->removeAllObjects();
}

void TQMessageBox::ccTouchesEnded(TouchSet* touches, TouchEvent*)
{
    Touch* touch = touches ? touches->anyObject() : nullptr;
    if (!touch)
        return;
    // Both ends must lie outside: a drag from the frame outwards leaves m_beganOutside false and
    // closes nothing. The answer is taken before the flag is reset for the next touch.
    const bool closes = m_beganOutside && m_clickCloseOnOut && !touchInside(touch);
    m_beganOutside = false;
    touches->removeAllObjects();
    // Comes last because the box may be gone when close returns. The close button carries ID_NO
    // even while it is hidden.
    if (closes)
        close(getChildByTag(ID_NO), ID_NO);
}

void TQMessageBox::ccTouchesCancelled(TouchSet* touches, TouchEvent* event) { ccTouchesEnded(touches, event); }
