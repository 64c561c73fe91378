// The sink that lays a marked-up text into a rich text: runs and line breaks through its adders, and the items'
// buttons and pictures, with their script calls and, for a chat line, the attachments of its icons.
#pragma once

#include "MarkupSink.h"

#include <string>

namespace TQEngine {
class TQButton;
class TQChatItemData;
class TQText;
} // namespace TQEngine

class TextMarkupSink : public MarkupSink {
public:
    // With a line, pet and item icons become attachment buttons tagged from the counter, which each one advances
    // (in unsigned steps, so it wraps instead of overflowing); without one they are plain pictures.
    TextMarkupSink(TQEngine::TQText* target, TQEngine::TQChatItemData* line, int& nextItemTag);

    void addRun(std::string_view text, const Color4B& color) override;
    void addLineBreak() override;
    // Made only for a label that is not empty; its int data is the number plus 100 (held to the int range).
    void addScriptButton(int number, std::string_view label, const Color4B& color) override;
    // Kind 1 the attribute image, 2 a pet's icon, 3 an item's icon, 4 a picture of the "img" folder; any other
    // kind adds nothing.
    void addPicture(int kind, int first, int second, std::string_view, MarkupLinks& links) override;

private:
    void addAttributeImage(int second);
    void addTemplateIcon(int kind, int first, int key, MarkupLinks& links);
    void addPlainPicture(int first, int second);
    // The relay holds the text while the script function runs, then empties.
    static void callWithRelay(const char* function, const std::string& relay);
    // The image node "160" that the script just built, when it is one, moves under the button.
    static void decorate(TQEngine::TQButton* button);
    const char* terminated(std::string_view text);

    TQEngine::TQText* m_target;
    TQEngine::TQChatItemData* m_line;
    int& m_nextItemTag;
    std::string m_buffer;
};
