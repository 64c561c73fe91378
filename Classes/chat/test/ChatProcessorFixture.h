// What the chat processor tests share: the chat window fixture with localised texts that tell every key apart,
// the main scene's strip, chat messages handed to the message centre, and the processor purged after each test.
#pragma once

#include "ChatProcessor.h"
#include "ChatWindowFixture.h"
#include "EngineLog.h"
#include "TQActivityIndicator.h"
#include "TQDataTransStream.h"
#include "TQImage.h"
#include "TQMessageCenter.h"
#include "TQTextBox.h"

#include <string>
#include <vector>

namespace chatprocessorfixture {

using namespace chatwindowfixture;

// The localised texts, each its own.
inline const std::vector<std::pair<std::string, std::string>>& localisedTexts()
{
    // Built once on first use and kept for the whole run, so the returned reference stays valid.
    // The values are short and all different, so a wrong key shows in the text a test reads.
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"str2225", "<"},       {"str2226", ">"},       {"str2192", "To"},     {"str2184", "[me]"},
        {"str2193", ":"},       {"str5023", "Fam"},     {"str5026", "Sys"},    {"str5027", "{S}"},
        {"str5028", "@"},       {"str5030", "~"},       {"str5031", "I"},      {"str5032", "World"},
        {"str5033", "Family"},  {"str5034", "Private"}, {"str2345", "TooLong"}, {"str100", "Ready"},
    };
    return texts;
}

// A key that is not in the table comes back unchanged: "str100" gives "Ready", while an unlisted
// key gives itself.
inline std::string L(const std::string& key)
{
    for (const auto& [k, v] : localisedTexts())
        if (k == key)
            return v;
    return key;
}

// Adds to the window fixture what the processor needs: texts, a strip to write on and messages in
// the server's field order. Tests send a record with live or history, then read the store lists,
// the strip or the engine calls.
class ChatProcessorTest : public ChatWindowTest {
protected:
    // These are values for the type field, the first field of a chat record.
    static constexpr unsigned short kWorld = 2001;
    static constexpr unsigned short kFamily = 2002;
    static constexpr unsigned short kPrivate = 2003;
    static constexpr unsigned short kHintKey = 2004;
    static constexpr unsigned short kNoChannel = 2005;

    void SetUp() override
    {
        ChatWindowTest::SetUp();
        EngineLog::setEcho(false);
        std::string file;
        // Writes one entry to a line, for example "str5023" = "Fam"; with the quotes and the
        // semicolon.
        for (const auto& [key, value] : localisedTexts())
            file += "\"" + key + "\" = \"" + value + "\";\n";
        writeInstalledDataFile(roots, "i18n", file);
        // Drops a parser that may already hold other texts, so the next lookup reads the file just
        // written.
        LanguageTextParser::purgeSingleton();
        // A 30 by 30 image with margins of 10 on each side leaves a middle of 10 by 10 to stretch.
        roots.writePng("kernal/9Atlas95.png", 30, 30, [](int, int) { return 0x303030ffu; });
        roots.writeResource("kernal/9Atlas95.txt", "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
    }

    void TearDown() override
    {
        // The processor and the indicator go first, while what the base fixture set up is still
        // there.
        ChatProcessor::purgeSingleton();
        TQActivityIndicator::purgeSingleton();
        ChatWindowTest::TearDown();
    }

    static ChatProcessor* processor() { return ChatProcessor::getSingleton(); }

    // A chat record as the server sends it, handed to the message centre at once.
    static bool deliver(unsigned short command, unsigned short type, const std::string& sender,
                        const std::string& target, const std::string& text, const std::string& userInfo = "")
    {
        // Makes the processor if it does not exist yet, as after the purge between tests, so that
        // it is there when the message is dispatched.
        processor();
        // The fields are written in the order type, sender, target, text, user info. The stream is
        // owned here and released after the dispatch, which returns whether the message was
        // handled.
        auto* message = new TQDataTransStream(command);
        *message << type << TQString(sender) << TQString(target) << TQString(text) << TQString(userInfo);
        const bool handled = TQMessageCenter::shared()->dispatchMessage(message);
        message->release();
        return handled;
    }
    // The text comes before the target here, the other way round from deliver, so that tests
    // without a target can leave it out. Swapped arguments still compile, as both are strings.
    static bool live(unsigned short type, const std::string& sender, const std::string& text,
                     const std::string& target = "", const std::string& userInfo = "")
    {
        return deliver(ChatProcessor::kTalkCommand, type, sender, target, text, userInfo);
    }
    static bool history(unsigned short type, const std::string& sender, const std::string& text,
                        const std::string& target = "")
    {
        return deliver(ChatProcessor::kHistoryLineCommand, type, sender, target, text);
    }
    // The end of the history is a command without fields.
    static bool historyEnd()
    {
        processor();
        auto* message = new TQDataTransStream(ChatProcessor::kHistoryEndCommand);
        const bool handled = TQMessageCenter::shared()->dispatchMessage(message);
        message->release();
        return handled;
    }

    // The strip the main scene puts up: node 5 on the UI node holding image 8 of the size.
    TQImage* addStrip(float width = 400, float height = 40)
    {
        TQNode* strip = TQNode::node();
        strip->setTag(5);
        scene->getUINode()->addChild(strip);
        TQImage* image = TQImage::image();
        image->setContentSize(Size(width, height));
        image->setTag(8);
        strip->addChild(image);
        // Kept without a reference of its own; the scene's UI node holds the strip and through it
        // the image.
        stripImage = image;
        return image;
    }

    // The text the strip's text box keeps, or "(none)".
    std::string stripLine() const
    {
        // Without a strip, or when child 1 is missing or is no text box, the result is "(none)",
        // which differs from a text box with an empty text.
        auto* box = stripImage ? dynamic_cast<TQTextBox*>(stripImage->getChildByTag(1)) : nullptr;
        return box ? box->getText() : "(none)";
    }
    // Reads what the text control displays, where stripLine reads the text the box was given.
    std::string stripShown() const
    {
        auto* box = stripImage ? dynamic_cast<TQTextBox*>(stripImage->getChildByTag(1)) : nullptr;
        return box ? richTextSummary(box->getTextControl()) : "(none)";
    }

    // Counts the calls since the engine's record was last cleared, so a test that wants only later
    // ones clears it first.
    int flashes() const { return engine.countCalls("callGlobalFunction(MainScene_setChatFlashing)"); }

    // "header|text" of each line of a store list, oldest first.
    static std::vector<std::string> lines(ChatDataArray* list)
    {
        std::vector<std::string> result;
        // A null list gives an empty result. A line with header "Ann" and text "hi" becomes
        // "Ann|hi".
        for (unsigned int i = 0; list && i < list->m_array.count(); ++i) {
            const TQChatItemData* line = list->m_array.objectAtIndex(i);
            result.push_back(line->m_header.toStdString() + "|" + line->m_text.toStdString());
        }
        return result;
    }
    // Asks for the store on each call, so the result is right even after the store has been purged
    // and made again.
    static std::vector<std::string> allLines() { return lines(ChatDataManager::getSingleton()->getAllData()); }
    static std::vector<std::string> familyLines() { return lines(ChatDataManager::getSingleton()->getFamilyData()); }
    static std::vector<std::string> privateLines() { return lines(ChatDataManager::getSingleton()->getPrivateData()); }

    // Null until addStrip runs; a second call makes the readers follow the newer image.
    TQImage* stripImage = nullptr;
};

} // namespace chatprocessorfixture
