// A grid of radio buttons of which one is selected: the group is every member's delegate, clears the others when
// one is selected, selects again a member that a tap cleared, and reports the change to its delegate and to a
// script handler.
#pragma once

#include "TQHandlerSlot.h"
#include "TQNode.h"
#include "TQRadioButtonDelegate.h"
#include "TQString.h"

#include <vector>

namespace TQEngine {

class TQRadioButton;
class TQRadioGroupDelegate;

// Members are children (the list does not retain them); one that leaves the group's children by any path leaves
// the list and stops reporting to the group. Member indexes out of range are ignored by every operation.
class TQRadioGroup : public TQNode, public TQRadioButtonDelegate {
public:
    static TQRuntimeClass classTQRadioGroup;
    // The cell size of a grid made without one.
    static constexpr int kDefaultCellWidth = 50;
    static constexpr int kDefaultCellHeight = 30;

    // A new window-sized group after its init, autoreleased; null when init fails.
    static TQRadioGroup* group();
    TQRadioGroup() = default;
    // The members that stay alive no longer report to the group.
    ~TQRadioGroup() override;
    TQRadioGroup(const TQRadioGroup&) = delete;
    TQRadioGroup& operator=(const TQRadioGroup&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQRadioGroup; }
    // Not retained.
    virtual TQRadioGroupDelegate* getDelegate() const { return m_delegate; }
    virtual void setDelegate(TQRadioGroupDelegate* delegate) { m_delegate = delegate; }
    // A member selected with events: the others are cleared silently, then (previous, 1) and (new, 0) are told.
    void onRadioButtonSelected(TQRadioButton* button) override;
    // A member cannot be cleared: it is selected again with events. Null is ignored.
    void onRadioButtonUnSelected(TQRadioButton* button) override;

    // A member at z 100, selected with events. Null is ignored.
    void addRadioButton(TQRadioButton* button);
    // Removed from the children with clean-up; the selected index stays.
    void removeRadioButton(TQRadioButton* button);
    // The first selected member, or the member count when none is; 0 for an empty group.
    int getSelectIndex() const;
    // Selects the member with events.
    void setSelectIndex(int index);
    // Appends rows × columns new members in a grid of the cell size, row 0 at the top; the last one made ends
    // selected.
    void setRowAndColumnCount(int rows, int columns);
    // Moves the grid's members to a new cell size and keeps it for the next grid.
    void setRowWidthAncColumnHeight(int width, int height);
    void setDescribe(int index, const char* text, const char* fontName, float fontSize, const Color4B& color);
    void setRadioBtnPostions(int index, int x, int y);
    // " " for an index out of range.
    TQString getDescirbe(int index) const;
    void setItemVisible(int index, bool visible);
    // Called with (tag, index, 1) for the previous selection and (tag, index, 0) for the new one.
    void luaSetSelectorOnEvent(int handler) { m_event.set(handler); }

protected:
    void childRemoved(SceneNode* child) override;

private:
    TQRadioButton* member(long long index) const;
    // Where row i, column j of the grid stands for the cell size.
    Point cellOrigin(int row, int column, int width, int height) const;

    TQRadioGroupDelegate* m_delegate = nullptr;
    std::vector<TQRadioButton*> m_buttons;
    int m_selectedIndex = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    TQHandlerSlot m_event;
};

} // namespace TQEngine
