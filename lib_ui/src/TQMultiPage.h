// The tabbed container: each page gets a tab button in a row hanging from the top edge, one page shows at a
// time, the selected tab wears the "current" skin and draws above its neighbours; selections go to a delegate
// and a script handler, and the first pages keep a first-time-selected flag.
#pragma once

#include "EnumMultiPageType.h"
#include "ObjectArray.h"
#include "TQHandlerSlot.h"
#include "TQNode.h"

namespace TQEngine {

class TQButton;
class TQMultiPageDelegate;

class TQMultiPage : public TQNode {
public:
    static TQRuntimeClass classTQMultiPage;
    // Tab i is tagged kFirstTabTag + i.
    static constexpr int kFirstTabTag = 10086;
    // Pages 0 to kFlaggedPages - 1 keep a first-time flag; later pages always count as first-time.
    static constexpr int kFlaggedPages = 6;

    // A new multi-page after its init, autoreleased; null when init fails.
    static TQMultiPage* pageWithType(EnumMultiPageType type);
    TQMultiPage();
    // Cleans every page up (its actions and timers stop).
    ~TQMultiPage() override;
    TQMultiPage(const TQMultiPage&) = delete;
    TQMultiPage& operator=(const TQMultiPage&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQMultiPage; }
    // Not retained.
    virtual TQMultiPageDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQMultiPageDelegate* delegate) { m_delegate = delegate; }
    // The node's init (window-sized), then the tab row's start x and spacing for the type, in uiScale units.
    virtual bool initWithType(EnumMultiPageType type);

    // The page and its tab; the first page is selected without an event, later ones start hidden. Null is
    // ignored.
    void addPage(TQNode* page);
    // Shows the page, restyles the tabs and reports the selection; an index out of range is ignored.
    void selectPageWithIndex(int index);
    // -1 without pages.
    int selectedPageIndex() const;
    TQNode* getPageWithIndex(int index) const;
    TQNode* getCurrentPage() const;
    // The first page with the tag; tabs are never found.
    TQNode* getPageWithTag(int tag) const;
    SceneNode* getChildByTag(int tag) const override;

    // The tab's title as the button takes it; an index without a tab is ignored.
    void setTitleAtPage(const char* text, const char* fontName, float fontSize, int index);
    void setTitleAtPage(const char* file, int index);
    void setTitleAtPage(const char* file, const Rect& rect, int index);
    void setPageStartXAndSpace(float startX, float spacing);
    // The tabs follow the top edge.
    void setContentSize(const Size& size) override;

    bool isPageFirstTimeSelected(int index) const;
    // The next selection of the page counts as its first.
    void canclePageSelectedFlag(int index);
    // Called with (tag, index).
    void luaSetSelectorOnPageSelected(int handler) { m_pageSelected.set(handler); }
    // Shows or removes the badge "img/img1010.png" at the tab's top-left corner.
    void setMenuBtnState(int index, bool show);
    // Only the selected page visible.
    void resetPage();

    // The click of a tab.
    void onTabClicked(SceneNode* tab);

private:
    bool hasPage(int index) const { return index >= 0 && static_cast<unsigned int>(index) < m_pages->count(); }
    TQButton* tabAt(int index) const;
    // The skins of the selected and the other tabs, with their z orders.
    void resetButtonsBackground();
    // The tabs in a row from the start x, their top-left corners on the top edge.
    void resetButtonsPosition();

    TQMultiPageDelegate* m_delegate = nullptr;
    ObjectArray<TQButton>* m_tabs;
    float m_startX = 0;
    float m_spacing = 0;
    EnumMultiPageType m_type = EnumMultiPageTypeLarge;
    ObjectArray<TQNode>* m_pages;
    int m_selectedIndex = 0;
    TQHandlerSlot m_pageSelected;
    // 1 while the page has not been selected.
    unsigned char m_firstTime[kFlaggedPages] = {1, 1, 1, 1, 1, 1};
};

} // namespace TQEngine
