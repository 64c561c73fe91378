// The widget of one chat line.
#include "TQChatItem.h"

#include "DesignUnits.h"
#include "Global.h"
#include "SaturatingCast.h"
#include "TQButton.h"
#include "TQChatItemData.h"
#include "TQLabel.h"
#include "TQText.h"
#include "TQTextParser.h"

#include <algorithm>
#include <string>

namespace TQEngine {

namespace {
const char* const kFontName = "ArialRoundedMTBold";
constexpr Color4B kWhite(255, 255, 255, 255);
constexpr unsigned char kOwnSkin = 93;
constexpr unsigned char kOtherSkin = 53;
} // namespace

// Alignment 0 is the left side, anything else the right. The item is autoreleased, so a caller
// that gives it up halfway, as itemWithData does on its null returns, has nothing to release.
TQChatItem* TQChatItem::item(unsigned char alignment)
{
    auto* made = new TQChatItem();
    made->autorelease();
    made->init();
    made->setAlignment(alignment);
    return made;
}

TQChatItem* TQChatItem::itemWithData(TQChatItemData* line, EngineObject* panelTarget,
                                     NodeCallbackSelector panelSelector, EngineObject* nameTarget,
                                     NodeCallbackSelector nameSelector)
{
    if (!line)
        return nullptr;
    // The item comes with its panel already built by setAlignment, which the voice setup and
    // setText below both need.
    TQChatItem* made = item(line->m_isSelf ? 1 : 0);
    if (line->m_isVoice) {
        // Stored first because the width below reads it: at scale 1 a length of 5 gives 35.16 + 50
        // = 85.16 points.
        made->m_voiceLength = line->m_voiceLength;
        // The name button does not exist yet, so the layout puts the bubble at the top.
        made->setContentSize(Size(DesignUnits::x(30) + 10.0f * made->m_voiceLength, 30));
        made->setPanelIsVoice(line->m_voiceTitle.getData(), panelTarget, panelSelector);
        made->m_voiceStorePath = line->m_voiceStorePath;
    }
    made->m_nameTarget = nameTarget;
    made->m_nameSelector = nameSelector;
    made->setIcon(line->m_header.getData());

    // Measured without the link strings after "^", which are not shown; each embedded item adds 18 units.
    const std::string& source = line->m_text.toStdString();
    const std::string shown = source.substr(0, source.find('^'));
    int items = 0;
    const char* plain = Global::getPureStr(shown.c_str(), &items);
    const auto fontSize = static_cast<float>(Global::fontSizeMake(12));
    TQLabel* measure = TQLabel::labelWithStringFont(plain, kFontName, fontSize);
    if (!measure)
        return nullptr;
    const int measured =
        saturatingCast<int>(measure->getContentSize().width + DesignUnits::x(18.0f * static_cast<float>(items)) + 1);
    // The text wraps at 125 units, about 146 points at scale 1; a shorter line keeps its measured
    // width, so its bubble shrinks to fit.
    const int width = std::min(measured, saturatingCast<int>(DesignUnits::x(125)));

    // A negative width would turn into a huge unsigned one, hence the floor of 0.
    TQText* text = TQText::textWithWidthFont(static_cast<unsigned int>(std::max(width, 0)), kFontName, fontSize);
    if (!text)
        return nullptr;
    TQTextParser* parser = TQTextParser::getSingleton();
    text->setParserDelegate(parser);
    // The parser gets the whole text, including the link strings left out of the measurement. It
    // must run before setText, which reads the finished text's size.
    parser->parser(text, line->m_text.getData(), line);
    made->setText(text);
    return made;
}

void TQChatItem::setAlignment(unsigned char alignment)
{
    // The panel is tested too, so the first call builds one even when the side equals the member's
    // starting value.
    if (alignment == m_alignment && m_panel)
        return;
    m_alignment = alignment;
    // A new panel replaces the old one together with its text, title and click handler, so
    // changing sides means setting these again. It also has no place until the next
    // setContentSize.
    if (!renewButton(m_panel))
        return;
    m_panel->setButton9AtlasType(alignment ? kOwnSkin : kOtherSkin, true);
    m_panel->setIsTouchEnabled(false);
}

void TQChatItem::setPanelIsVoice(const char* title, EngineObject* target, NodeCallbackSelector selector)
{
    m_isVoice = true;
    if (!m_panel)
        return;
    m_panel->setIsTouchEnabled(true);
    m_panel->setTitle(title, kFontName, static_cast<float>(Global::fontSizeMake(12)), kWhite);
    // Clicks go through the item's own handler, so the target receives this item and not the
    // button.
    m_panel->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQChatItem::onPanelClicked));
    m_panelTarget = target;
    m_panelSelector = selector;
}

void TQChatItem::setIcon(const char* header)
{
    if (!renewButton(m_nameButton))
        return;
    m_nameButton->setTitle(header, kFontName, static_cast<float>(Global::fontSizeMake(10)), kWhite);
    m_nameButton->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQChatItem::onIconClicked));
}

// The slot is the member itself, taken by reference. It is nulled before the new button is made,
// so a failed creation leaves null and not a pointer to the removed button.
TQButton* TQChatItem::renewButton(TQButton*& slot)
{
    if (slot) {
        slot->removeFromParentAndCleanup(true);
        slot = nullptr;
    }
    slot = TQButton::button();
    if (slot)
        addChild(slot);
    return slot;
}

// The name's width added here is taken off again in setContentSize, leaving the panel the text
// plus 10 units: at scale 1 a text 100 wide gets a panel of about 111.7.
void TQChatItem::setText(TQText* text)
{
    if (!text)
        return;
    const float width = text->getContentSize().width;
    const float bubble = static_cast<float>(text->getTextHeight()) + DesignUnits::y(4);
    const float name = m_nameButton ? m_nameButton->getContentSize().width : DesignUnits::x(30);
    setContentSize(Size(name + width + DesignUnits::x(10), bubble + DesignUnits::y(20)));
    // In the panel's own coordinates: 5 units in from the left and 7 units short of the panel's
    // height, which comes to bubble plus 10 units.
    text->setPosition(Point(DesignUnits::x(5), bubble + DesignUnits::y(3)));
    if (m_panel)
        m_panel->addChild(text);
}

// Also places the children, so it must run again after a button is renewed. Either button may
// still be absent.
void TQChatItem::setContentSize(const Size& size)
{
    TQNode::setContentSize(size);
    float nameWidth = 0;
    float gap = 0;
    const float top = size.height - DesignUnits::y(10);
    const bool right = m_alignment != 0;
    // Both buttons hang from their top corner on the speaker's side, so they grow inward and down
    // from it.
    const Point anchor(right ? 1.0f : 0.0f, 1.0f);
    const float x = right ? size.width : 0.0f;
    if (m_nameButton) {
        const Size& name = m_nameButton->getContentSize();
        nameWidth = name.width;
        gap = name.height + DesignUnits::y(2);
        m_nameButton->setAnchorPoint(anchor);
        m_nameButton->setPosition(Point(x, top));
    }
    if (!m_panel)
        return;
    m_panel->setAnchorPoint(anchor);
    m_panel->setPosition(Point(x, top - gap));
    m_panel->setContentSize(Size(size.width - nameWidth, top));
}

// The text returned is the name button's title, not the message.
const char* TQChatItem::getText() const { return m_nameButton ? m_nameButton->getTitle() : ""; }

void TQChatItem::onPanelClicked(SceneNode*) { report(m_panelTarget, m_panelSelector); }

void TQChatItem::onIconClicked(SceneNode*) { report(m_nameTarget, m_nameSelector); }

void TQChatItem::report(EngineObject* target, NodeCallbackSelector selector)
{
    if (target && selector)
        (target->*selector)(this);
}

// The width is the panel's, the height the whole item's; the panel itself ends up 10 units lower
// than that.
void TQChatItem::setPanelSize(const Size& size)
{
    const float name = m_nameButton ? m_nameButton->getContentSize().width : DesignUnits::x(30);
    setContentSize(Size(name + size.width, size.height));
}

// Carries only the voice fields and the side; header and message text are not copied. The result
// is autoreleased, so a caller that keeps it must retain it.
TQChatItemData* TQChatItem::toData() const
{
    auto* line = new TQChatItemData();
    line->autorelease();
    line->m_isVoice = m_isVoice;
    line->m_voiceLength = m_voiceLength;
    line->m_voiceStorePath = m_voiceStorePath;
    line->m_isSelf = m_alignment != 0;
    line->m_isStored = false;
    return line;
}

} // namespace TQEngine
