// The markup parser of every rich text and the answer to clicks on the buttons its markup makes.
#include "TQTextParser.h"

#include "ChatDataManager.h"
#include "ChatProcessor.h"
#include "MarkupPieces.h"
#include "MarkupWalk.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "SharedInstance.h"
#include "TQButton.h"
#include "TQChatItemData.h"
#include "TQText.h"
#include "TQTextBox.h"
#include "TextMarkupSink.h"

#include <cstring>
#include <string>

using namespace TQEngine;

namespace {

// Text enters through the overloads for boxes and texts, is cut at "_" into lines, and reaches
// parseView, where MarkupWalk reads a private copy and drives a TextMarkupSink that fills the
// target. One tag counter serves all parses, so a chat icon's tag leads from a clicked button back
// to the attachment recorded under it. onScriptButtonClicked closes that loop: it sorts the button
// by its int data and passes the scripts either a number or a link. The static helpers at the end
// work on plain strings and numbers and touch no parser state.
const Color4B kWhite(255, 255, 255, 255);

// Calls each (piece, whether it is the first) for every "_"-piece of a text that holds a "_", and answers true;
// false, calling nothing, for a null text or one without "_".
template <class Each>
bool eachPieceAtUnderscore(const char* text, Each&& each)
{
    if (!text || !std::strchr(text, '_'))
        return false;
    // The pieces point into this copy, so they stay valid when a script run by the callback
    // changes or frees the caller's text.
    const std::string copy = text;
    MarkupPieces pieces(copy, "_");
    bool first = true;
    for (std::string_view piece; pieces.next(piece); first = false)
        each(piece, first);
    return true;
}

} // namespace

TQTextParser* TQTextParser::_singleton = nullptr;

TQTextParser* TQTextParser::getSingleton()
{
    return SharedInstance<TQTextParser, SharedInstancePolicy<TQTextParser>, &_singleton>::get();
}

void TQTextParser::purgeSingleton()
{
    // Zero counts as no handler in onScriptButtonClicked, so a later script-button click returns
    // without a call.
    if (_singleton)
        _singleton->m_scriptButtonHandler = 0;
}

void TQTextParser::setText(TQTextBox* box, const char* text)
{
    // A null or empty text still clears the control, because the parse that follows then adds
    // nothing.
    if (box && box->getTextControl())
        box->getTextControl()->clear();
    addContent(box, text);
}

void TQTextParser::addText(TQTextBox* box, const char* text) { addContent(box, text); }

void TQTextParser::addLine(TQTextBox* box, const char* text)
{
    if (box)
        addLine(box->getTextControl(), text);
}

void TQTextParser::addContent(TQTextBox* box, const char* text)
{
    TQText* control = box ? box->getTextControl() : nullptr;
    if (!control)
        return;
    // For "a_b" this parses "a" straight into the control and sends "b" through addLine, which
    // puts a line break in front of it.
    const bool cut = eachPieceAtUnderscore(text, [&](std::string_view piece, bool first) {
        if (first)
            parseView(control, piece, nullptr);
        else
            addLine(box, std::string(piece).c_str());
    });
    if (!cut)
        parser(control, text, nullptr);
}

void TQTextParser::setText(TQText* target, const char* text)
{
    if (!target)
        return;
    // Here the first piece gets a line break too: "a_b" lays out as break, "a", break, "b".
    if (!eachPieceAtUnderscore(text, [&](std::string_view piece, bool) { addLineView(target, piece); }))
        parser(target, text, nullptr);
}

void TQTextParser::addLine(TQText* target, const char* text)
{
    if (target)
        addLineView(target, text ? std::string_view(text) : std::string_view());
}

void TQTextParser::addLineView(TQText* target, std::string_view text)
{
    // The break goes in before the text is looked at, so an empty piece still leaves a blank line.
    target->addNormalText("\n", kWhite);
    parseView(target, text, nullptr);
}

void TQTextParser::parser(TQText* target, const char* text, TQChatItemData* line)
{
    if (target && text && *text)
        parseView(target, text, line);
}

void TQTextParser::parseView(TQText* target, std::string_view text, TQChatItemData* line)
{
    if (!target || text.empty())
        return;
    // The scripts the items call may change the text or drop the target or the line: the walk reads its own
    // copy, and both stay alive until it ends.
    const std::string source(text);
    target->retain();
    if (line)
        line->retain();
    // The sink takes the counter by reference, so a parse that a script starts during this walk
    // continues the same numbering.
    TextMarkupSink sink(target, line, m_nextItemTag);
    MarkupWalk::walk(source, sink);
    if (line)
        line->release();
    target->release();
}

void TQTextParser::onScriptButtonClicked(TQButton* button)
{
    if (!button)
        return;
    const int data = button->getIntData();
    // Script buttons store their number plus 100, so 105 calls the handler with 5. The branch
    // returns even without a handler or engine, which keeps such a button out of the attachment
    // lookup.
    if (data >= 101) {
        ScriptEngine* engine = ScriptEngineManager::current();
        if (m_scriptButtonHandler && engine)
            engine->callHandlerWithInt(m_scriptButtonHandler, data - 100);
        return;
    }
    const auto tag = static_cast<unsigned int>(button->getTag());
    ChatDataManager* store = ChatDataManager::getSingleton();
    ChatDataArray* lines = store->getDataOfPage(store->getCurrentType());
    if (!lines)
        return;
    // The unsigned index is tested before it is decremented: three lines are visited as 2, 1, 0,
    // and an empty list is skipped without wrapping.
    for (unsigned int i = lines->m_array.count(); i-- > 0;) {
        const auto& infos = lines->m_array.objectAtIndex(i)->m_itemInfos;
        auto found = infos.find(tag);
        if (found == infos.end())
            continue;
        // Copied because the script called below may drop the line, and with it the map that found
        // points into.
        const __ItemInfo info = found->second;
        // The global function is called without arguments, so the link has to be in ChatProcessor
        // first.
        ChatProcessor::getSingleton()->setLuaData(info.link);
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->callGlobalFunction(info.type == 2 ? "ShowPetInfo_ChatShowPetInfo" : "itemInfo_ShowChatItemInfo");
        return;
    }
}

void TQTextParser::splitString(const char* text, const char* separator, std::vector<TQString>& pieces)
{
    if (!text || !separator)
        return;
    MarkupPieces cut(text, separator);
    for (std::string_view piece; cut.next(piece);)
        pieces.emplace_back(std::string(piece));
}

TQString TQTextParser::beforeSpecificSymbol(const char* text)
{
    const char* star = text ? std::strchr(text, '*') : nullptr;
    if (!star)
        return TQString();
    // In "ab*cd" the star is at index 2, so 4 bytes are kept, "ab*c"; afterSpecificSymbol gives
    // the remaining "d".
    const size_t through = star[1] ? static_cast<size_t>(star - text) + 2 : std::strlen(text);
    return TQString(std::string(text, through));
}

TQString TQTextParser::afterSpecificSymbol(const char* text)
{
    const char* star = text ? std::strchr(text, '*') : nullptr;
    // A star in last place is turned away here, since star + 2 would then point past the
    // terminator.
    if (!star || !star[1])
        return TQString();
    return TQString(star + 2);
}

int TQTextParser::strIndexOf(const char* text, const char* part)
{
    if (!text || !part || !*text || !*part)
        return -1;
    const char* found = std::strstr(text, part);
    return found ? static_cast<int>(found - text) : -1;
}

int TQTextParser::getChatIconIndex(int n)
{
    if (n <= 10 || n >= 7100)
        return n;
    if (n < 3100)
        return 1;
    if (n < 5100)
        return 0;
    return 3;
}
