// What the send tests share: the chat processor fixture connected to a loopback server that decodes each talk
// packet on its own, a wall clock the test sets, the hint texts of sending and the hints shown.
#pragma once


#include "ChatLinkFixture.h"
#include "FilterWord.h"
#include "ManualWallClock.h"
#include "Scheduler.h"
#include "WorldTouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace chatsendfixture {

using namespace chatlinkfixture;

// The localised texts of sending, each its own.
inline const std::vector<std::pair<std::string, std::string>>& sendTexts()
{
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"str2186", "Wait"},     {"str7610", "Locked %d"}, {"str2205", "NoName"}, {"str2402", "Blocked"},
        {"str7621", "Filtered"}, {"str2234", "OneOnly"},   {"str5035", "Empty"},  {"str5024", "Talk"},
        {"str2012", "Fight"},    {"str2001", "Friend"},
    };
    return texts;
}

// A talk packet as the server's own reader decodes it.
struct Talk {
    std::string action;
    std::string name;
    std::string target;
    std::string text;
    std::string info;
    bool operator==(const Talk& other) const
    {
        return action == other.action && name == other.name && target == other.target && text == other.text &&
               info == other.info;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Talk& talk)
{
    return out << talk.action << " " << talk.name << "/" << talk.target << "/" << talk.text << "/" << talk.info;
}

class ChatSendTest : public ChatLinkTest {
protected:
    ChatSendTest() : ChatLinkTest(true) {}

    void SetUp() override
    {
        ChatLinkTest::SetUp();
        writeTexts({});
    }

    void TearDown() override
    {
        FilterWord::purgeSingleton();
        ChatLinkTest::TearDown();
    }

    // Scheduler time for the minute-long lock, in frames of a sixth of a second each: fine enough for the tests'
    // half-second margins, and a tenth of the frames, which an emulated sanitizer build needs.
    void waitScheduled(float seconds)
    {
        constexpr float kScale = 10;
        Scheduler* scheduler = Scheduler::sharedScheduler();
        const FrameTime before = scheduler->getTimeScale();
        scheduler->setTimeScale(kScale);
        director.step(static_cast<int>(std::ceil(seconds * 60 / kScale)) + 1);
        scheduler->setTimeScale(before);
    }

    // The fixture's texts and those of sending, with some replaced or added.
    void writeTexts(const std::map<std::string, std::string>& changed)
    {
        std::map<std::string, std::string> texts(changed);
        for (const auto& list : {localisedTexts(), sendTexts()})
            for (const auto& [key, value] : list)
                texts.emplace(key, value);
        std::string file;
        for (const auto& [key, value] : texts)
            file += "\"" + key + "\" = \"" + value + "\";\n";
        writeInstalledDataFile(roots, "i18n", file);
        LanguageTextParser::purgeSingleton();
    }

    // The next talk packet the server receives, as it decodes it.
    Talk nextTalk()
    {
        const std::string frame = peer.nextLine();
        EXPECT_EQ(frame.rfind("frame ", 0), 0u) << frame;
        const std::string line = peer.nextLine();
        std::map<std::string, std::string> fields = LoopbackPeer::talkFields(line);
        EXPECT_FALSE(fields.empty()) << line;
        EXPECT_EQ(fields.count("cut") + fields.count("rest"), 0u) << line;
        return {fields["action"], fields["name"], fields["target"], fields["text"], fields["info"]};
    }

    // Nothing went out since the last packet read: a marker sent now is the next the server gets.
    void expectNothingSent(const std::string& why)
    {
        processor()->sendTalkPacket(1, "marker", "");
        EXPECT_EQ(nextTalk().text, "marker") << why;
    }

    // The text of the newest hint, "" when none shows.
    static std::string lastHint()
    {
        const ObjectArray<TQDragNode>* hints = processor()->getRunningHints();
        if (!hints || hints->count() == 0)
            return "";
        const TQLabel* label = firstChild<TQLabel>(hints->objectAtIndex(hints->count() - 1));
        return label ? label->getText() : "";
    }
    static unsigned int hintCount() { return processor()->getRunningHints()->count(); }

    // Types the texts into the fields (null leaves a field as it is) and presses send at the second given.
    void sendAt(long long second, const char* message, const char* privateMessage = nullptr,
                const char* privateName = nullptr)
    {
        clock.set(second);
        if (message)
            chat->getMessageEdit()->setContentText(message);
        if (privateMessage)
            chat->getPrivateMessageEdit()->setContentText(privateMessage);
        if (privateName)
            chat->getPrivateNameEdit()->setContentText(privateName);
        chat->onSendClicked(nullptr);
    }

    // A finger pressed and lifted at the middle of the node.
    void tap(const TQNode* node) { WorldTouch(director).tapCentreOf(node); }

    std::string publicText() const { return chat->getMessageEdit()->getContentText(); }
    std::string privateText() const { return chat->getPrivateMessageEdit()->getContentText(); }

    ManualWallClock clock{1000};
    ChatController* chat = nullptr;
};

} // namespace chatsendfixture
