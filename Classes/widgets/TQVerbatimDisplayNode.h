// The typewriter text: a text box that reveals a marked-up text step by step on a timer, a word a step in English
// texts with spaces, else a character a step, taking colour codes, line breaks and embedded items whole.
#pragma once

#include "TQHandlerSlot.h"
#include "TQTextBox.h"

#include <optional>
#include <string>
#include <string_view>

// Keeps the text box's runtime-class record.
class TQVerbatimDisplayNode : public TQEngine::TQTextBox {
public:
    // A new box after initWithWidthHeightFont, autoreleased, laying its texts through the shared markup parser
    // (held, not owned) and scrolling neither way; null when that init fails.
    static TQVerbatimDisplayNode* newVerbatimDisplay(unsigned int width, unsigned int height, const char* fontName,
                                                     float fontSize);

    TQVerbatimDisplayNode() = default;
    TQVerbatimDisplayNode(const TQVerbatimDisplayNode&) = delete;
    TQVerbatimDisplayNode& operator=(const TQVerbatimDisplayNode&) = delete;

    // Loads the text (null as empty) from its start without changing what is shown; with start, the reveal runs
    // a step every interval seconds.
    void setVerbatimText(const char* text, bool start, float interval = 0.06f);
    // Runs the reveal on from where it stands, a step every interval seconds.
    void startVerbatim(float interval);
    // Ends the reveal: the whole text shows and the dialogue-end handler hears (tag), on every call. Answers
    // whether the reveal had already stopped.
    bool stopVerbatim();
    // Replaces the dialogue-end handler, releasing the previous one.
    void luaDialogueEnd(int handler) { m_dialogueEnd.set(handler); }
    // One step: the next word or character more of the text shows, the whole prefix set anew; the step after
    // the last one stops the reveal.
    void onTimmer(float elapsed);

    // No reveal runs.
    bool getIsStopped() const { return m_stopped; }

    // The bytes the step at the position reveals: at least one inside the text, never past its end, 0 at the end.
    // Words: through the next space and the spaces after it; characters: one UTF-8 character, with the markup
    // before it ("_", "*" and two digits, "#" through ")").
    static size_t stepLength(std::string_view text, size_t position, bool words);

private:

    std::optional<std::string> m_fullText;
    unsigned int m_position = 0;
    int m_length = 0;
    bool m_stopped = true;
    TQEngine::TQHandlerSlot m_dialogueEnd;
};
