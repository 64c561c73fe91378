// The markup parser of every rich text: the one shared delegate through which text boxes and texts lay their
// marked-up texts, and the answer to clicks on the buttons the markup makes.
#pragma once

#include "TQString.h"
#include "TQTextParserDelegate.h"

#include <string_view>
#include <vector>

namespace TQEngine {
class TQChatItemData;
class TQText;
} // namespace TQEngine

// Main thread only. The one instance is made on first use and never deleted: text boxes and texts hold it without
// owning it, so none of them can be left with a freed parser.
class TQTextParser : public TQEngine::TQTextParserDelegate {
public:
    static TQTextParser* _singleton;
    static TQTextParser* getSingleton();
    // The scripts' purge: the instance stays, forgets its script-button handler (without releasing it) and keeps
    // its tag counter, so later icons never reuse a tag.
    static void purgeSingleton();

    TQTextParser() = default;
    TQTextParser(const TQTextParser&) = delete;
    TQTextParser& operator=(const TQTextParser&) = delete;

    // Clears the box's text control, then as addContent.
    void setText(TQEngine::TQTextBox* box, const char* text) override;
    // As addContent.
    void addText(TQEngine::TQTextBox* box, const char* text) override;
    // A line break into the box's text control, then the whole text parsed into it.
    void addLine(TQEngine::TQTextBox* box, const char* text) override;
    // A script button (int data above 100) calls the script-button handler with its number; any other button is
    // looked up as an attachment of the current page's lines, newest first, and opened through the scripts.
    void onScriptButtonClicked(TQEngine::TQButton* button) override;

    // Into the box's text control: a text without "_" in one parse; else its first "_"-piece parsed directly
    // and every later one through addLine (box, piece), so each piece is a parse of its own.
    void addContent(TQEngine::TQTextBox* box, const char* text);
    // Into the target without clearing it: a text without "_" in one parse, else every "_"-piece after a line
    // break, each a parse of its own.
    void setText(TQEngine::TQText* target, const char* text);
    // A line break into the target, then the whole text parsed into it.
    void addLine(TQEngine::TQText* target, const char* text);
    // Lays the text out into the target through its adders; the text is only read. With a chat line, its pet and
    // item icons become attachment buttons recorded in the line.
    void parser(TQEngine::TQText* target, const char* text, TQEngine::TQChatItemData* line);

    // Replaces the script handler of script-button clicks without releasing the previous one.
    void luaSetOnScriptButtonClicked(int handler) { m_scriptButtonHandler = handler; }
    int getScriptButtonHandler() const { return m_scriptButtonHandler; }
    // The tag of the next attachment icon.
    int getNextItemTag() const { return m_nextItemTag; }

    // Appends the text's pieces at the separator to the vector: one leading separator skipped, empty inner pieces
    // kept, an empty last piece dropped; nothing for a null or empty text or separator.
    static void splitString(const char* text, const char* separator, std::vector<TQString>& pieces);
    // The text through the byte after its first "*" (the whole text when "*" is last); "" for a null or empty
    // text or one without "*".
    static TQString beforeSpecificSymbol(const char* text);
    // The text after the byte that follows its first "*"; "" for a null or empty text, one without "*", or one
    // whose "*" is last.
    static TQString afterSpecificSymbol(const char* text);
    // The byte index of the first occurrence of part in text; -1 when absent or when either is null or empty.
    static int strIndexOf(const char* text, const char* part);
    // n up to 10 stays, 11 to 3099 gives 1, 3100 to 5099 gives 0, 5100 to 7099 gives 3, and from 7100 n stays.
    static int getChatIconIndex(int n);
    static void clearStringObj() {}

private:
    void parseView(TQEngine::TQText* target, std::string_view text, TQEngine::TQChatItemData* line);
    void addLineView(TQEngine::TQText* target, std::string_view text);

    int m_nextItemTag = 0;
    int m_scriptButtonHandler = 0;
};
