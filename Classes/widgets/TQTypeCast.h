// The checked down-casts that hand the scripts a widget as its own class.
#pragma once

#include "TQNode.h"

class AFKNode;
class BattleFigher;
class TQDigitNode;
class TQMessageBox;
class TQTimeNode;

namespace TQEngine {

class TQAnimationNode;
class TQArmature;
class TQButton;
class TQDragNode;
class TQEdit;
class TQImage;
class TQLabel;
class TQListBox;
class TQMultiPage;
class TQPageHint;
class TQPageScrollBox;
class TQProgressBar;
class TQScissorNode;
class TQScrollBox;
class TQScrollTip;
class TQSpine;
class TQTable;
class TQTableBox;
class TQTextBox;
class TQWindow;

// Static operations only. A cast tests the node's runtime class first and reports a node that fails it with a
// message box showing its tag path; the answer is the node's typed down-cast either way, so a class whose record
// names another base still comes back as what it is.
class TQTypeCast {
public:
    TQTypeCast() = delete;

    static TQAnimationNode* castNodeToAnimationNode(TQNode* node);
    static TQButton* castNodeToButton(TQNode* node);
    static TQDragNode* castNodeToDragNode(TQNode* node);
    static TQEdit* castNodeToEdit(TQNode* node);
    static TQImage* castNodeToImage(TQNode* node);
    static TQLabel* castNodeToLabel(TQNode* node);
    static TQListBox* castNodeToListBox(TQNode* node);
    static TQMultiPage* castNodeToMultiPage(TQNode* node);
    static TQPageHint* castNodeToPageHint(TQNode* node);
    static TQPageScrollBox* castNodeToPageScrollBox(TQNode* node);
    static TQTable* castNodeToTable(TQNode* node);
    static TQTableBox* castNodeToTableBox(TQNode* node);
    static TQTextBox* castNodeToTextBox(TQNode* node);
    static TQWindow* castNodeToWindow(TQNode* node);
    static TQProgressBar* castNodeToProgressBar(TQNode* node);
    static TQDigitNode* castNodeToDigitNode(TQNode* node);
    static TQScrollBox* castNodeToScrollBox(TQNode* node);
    static TQScrollTip* castNodeToScrollTip(TQNode* node);
    static TQMessageBox* castNodeToMessageBox(TQNode* node);
    static TQArmature* castNodeToArmature(TQNode* node);
    static BattleFigher* castNodeToBattleFigher(TQNode* node);
    static TQTimeNode* castNodeToTimeNode(TQNode* node);
    static TQScissorNode* castNodeToScissorNode(TQNode* node);
    static TQSpine* castNodeToSpine(TQNode* node);
    static AFKNode* castNodeToAFKNode(TQNode* node);

private:
    // Null for null; otherwise the record test, then the typed down-cast.
    template <class T>
    static T* castNode(TQNode* node, const TQRuntimeClass* record);
    static void reportWrongClass(const TQNode* node, const TQRuntimeClass* record);
};

} // namespace TQEngine
