// The checked down-casts that hand the scripts a widget as its own class.
#include "TQTypeCast.h"

#include "EngineLog.h"
#include "TQImage.h"
#include "TQMessageBox.h"
#include "TQRuntimeClass.h"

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

} // namespace TQEngine
