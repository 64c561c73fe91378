// The chat's store of lines.
#include "ChatDataManager.h"

#include <algorithm>

using TQEngine::TQChatItemData;

// Keeps the chat's lines in three capped lists, dropping the oldest once a list is full. The all
// and family lists share one add routine, which takes history and live lines and moves a per-list
// insert position along with each removal; private lines are simply appended. getDataOfPage hands
// out the wanted list, which stays owned here.
ChatDataManager* ChatDataManager::_singleton = nullptr;

ChatDataManager::ChatDataManager()
    : m_allData(new ChatDataArray()), m_familyData(new ChatDataArray()), m_privateData(new ChatDataArray())
{
}

ChatDataManager::~ChatDataManager()
{
    m_allData->release();
    m_familyData->release();
    m_privateData->release();
}

void ChatDataManager::addWithFront(ChatDataArray* list, int& frontIndex, TQChatItemData* line, bool atFront)
{
    if (!line)
        return;
    line->m_isStored = true;
    list->m_reserved = 0;
    ObjectArray<TQChatItemData>& lines = list->m_array;
    if (!atFront) {
        lines.addObject(line);
    } else if (frontIndex >= 0) {
        // At position 5 in a full list the line goes in at 5, the position becomes 6, and the trim
        // below brings it back to 5, so history keeps its arrival order.
        lines.insertObject(line, std::min(static_cast<unsigned int>(frontIndex), lines.count()));
        ++frontIndex;
    }
    // Also when the line just inserted is the oldest: it goes again at once.
    if (lines.count() > kMaxLines) {
        lines.removeObjectAtIndex(0);
        --frontIndex;
    }
}

void ChatDataManager::addAllData(TQChatItemData* line, bool atFront)
{
    addWithFront(m_allData, m_allInsertIndex, line, atFront);
}

void ChatDataManager::addFamilyData(TQChatItemData* line, bool atFront)
{
    addWithFront(m_familyData, m_familyInsertIndex, line, atFront);
}

void ChatDataManager::addPrivateData(TQChatItemData* line)
{
    if (!line)
        return;
    ObjectArray<TQChatItemData>& lines = m_privateData->m_array;
    // Trimmed before the append, so a full list goes 30, 29, 30.
    if (lines.count() >= kMaxLines)
        lines.removeObjectAtIndex(0);
    line->m_isStored = true;
    m_privateData->m_reserved = 0;
    lines.addObject(line);
}

ChatDataArray* ChatDataManager::getDataOfPage(unsigned char page) const
{
    switch (page) {
    case 0:
        return m_allData;
    case 1:
        return m_familyData;
    case 2:
        return m_privateData;
    default:
        return nullptr;
    }
}
