// A page box of tables, one per page of the view's width, paging horizontally only.
#pragma once

#include "TQFrameSlot.h"
#include "TQPageScrollBox.h"

namespace TQEngine {

class TQTable;

// A table's tag is its page index; removing one moves the later tables a page to the left.
class TQTableBox : public TQPageScrollBox {
public:
    static TQRuntimeClass classTQTableBox;

    // A new box after its init, autoreleased; null when init fails.
    static TQTableBox* boxWithWidthHeight(unsigned int width, unsigned int height);
    TQTableBox() = default;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQTableBox; }
    // The page box's init with vertical scrolling off.
    bool initWithWidthHeight(unsigned int width, unsigned int height) override;

    // The next page: tagged with its index, placed one view width after the last, the content grown by a page.
    void addTable(TQTable* table);
    // The content child tagged index, when it is a table; null for a negative index.
    TQTable* getTableByIndex(int index) const;
    // Nothing unless the table is the page under its own tag.
    void removeTable(TQTable* table);
    // The content child tagged index (nothing for a negative one); the pages' first-time flags stay as they are;
    // the content shrinks by a page while tables remain.
    void removeTableByIndex(int index);
    void removeAllTables();

    // The nine-patch frame drawn under the content over the whole view.
    void setFrameWithFile(const char* png, const char* txt);
    // The page box's, then the frame follows.
    void setContentSize(const Size& size) override;
    // The background fill, then the frame.
    void draw() override;

private:
    TQFrameSlot m_frame;
};

} // namespace TQEngine
