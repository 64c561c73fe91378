// The table box.
#include "TQTableBox.h"

#include "TQTable.h"

namespace TQEngine {

// Keeps tables side by side as pages one view width wide, with a table's tag as its page index.
// Adding and removing keep three things in step: the tags, the x positions (tag times view width)
// and the content width. Lookup and removal go by tag, so a table's tag must not be changed from
// outside.
TQ_RUNTIME_CLASS_RECORD(TQTableBox, TQPageScrollBox);

TQTableBox* TQTableBox::boxWithWidthHeight(unsigned int width, unsigned int height)
{
    auto* box = new TQTableBox();
    box->autorelease();
    return box->initWithWidthHeight(width, height) ? box : nullptr;
}

bool TQTableBox::initWithWidthHeight(unsigned int width, unsigned int height)
{
    if (!TQPageScrollBox::initWithWidthHeight(width, height))
        return false;
    setScrollVertical(false);
    return true;
}

void TQTableBox::addTable(TQTable* table)
{
    if (!table)
        return;
    // The count before the addition is the new index: with 2 pages and a view 320 wide, tag 2, x
    // 640, content width 960.
    const unsigned int pages = getPageCount();
    const Size view = viewSize();
    table->setTag(static_cast<int>(pages));
    table->setPosition(Point(view.width * static_cast<float>(pages), 0));
    addChild(table);
    setContentSize(Size(view.width * static_cast<float>(pages + 1), view.height));
}

// A negative index names no page: -1 would find a child added without a tag.
TQTable* TQTableBox::getTableByIndex(int index) const
{
    return index < 0 ? nullptr : dynamic_cast<TQTable*>(getChildByTag(index));
}

void TQTableBox::removeTable(TQTable* table)
{
    // A table of another box may carry the same tag, so the child found must be this very table.
    if (table && getChildByTag(table->getTag()) == table)
        removeTableByIndex(table->getTag());
}

void TQTableBox::removeTableByIndex(int index)
{
    SceneNode* table = index < 0 ? nullptr : getChildByTag(index);
    if (!table)
        return;
    // Straight from the content node: the page box's own removal would drop a page's flag.
    table->removeFromParentAndCleanup(true);
    const unsigned int pages = getPageCount();
    if (pages == 0)
        return;
    const Size view = viewSize();
    setContentSize(Size(view.width * static_cast<float>(pages), view.height));
    // Closes the gap: after page 1 of 4 goes, tags 2 and 3 become 1 and 2, each one width further
    // left.
    for (EngineObject* item : getChildren()->data()) {
        auto* later = static_cast<SceneNode*>(item);
        if (later->getTag() > index) {
            later->setTag(later->getTag() - 1);
            later->setPosition(Point(later->getPosition().x - view.width, later->getPosition().y));
        }
    }
}

void TQTableBox::removeAllTables()
{
    removeAllChildrenWithCleanup(true);
    setContentSize(viewSize());
}

void TQTableBox::setFrameWithFile(const char* png, const char* txt)
{
    m_frame.setWithFiles(png, txt, getContentSizeInPixels());
}

void TQTableBox::setContentSize(const Size& size)
{
    TQPageScrollBox::setContentSize(size);
    m_frame.fit(getContentSizeInPixels());
}

void TQTableBox::draw()
{
    TQNode::draw();
    m_frame.draw();
}

} // namespace TQEngine
