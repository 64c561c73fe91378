// The announcement bar.
#include "TQScrollTip.h"

#include "Global.h"
#include "HeldReference.h"
#include "MoveTo.h"
#include "NodeCallbackAction.h"
#include "SaturatingCast.h"
#include "Sequence.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQText.h"
#include "TQTextParser.h"
#include "UiMetrics.h"

namespace TQEngine {

// Moves queued texts across the bar one after another, driven by the end of each move. addTextUnit
// puts a text in the queue and starts it at once when the bar is idle or the key is lower than the
// running one; cross builds the text node and its action, and onCrossingEnd drops the finished
// head and starts the next. The head stays queued while it crosses, so an empty queue means an
// idle bar. A picture or a frame can lie behind the texts, and setting one removes the other.
TQ_RUNTIME_CLASS_RECORD(TQScrollTip, TQScrollBox);

namespace {
constexpr int kBackgroundZOrder = -1;
} // namespace

TQScrollTip* TQScrollTip::scrollTip(unsigned int width, unsigned int height, const char* fontName, float fontSize)
{
    auto* tip = new TQScrollTip();
    tip->autorelease();
    return tip->initWithWidthHeight(width, height, fontName, fontSize) ? tip : nullptr;
}

TQScrollTip::TQScrollTip() : m_fontSize(static_cast<float>(Global::fontSizeMake(15))) { setIncreaseRender(false); }

TQScrollTip::~TQScrollTip()
{
    engineClear(m_frameBackground);
    engineClear(m_imageBackground);
}

bool TQScrollTip::initWithWidthHeight(unsigned int width, unsigned int height, const char* fontName, float fontSize)
{
    if (!TQScrollBox::initWithWidthHeight(width, height))
        return false;
    m_fontName = TQString(fontName);
    m_fontSize = fontSize;
    setTag(kTag);
    setIsVisible(false);
    return true;
}

void TQScrollTip::addTextUnit(const char* text, int key) { addTextUnit(TQString(text), key); }

void TQScrollTip::addTextUnit(const TQString& text, int key)
{
    // The begin events may remove the bar.
    HeldReference hold(this);
    const std::string copy = text.toStdString();
    bool interrupted = false;
    if (m_queue.empty()) {
        m_begin.fire(this);
        setIsVisible(true);
        cross(copy);
    } else if (m_queue.begin()->first > key) {
        // Removal with clean-up also stops the text's actions, so onCrossingEnd does not come for
        // it and cannot take the new head off the queue.
        if (auto* crossing = dynamic_cast<TQNode*>(getChildByTag(kCrossingTag)))
            removeChild(crossing, true);
        interrupted = true;
    }
    // The upper bound puts a text behind those of equal key. With 5 crossing and 7 waiting, adding
    // 6 leaves 5, 6; adding 3 instead leaves 3 alone, since the interrupted 5 is dropped as well.
    m_queue.emplace_hint(m_queue.upper_bound(key), key, copy);
    m_queue.erase(m_queue.upper_bound(key), m_queue.end());
    if (interrupted && !m_queue.empty())
        cross(m_queue.begin()->second);
}

void TQScrollTip::cross(const std::string& text)
{
    TQLabel* label = TQLabel::labelWithStringFont(text.c_str(), m_fontName, m_fontSize);
    // The label is only measured and never added; its width tells how far past the left edge the
    // text must travel.
    const float a = label ? label->getContentSize().width : 0;
    TQText* node = TQText::textWithWidthFont(saturatingCast<unsigned int>(a + uiScale().x * 20 * 750 / 640), m_fontName,
                                             m_fontSize);
    if (!node)
        return;
    TQTextParser::getSingleton()->setText(node, text.c_str());
    const float h = static_cast<float>(node->getTextHeight());
    // The upper edge of a block of height h centred in the bar: for a bar of 40 and a text of 20
    // it is 10 + 20 = 30.
    const float y = (static_cast<float>(getHeight()) - h) * 0.5f + h;
    node->setPosition(Point(static_cast<float>(getWidth()), y));
    addChild(node, node->getZOrder(), kCrossingTag);
    // The path is the bar's width plus the text's, in a fixed time, so longer texts move faster:
    // in a bar of 300 over 10 seconds, a text of 200 covers 50 points a second and one of 700
    // covers 100.
    node->runAction(Sequence::create(
        {MoveTo::create(m_costTime, Point(-a, y)),
         NodeCallbackAction::create(this, nodeCallbackSelector(&TQScrollTip::onCrossingEnd))}));
}

void TQScrollTip::onCrossingEnd(SceneNode* text)
{
    // The end events may remove the bar.
    HeldReference hold(this);
    if (auto* finished = dynamic_cast<TQNode*>(text))
        removeChild(finished, true);
    if (!m_queue.empty())
        m_queue.erase(m_queue.begin());
    if (!m_queue.empty()) {
        cross(m_queue.begin()->second);
        return;
    }
    // Hidden before the end events, so a listener that adds a text to the now empty queue shows
    // the bar again and it stays shown.
    setIsVisible(false);
    m_end.fire(this);
}

void TQScrollTip::removeImageBackground()
{
    if (m_imageBackground)
        m_imageBackground->removeFromParentAndCleanup(true);
    engineClear(m_imageBackground);
}

void TQScrollTip::removeFrameBackground()
{
    if (m_frameBackground)
        m_frameBackground->removeFromParentAndCleanup(true);
    engineClear(m_frameBackground);
}

// make builds a picture when none is held, and show loads the new one into the held picture, which
// keeps its place and z-order. The frame goes first, even if the picture then fails to load.
template <class Make, class Show>
void TQScrollTip::showBackgroundImage(Make make, Show show)
{
    removeFrameBackground();
    if (m_imageBackground) {
        if (!show(m_imageBackground))
            removeImageBackground();
        return;
    }
    TQImage* image = make();
    if (!image)
        return;
    image->setAnchorPoint(Point(0.5f, 0.5f));
    image->setPosition(Point(getWidth() * 0.5f, getHeight() * 0.5f));
    addChild(image, kBackgroundZOrder);
    engineAssign(m_imageBackground, image);
}

void TQScrollTip::setBkgImage(const char* file)
{
    showBackgroundImage([&] { return TQImage::imageWithFile(file); },
                        [&](TQImage* image) { return image->setImage(file); });
}

void TQScrollTip::setBkgImage(const char* file, const Rect& rect)
{
    showBackgroundImage([&] { return TQImage::imageWithFile(file, rect); },
                        [&](TQImage* image) { return image->setImage(file, rect, false); });
}

void TQScrollTip::setBkgFrame(unsigned char type)
{
    removeImageBackground();
    // A held frame only changes its type; its size is taken from the bar when it is made.
    if (!m_frameBackground) {
        TQDragNode* frame = TQDragNode::node();
        if (!frame)
            return;
        frame->setFrameVisibled(true);
        frame->setContentSize(Size(static_cast<float>(getWidth()), static_cast<float>(getHeight())));
        addChild(frame, kBackgroundZOrder);
        engineAssign(m_frameBackground, frame);
    }
    m_frameBackground->setFrame9AtlasType(type);
}

void TQScrollTip::setSelectorOnScrollBegin(EngineObject* target, NodeCallbackSelector selector)
{
    m_begin.setCallback(target, selector);
}

void TQScrollTip::setSelectorOnScrollEnd(EngineObject* target, NodeCallbackSelector selector)
{
    m_end.setCallback(target, selector);
}

// The empty overrides keep the scroll box's own handlers from running, so a drag does not scroll
// the bar, and they leave the touch set as it is.
void TQScrollTip::ccTouchesBegan(TouchSet*, TouchEvent*) {}

void TQScrollTip::ccTouchesMoved(TouchSet*, TouchEvent*) {}

void TQScrollTip::ccTouchesEnded(TouchSet*, TouchEvent*) {}

void TQScrollTip::ccTouchesCancelled(TouchSet*, TouchEvent*) {}

} // namespace TQEngine
