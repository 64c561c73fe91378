// A showcase of the list widgets in a column at the window's right edge: a framed list box with a selected row, a framed
// table box of two tables, and a multi-page whose first page holds a radio group.
#pragma once

#include "TQListBoxDelegate.h"
#include "TQNode.h"

class DemoLists : public TQEngine::TQNode, public TQEngine::TQListBoxDelegate {
public:
    // A window-sized node holding them all; null when its init fails.
    static DemoLists* create();
    bool init() override;

    // The selected row shows lighter than the others.
    void onListBoxItemSelected(TQEngine::TQListBox* box, TQEngine::TQNode* item, unsigned int index) override;
    void onListBoxItemUnSelected(TQEngine::TQListBox* box, TQEngine::TQNode* item, unsigned int index) override;

private:
    // Design points to points.
    float scaled(float design) const { return design * m_scale; }
    void addList(float left);
    void addTables(float left);
    void addTabs(float left);
    TQEngine::TQNode* block(float width, float height, const Color4B& color) const;
    TQEngine::TQNode* row(float width) const;
    static void tintRow(TQEngine::TQNode* item, const Color4B& color);

    float m_scale = 1;
};
