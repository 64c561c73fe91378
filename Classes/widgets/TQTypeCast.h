// The checked down-casts that hand the scripts a widget as its own class.
#pragma once

#include "TQNode.h"

namespace TQEngine {

class TQButton;
class TQDragNode;
class TQEdit;
class TQImage;
class TQMultiPage;
class TQWindow;

// Static operations only. A cast tests the node's runtime class first and reports a node that fails it with a
// message box showing its tag path; the answer is the node's typed down-cast either way, so a class whose record names another base
// still comes back as what it is.
class TQTypeCast {
public:
    TQTypeCast() = delete;

    static TQImage* castNodeToImage(TQNode* node);
    static TQWindow* castNodeToWindow(TQNode* node);
    static TQDragNode* castNodeToDragNode(TQNode* node);
    static TQButton* castNodeToButton(TQNode* node);
    static TQMultiPage* castNodeToMultiPage(TQNode* node);
    static TQEdit* castNodeToEdit(TQNode* node);

private:
    // Null for null; otherwise the record test, then the typed down-cast.
    template <class T>
    static T* castNode(TQNode* node, const TQRuntimeClass* record);
    static void reportWrongClass(const TQNode* node, const TQRuntimeClass* record);
};

} // namespace TQEngine
