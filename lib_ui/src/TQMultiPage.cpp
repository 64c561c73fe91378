// The multi-page.
#include "TQMultiPage.h"

#include "TQButton.h"
#include "TQDetectLogObject.h"
#include "TQImage.h"
#include "TQMultiPageDelegate.h"
#include "TQPath.h"
#include "TQString.h"
#include "UiMetrics.h"

namespace TQEngine {

// Keeps a set of pages of which one is visible, with a row of tab buttons along the top edge to
// switch between them. Page and tab are added together and matched by index; a tab's tag carries
// that index to onTabClicked. m_selectedIndex is the shared state: selectPageWithIndex sets it,
// the tabs' skins and the pages' visibility are derived from it, and then the delegate and the
// handler are told.
TQ_RUNTIME_CLASS_RECORD(TQMultiPage, TQNode);

namespace {
constexpr int kBadgeTag = 1;
constexpr const char* kBadgePicture = "img/img1010.png";
constexpr float kBadgeScale = 0.5f;
// The selected tab is raised above the others, so it lies on top where tabs overlap.
constexpr int kSelectedTabZ = 10;
constexpr int kOtherTabZ = 0;
constexpr float kStartX = 20;
constexpr float kLargeSpacing = 5;
constexpr float kSmallSpacing = 15;
// The small tabs take touches over half their height again.
constexpr float kSmallTouchHeight = 1.5f;

// Any type other than small gets the large pictures.
const char* tabSkin(EnumMultiPageType type, bool selected)
{
    if (type == EnumMultiPageTypeSmall)
        return selected ? "kernal/multi-page-small-current.png" : "kernal/multi-page-small-other.png";
    return selected ? "kernal/multi-page-large-current.png" : "kernal/multi-page-large-other.png";
}
} // namespace

TQMultiPage* TQMultiPage::pageWithType(EnumMultiPageType type)
{
    auto* multiPage = new TQMultiPage();
    multiPage->autorelease();
    return multiPage->initWithType(type) ? multiPage : nullptr;
}

TQMultiPage::TQMultiPage() : m_tabs(new ObjectArray<TQButton>()), m_pages(new ObjectArray<TQNode>()) {}

TQMultiPage::~TQMultiPage()
{
    // Done before the releases, while m_pages still holds the pages.
    for (EngineObject* page : m_pages->data())
        static_cast<TQNode*>(page)->cleanup();
    m_tabs->release();
    m_pages->release();
}

bool TQMultiPage::initWithType(EnumMultiPageType type)
{
    if (!TQNode::init())
        return false;
    m_selectedIndex = 0;
    m_type = type;
    const float scale = uiScale().x;
    m_startX = kStartX * scale;
    // At a scale of 2 the row starts at 40, with gaps of 30 for small tabs and 10 for large ones.
    m_spacing = (type == EnumMultiPageTypeSmall ? kSmallSpacing : kLargeSpacing) * scale;
    return true;
}

// Pages and tabs

void TQMultiPage::addPage(TQNode* page)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 89);
    if (!page)
        return;
    addChild(page);
    // Tested before the page is stored, so empty means this is the first. It becomes the selected
    // page without an event, and its first-time flag is cleared; later pages start hidden.
    if (m_pages->empty()) {
        m_selectedIndex = 0;
        m_firstTime[0] = 0;
    } else {
        page->setIsVisible(false);
    }
    m_pages->addObject(page);
    if (TQButton* tab = TQButton::button()) {
        // The page is already counted, hence the - 1: the second page's tab gets kFirstTabTag + 1,
        // which onTabClicked turns back into index 1.
        tab->setTag(kFirstTabTag + static_cast<int>(m_pages->count()) - 1);
        tab->setSelectorOnButtonClicked(this, nodeCallbackSelector(&TQMultiPage::onTabClicked));
        addChild(tab);
        m_tabs->addObject(tab);
        if (m_type == EnumMultiPageTypeSmall)
            tab->setTouchRectScale(1, kSmallTouchHeight);
    }
    // The skins come first because the positions are worked out from the tabs' widths.
    resetButtonsBackground();
    resetButtonsPosition();
}

void TQMultiPage::onTabClicked(SceneNode* tab) { selectPageWithIndex(tab->getTag() - kFirstTabTag); }

void TQMultiPage::selectPageWithIndex(int index)
{
    if (!hasPage(index))
        return;
    // Set before the two resets, which both read it. Selecting the current page again runs the
    // same path, so the event is sent again.
    m_selectedIndex = index;
    resetButtonsBackground();
    resetPage();
    // The delegate and the handler may remove the multi-page.
    retain();
    if (m_delegate)
        m_delegate->onPageSelected(this, index);
    m_pageSelected.callWithTwoInts(getTag(), index);
    // Cleared only after the callbacks, so that inside them isPageFirstTimeSelected can still
    // answer true for this page. Indices from kFlaggedPages up have no flag to clear.
    if (index < kFlaggedPages)
        m_firstTime[index] = 0;
    release();
}

void TQMultiPage::resetPage()
{
    for (unsigned int i = 0; i < m_pages->count(); ++i)
        m_pages->objectAtIndex(i)->setIsVisible(static_cast<int>(i) == m_selectedIndex);
}

void TQMultiPage::resetButtonsBackground()
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 186);
    for (unsigned int i = 0; i < m_tabs->count(); ++i) {
        const bool selected = static_cast<int>(i) == m_selectedIndex;
        TQString* skin = TQPath::getResourceFile(tabSkin(m_type, selected));
        // Without a skin path the tab keeps its picture and its z-order.
        if (!skin)
            continue;
        TQButton* tab = m_tabs->objectAtIndex(i);
        tab->setBackgroundImage(skin->getData());
        reorderChild(tab, selected ? kSelectedTabZ : kOtherTabZ);
    }
}

void TQMultiPage::resetButtonsPosition()
{
    if (m_tabs->empty())
        return;
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, 134);
    // With a start of 20, a spacing of 5 and tabs 100 wide, the left edges fall at 20, 125 and
    // 230.
    float x = m_startX;
    const float top = getContentSize().height;
    for (EngineObject* item : m_tabs->data()) {
        auto* tab = static_cast<TQButton*>(item);
        // Anchored at the top-left corner, so tabs of different heights share the node's top edge.
        tab->setAnchorPoint(Point(0, 1));
        tab->setPosition(Point(x, top));
        x += tab->getContentSize().width + m_spacing;
    }
}

void TQMultiPage::setPageStartXAndSpace(float startX, float spacing)
{
    // These values are used as given; the defaults from initWithType were multiplied by the UI
    // scale.
    m_startX = startX;
    m_spacing = spacing;
    resetButtonsPosition();
}

void TQMultiPage::setContentSize(const Size& size)
{
    // The new size must be in place first, as the tabs hang from the node's height.
    TQNode::setContentSize(size);
    resetButtonsPosition();
}

// Lookups

int TQMultiPage::selectedPageIndex() const { return m_pages->empty() ? -1 : m_selectedIndex; }

TQNode* TQMultiPage::getPageWithIndex(int index) const
{
    return hasPage(index) ? m_pages->objectAtIndex(static_cast<unsigned int>(index)) : nullptr;
}

TQNode* TQMultiPage::getCurrentPage() const { return getPageWithIndex(m_selectedIndex); }

TQNode* TQMultiPage::getPageWithTag(int tag) const
{
    for (EngineObject* item : m_pages->data()) {
        auto* page = static_cast<TQNode*>(item);
        if (page->getTag() == tag)
            return page;
    }
    return nullptr;
}

// Searches the pages alone, so neither a tab nor another child is found by its tag through this
// override.
SceneNode* TQMultiPage::getChildByTag(int tag) const { return getPageWithTag(tag); }

TQButton* TQMultiPage::tabAt(int index) const
{
    // A negative index is stopped here because the cast would turn it into a huge unsigned one;
    // the upper end is left to objectAtIndex.
    return index >= 0 ? m_tabs->objectAtIndex(static_cast<unsigned int>(index)) : nullptr;
}

// Titles, flags and badges

void TQMultiPage::setTitleAtPage(const char* text, const char* fontName, float fontSize, int index)
{
    if (TQButton* tab = tabAt(index))
        tab->setTitle(text, fontName, fontSize, Color4B(255, 255, 255, 255));
}

void TQMultiPage::setTitleAtPage(const char* file, int index)
{
    if (TQButton* tab = tabAt(index))
        tab->setTitle(file);
}

void TQMultiPage::setTitleAtPage(const char* file, const Rect& rect, int index)
{
    if (TQButton* tab = tabAt(index))
        tab->setTitle(file, rect);
}

bool TQMultiPage::isPageFirstTimeSelected(int index) const
{
    // An index without a flag, negative or from kFlaggedPages up, always counts as a first time.
    return index < 0 || index >= kFlaggedPages || m_firstTime[index] == 1;
}

void TQMultiPage::canclePageSelectedFlag(int index)
{
    // Sets the flag again, so the page counts as not yet selected until its next selection.
    if (index >= 0 && index < kFlaggedPages)
        m_firstTime[index] = 1;
}

void TQMultiPage::setMenuBtnState(int index, bool show)
{
    TQButton* tab = hasPage(index) ? tabAt(index) : nullptr;
    if (!tab)
        return;
    if (!show) {
        tab->removeChildByTag(kBadgeTag, true);
        return;
    }
    // A second request to show finds the badge by its tag and adds no other.
    if (tab->getChildByTag(kBadgeTag))
        return;
    if (TQImage* badge = TQImage::imageWithFile(kBadgePicture)) {
        badge->setScale(kBadgeScale);
        badge->setTag(kBadgeTag);
        badge->setAnchorPoint(Point(0, 1));
        // With the anchor (0, 1), this puts the badge's top-left corner on the tab's.
        badge->setPosition(Point(0, tab->getContentSize().height));
        tab->addChild(badge);
    }
}

} // namespace TQEngine
