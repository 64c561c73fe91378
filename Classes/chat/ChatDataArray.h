// One list of chat lines, oldest first.
#pragma once

#include "EngineObject.h"
#include "ObjectArray.h"
#include "TQChatItemData.h"

// Holds one reference to each of its lines; they go with it.
class ChatDataArray : public EngineObject {
public:
    ChatDataArray() = default;

    // Every add of the store sets it to 0; nothing reads it.
    int m_reserved = 0;
    ObjectArray<TQEngine::TQChatItemData> m_array;
};
