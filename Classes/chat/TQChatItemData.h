// One chat line: sender and text, the voice fields, and the attachments its icons open.
#pragma once

#include "EngineObject.h"
#include "TQString.h"
#include "__ItemInfo.h"

#include <cstdint>
#include <map>

namespace TQEngine {

// Reference-counted: every list that holds the line keeps a reference of its own.
class TQChatItemData : public EngineObject {
public:
    TQChatItemData() = default;

    bool m_isVoice = false;
    TQString m_voiceTitle;
    TQString m_voiceStorePath;
    uint16_t m_voiceLength = 0;
    // Set empty by every producer; nothing reads it.
    TQString m_reserved;
    // The decorated sender name of the line's name button.
    TQString m_header;
    // The line in markup, its link strings after "^" included.
    TQString m_text;
    // The sender's user-info string, handed to the scripts by a click on the sender's name.
    TQString m_userInfoStr;
    // The sender is the player.
    bool m_isSelf = false;
    // Set by the store's adds; nothing reads it.
    bool m_isStored = false;
    // Button tag to the attachment of the icon with that tag; written by the markup parser as it lays the line,
    // read by its click answer.
    std::map<unsigned int, __ItemInfo> m_itemInfos;
};

} // namespace TQEngine
