// The widget of one chat line: the sender's name as a text button on top and, below it, a bubble that holds the
// line's rich text or, for a voice line, is a button titled with its voice text.
#pragma once

#include "NodeCallbackAction.h"
#include "TQNode.h"
#include "TQString.h"

#include <cstdint>

namespace TQEngine {

class TQButton;
class TQChatItemData;
class TQText;

// Other players' lines sit on the left (alignment 0, bubble skin 53), the player's own on the right (skin 93).
// The name button and the bubble are children; the item keeps plain pointers to them. Callback targets are not
// retained. The item answers the runtime class of TQNode.
class TQChatItem : public TQNode {
public:
    // A new item on that side, autoreleased.
    static TQChatItem* item(unsigned char alignment);
    // The whole item of a line: its side, the voice bubble or the line's text laid out at most 125 units wide,
    // the name button of its header. The voice callback is used for a voice line only. The line's attachments are
    // recorded in it as the text is laid out. Null when the measuring label or the text cannot be made.
    static TQChatItem* itemWithData(TQChatItemData* line, EngineObject* panelTarget, NodeCallbackSelector panelSelector,
                                    EngineObject* nameTarget, NodeCallbackSelector nameSelector);

    TQChatItem() = default;
    TQChatItem(const TQChatItem&) = delete;
    TQChatItem& operator=(const TQChatItem&) = delete;

    // Another side (or a first bubble) drops the bubble with what it holds and makes an empty one of the side's
    // skin that takes no touch; the same side changes nothing.
    void setAlignment(unsigned char alignment);
    // Marks the item a voice line; the bubble, when there is one, takes touches, shows the title and reports its
    // clicks to the target.
    void setPanelIsVoice(const char* title, EngineObject* target, NodeCallbackSelector selector);
    // A new name button titled with the header, in place of the old one; placed by the next setContentSize.
    void setIcon(const char* header);
    // Puts the text into the bubble and sizes the item around it.
    void setText(TQText* text);
    // The size, then the name button at the top edge 10 units down and the bubble below it, both on the item's
    // side, the bubble as wide as what the name button leaves.
    void setContentSize(const Size& size) override;
    // The name button's title, the line's header; "" without a name button.
    const char* getText() const;
    void onPanelClicked(SceneNode* node);
    void onIconClicked(SceneNode* node);
    // The given size widened by the name button's width, or by 30 units without one.
    void setPanelSize(const Size& size);
    void setVoiceStorePath(const char* path) { m_voiceStorePath = path; }
    TQString& getVoiceStorePath() { return m_voiceStorePath; }
    // A new autoreleased line of the item's voice fields and side; every text but the voice path empty.
    TQChatItemData* toData() const;

    unsigned char getAlignment() const { return m_alignment; }
    bool isVoice() const { return m_isVoice; }
    uint16_t getVoiceLength() const { return m_voiceLength; }
    TQButton* getNameButton() const { return m_nameButton; }
    TQButton* getPanel() const { return m_panel; }

private:
    // Takes the button in the slot off the item and puts a new one there, a child of the item; null when none can
    // be made.
    TQButton* renewButton(TQButton*& slot);
    // The callback's selector on its target with this item; nothing without both.
    void report(EngineObject* target, NodeCallbackSelector selector);

    bool m_isVoice = false;
    TQString m_voiceStorePath;
    uint16_t m_voiceLength = 0;
    TQButton* m_nameButton = nullptr;
    TQButton* m_panel = nullptr;
    EngineObject* m_panelTarget = nullptr;
    NodeCallbackSelector m_panelSelector = nullptr;
    EngineObject* m_nameTarget = nullptr;
    NodeCallbackSelector m_nameSelector = nullptr;
    unsigned char m_alignment = 0;
};

} // namespace TQEngine
