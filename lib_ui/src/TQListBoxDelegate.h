// What a TQListBox tells the code that follows its selection.
#pragma once

namespace TQEngine {

class TQListBox;
class TQNode;

class TQListBoxDelegate {
public:
    virtual ~TQListBoxDelegate() = default;
    // The item at the index became the selected one.
    virtual void onListBoxItemSelected(TQListBox* box, TQNode* item, unsigned int index) = 0;
    // A tap is about to select an item while this one is selected (also when it is the tapped one).
    virtual void onListBoxItemUnSelected(TQListBox* box, TQNode* item, unsigned int index) = 0;
    // A drag carried the content past the end of the list.
    virtual void onListBoxScrollToEnd(TQListBox*) {}
};

} // namespace TQEngine
