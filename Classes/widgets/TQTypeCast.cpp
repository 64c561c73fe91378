// The checked down-casts that hand the scripts a widget as its own class.
#include "TQTypeCast.h"

#include "AFKNode.h"
#include "BattleFigher.h"
#include "EngineLog.h"
#include "TQAnimationNode.h"
#include "TQArmature.h"
#include "TQButton.h"
#include "TQDigitNode.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQListBox.h"
#include "TQMessageBox.h"
#include "TQMultiPage.h"
#include "TQPageHint.h"
#include "TQPageScrollBox.h"
#include "TQProgressBar.h"
#include "TQRuntimeClass.h"
#include "TQScissorNode.h"
#include "TQScrollBox.h"
#include "TQScrollTip.h"
#include "TQSpine.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTextBox.h"
#include "TQTimeNode.h"
#include "TQWindow.h"

namespace TQEngine {

// Turns a TQNode pointer into a pointer to its own widget class. Each castNodeTo function hands
// its class and that class's runtime record to castNode, which answers null for null, tests the
// record and reports a mismatch through reportWrongClass. The failed test does not end the cast:
// the record decides only on the report, while dynamic_cast decides on the result. A caller can
// therefore get a valid pointer after a report, and gets null when the object is no T.
template <class T>
T* TQTypeCast::castNode(TQNode* node, const TQRuntimeClass* record)
{
    if (!node)
        return nullptr;
    if (!node->isKindOfClass(record))
        reportWrongClass(node, record);
    // dynamic_cast needs T to be a complete type, so a new cast needs the widget's header included
    // above, not just the forward declaration.
    return dynamic_cast<T*>(node);
}

void TQTypeCast::reportWrongClass(const TQNode* node, const TQRuntimeClass* record)
{
    // The path serves both reports; the log line also names the class that was wanted, the message
    // box shows the path alone.
    const TQString path = TQNode::getUIlist(node);
    EngineLog::log("TQTypeCast: the node %s is no %s", path.getData(), record->m_name);
    TQMessageBox::newMessageBox(path.getData(), EnumShowMessageType_OK, nullptr);
}

TQAnimationNode* TQTypeCast::castNodeToAnimationNode(TQNode* node)
{
    // Type and record are separate arguments, so a record of another class still compiles and
    // shows up only as wrong or absent reports. Keep the two in step when adding a cast.
    return castNode<TQAnimationNode>(node, &TQAnimationNode::classTQAnimationNode);
}

TQButton* TQTypeCast::castNodeToButton(TQNode* node) { return castNode<TQButton>(node, &TQButton::classTQButton); }

TQDragNode* TQTypeCast::castNodeToDragNode(TQNode* node)
{
    return castNode<TQDragNode>(node, &TQDragNode::classTQDragNode);
}

TQEdit* TQTypeCast::castNodeToEdit(TQNode* node) { return castNode<TQEdit>(node, &TQEdit::classTQEdit); }

TQImage* TQTypeCast::castNodeToImage(TQNode* node) { return castNode<TQImage>(node, &TQImage::classTQImage); }

// A TQTimeNode given here is reported, since its record names TQNode as base, yet it still comes
// back as a TQLabel, which it is in C++.
TQLabel* TQTypeCast::castNodeToLabel(TQNode* node) { return castNode<TQLabel>(node, &TQLabel::classTQLabel); }

TQListBox* TQTypeCast::castNodeToListBox(TQNode* node) { return castNode<TQListBox>(node, &TQListBox::classTQListBox); }

TQMultiPage* TQTypeCast::castNodeToMultiPage(TQNode* node)
{
    return castNode<TQMultiPage>(node, &TQMultiPage::classTQMultiPage);
}

TQPageHint* TQTypeCast::castNodeToPageHint(TQNode* node)
{
    return castNode<TQPageHint>(node, &TQPageHint::classTQPageHint);
}

TQPageScrollBox* TQTypeCast::castNodeToPageScrollBox(TQNode* node)
{
    return castNode<TQPageScrollBox>(node, &TQPageScrollBox::classTQPageScrollBox);
}

TQTable* TQTypeCast::castNodeToTable(TQNode* node) { return castNode<TQTable>(node, &TQTable::classTQTable); }

TQTableBox* TQTypeCast::castNodeToTableBox(TQNode* node)
{
    return castNode<TQTableBox>(node, &TQTableBox::classTQTableBox);
}

// A TQVerbatimDisplayNode also passes the test here, because it keeps the text box's record.
TQTextBox* TQTypeCast::castNodeToTextBox(TQNode* node) { return castNode<TQTextBox>(node, &TQTextBox::classTQTextBox); }

TQWindow* TQTypeCast::castNodeToWindow(TQNode* node) { return castNode<TQWindow>(node, &TQWindow::classTQWindow); }

TQProgressBar* TQTypeCast::castNodeToProgressBar(TQNode* node)
{
    return castNode<TQProgressBar>(node, &TQProgressBar::classTQProgressBar);
}

TQDigitNode* TQTypeCast::castNodeToDigitNode(TQNode* node)
{
    return castNode<TQDigitNode>(node, &TQDigitNode::classTQDigitNode);
}

TQScrollBox* TQTypeCast::castNodeToScrollBox(TQNode* node)
{
    return castNode<TQScrollBox>(node, &TQScrollBox::classTQScrollBox);
}

TQScrollTip* TQTypeCast::castNodeToScrollTip(TQNode* node)
{
    return castNode<TQScrollTip>(node, &TQScrollTip::classTQScrollTip);
}

TQMessageBox* TQTypeCast::castNodeToMessageBox(TQNode* node)
{
    return castNode<TQMessageBox>(node, &TQMessageBox::classTQMessageBox);
}

TQArmature* TQTypeCast::castNodeToArmature(TQNode* node)
{
    return castNode<TQArmature>(node, &TQArmature::classTQArmature);
}

// BattleFigher is declared outside TQEngine, as are AFKNode, TQDigitNode, TQMessageBox and
// TQTimeNode; the plain name is found in the global namespace.
BattleFigher* TQTypeCast::castNodeToBattleFigher(TQNode* node)
{
    return castNode<BattleFigher>(node, &BattleFigher::classBattleFigher);
}

TQTimeNode* TQTypeCast::castNodeToTimeNode(TQNode* node)
{
    return castNode<TQTimeNode>(node, &TQTimeNode::classTQTimeNode);
}

TQScissorNode* TQTypeCast::castNodeToScissorNode(TQNode* node)
{
    return castNode<TQScissorNode>(node, &TQScissorNode::classTQScissorNode);
}

TQSpine* TQTypeCast::castNodeToSpine(TQNode* node) { return castNode<TQSpine>(node, &TQSpine::classTQSpine); }

AFKNode* TQTypeCast::castNodeToAFKNode(TQNode* node) { return castNode<AFKNode>(node, &AFKNode::classAFKNode); }

} // namespace TQEngine
