// The checked down-casts that hand the scripts a widget as its own class.
#include "TQTypeCast.h"

#include "EngineLog.h"
#include "TQButton.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQMessageBox.h"
#include "TQMultiPage.h"
#include "TQRuntimeClass.h"
#include "TQWindow.h"

namespace TQEngine {

template <class T>
T* TQTypeCast::castNode(TQNode* node, const TQRuntimeClass* record)
{
    if (!node)
        return nullptr;
    if (!node->isKindOfClass(record))
        reportWrongClass(node, record);
    return dynamic_cast<T*>(node);
}

void TQTypeCast::reportWrongClass(const TQNode* node, const TQRuntimeClass* record)
{
    const TQString path = TQNode::getUIlist(node);
    EngineLog::log("TQTypeCast: the node %s is no %s", path.getData(), record->m_name);
    TQMessageBox::newMessageBox(path.getData(), EnumShowMessageType_OK, nullptr);
}

TQImage* TQTypeCast::castNodeToImage(TQNode* node) { return castNode<TQImage>(node, &TQImage::classTQImage); }

TQWindow* TQTypeCast::castNodeToWindow(TQNode* node) { return castNode<TQWindow>(node, &TQWindow::classTQWindow); }

TQDragNode* TQTypeCast::castNodeToDragNode(TQNode* node)
{
    return castNode<TQDragNode>(node, &TQDragNode::classTQDragNode);
}

TQButton* TQTypeCast::castNodeToButton(TQNode* node) { return castNode<TQButton>(node, &TQButton::classTQButton); }

TQMultiPage* TQTypeCast::castNodeToMultiPage(TQNode* node)
{
    return castNode<TQMultiPage>(node, &TQMultiPage::classTQMultiPage);
}

TQEdit* TQTypeCast::castNodeToEdit(TQNode* node) { return castNode<TQEdit>(node, &TQEdit::classTQEdit); }

} // namespace TQEngine
