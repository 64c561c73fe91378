// Talk packets and the history request as the game server receives them over the connection.
#include "ChatLinkFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chatlinkfixture;

// A talk frame read field by field.
struct Talk {
    // The fields stand in the order of the frame's body, and the expected values below are filled
    // in by position, so a new field has to keep that order.
    int action = 0;
    std::string name;
    std::string target;
    std::string text;
    std::string userInfo;
    bool operator==(const Talk& other) const
    {
        return action == other.action && name == other.name && target == other.target && text == other.text &&
               userInfo == other.userInfo;
    }
};

// GoogleTest prints a Talk through this operator when a comparison fails; without it the message
// would show only raw bytes.
std::ostream& operator<<(std::ostream& out, const Talk& talk)
{
    return out << talk.action << " " << talk.name << "/" << talk.target << "/" << talk.text << "/" << talk.userInfo;
}

std::vector<unsigned char> bytesOf(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    // Two hex digits make one byte, so "0600" gives 6 and 0. The bound i + 1 leaves out a single
    // digit at the end.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

class ChatTalkTest : public ChatLinkTest {
protected:
    // The next frame as a talk packet; the frame's length and command must fit it exactly.
    Talk nextTalk()
    {
        const std::vector<unsigned char> frame = bytesOf(nextFrame());
        Talk talk;
        std::size_t at = 0;
        // Numbers come low byte first: the bytes ec 03 give 0x03ec, or 1004. On a cut frame the
        // failure is recorded and 0 returned without moving on, so no read goes past the end.
        auto u16 = [&] {
            if (at + 2 > frame.size()) {
                ADD_FAILURE() << "frame cut at " << at;
                return 0;
            }
            const int value = frame[at] | frame[at + 1] << 8;
            at += 2;
            return value;
        };
        // A text is a two-byte length followed by that many bytes, with no terminator. The length
        // is checked against the rest of the frame before anything is copied.
        auto text = [&] {
            const std::size_t length = static_cast<std::size_t>(u16());
            if (at + length > frame.size()) {
                ADD_FAILURE() << "text cut at " << at;
                return std::string();
            }
            std::string value(frame.begin() + static_cast<long>(at), frame.begin() + static_cast<long>(at + length));
            at += length;
            return value;
        };
        // The length at the front counts the whole frame, its own two bytes included.
        EXPECT_EQ(static_cast<std::size_t>(u16()), frame.size());
        EXPECT_EQ(u16(), ChatProcessor::kTalkCommand);
        talk.action = static_cast<short>(u16());
        talk.name = text();
        talk.target = text();
        talk.text = text();
        talk.userInfo = text();
        // Bytes left over after the last text are an error too, so a field added to the packet
        // shows up here.
        EXPECT_EQ(at, frame.size());
        return talk;
    }

};

TEST_F(ChatTalkTest, EachPageSendsItsActionAndThePrivatePageItsPartner)
{
    processor()->setPrivateName("Bob");
    const struct {
        short page;
        const char* target;
        Talk expected;
    } cases[] = {
        {0, "Zed", {2001, "Me", "Zed", "hi", ""}},
        {1, "", {2002, "Me", "", "hi", ""}},
        {2, "Zed", {2003, "Me", "Bob", "hi", ""}},
        {9, "", {2001, "Me", "", "hi", ""}},
    };
    // Page 2 ignores the target passed in and sends to the stored partner, so "Zed" becomes "Bob".
    // Page 9 does not exist and goes out with the action of page 0, 2001.
    for (const auto& c : cases) {
        processor()->sendTalkPacket(c.page, "hi", c.target);
        EXPECT_EQ(nextTalk(), c.expected) << "page " << c.page;
    }
}

TEST_F(ChatTalkTest, UserInfoStringGoesIntoOnePacket)
{
    int asked = 0;
    // The script is asked once for each packet but answers only the first time. The second packet
    // therefore shows whether the stored string was emptied after use: it must carry "" and not
    // "level=7".
    engine.onGlobal("MainScene_ChatGetUserInfoStr", [&] {
        if (++asked == 1)
            processor()->setUserInfoStr("level=7");
    });
    processor()->sendTalkPacket(0, "one", "");
    processor()->sendTalkPacket(0, "two", "");
    EXPECT_EQ(nextTalk(), (Talk{2001, "Me", "", "one", "level=7"}));
    EXPECT_EQ(nextTalk(), (Talk{2001, "Me", "", "two", ""}));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(processor()->getUserInfoStr().isEmpty());
}

TEST_F(ChatTalkTest, BodyOfAThousandBytesIsSentAndOneMoreIsRefusedWithAHint)
{
    // The body: the action (2), then four texts of 2 + length bytes: "Me", "", the text and "".
    const std::string exact(1000 - 2 - 4 - 2 - 2 - 2, 'x');
    // The text has 988 bytes, so the body is 2 + 4 + 2 + 990 + 2 = 1000, exactly the limit.
    processor()->sendTalkPacket(0, exact, "");
    EXPECT_EQ(nextTalk().text, exact);
    EXPECT_EQ(processor()->getRunningHints()->count(), 0u);

    // The one-byte user info brings the same body to 1001 bytes.
    engine.onGlobal("MainScene_ChatGetUserInfoStr", [] { processor()->setUserInfoStr("u"); });
    processor()->sendTalkPacket(0, exact, "");
    // A refused packet uses up the user info as well, so it cannot slip into the next one.
    EXPECT_TRUE(processor()->getUserInfoStr().isEmpty());
    ASSERT_EQ(processor()->getRunningHints()->count(), 1u);
    const TQLabel* label = firstChild<TQLabel>(processor()->getRunningHints()->objectAtIndex(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getText()), "TooLong");

    // A text too long for a field at all is refused the same way.
    engine.onGlobal("MainScene_ChatGetUserInfoStr", {});
    // A two-byte length reaches 65535 at most, so 70000 bytes could not even be written as a
    // field.
    processor()->sendTalkPacket(0, std::string(70000, 'y'), "");
    EXPECT_EQ(processor()->getRunningHints()->count(), 2u);

    processor()->sendTalkPacket(1, "after", "");
    // Frames arrive in the order they were sent, so reading "after" next proves that neither
    // refused text reached the connection.
    EXPECT_EQ(nextTalk(), (Talk{2002, "Me", "", "after", ""})) << "nothing went out before it";
}

TEST_F(ChatTalkTest, HistoryIsAskedForOnce)
{
    processor()->pushChatController();
    processor()->pushChatController();
    // The marker ends the search: if the second opening had sent another request, that frame would
    // come before it.
    processor()->sendTalkPacket(0, "marker", "");
    // The request is 6 bytes long: the length 0600, the command ec03 and one two-byte value, with
    // no texts.
    EXPECT_EQ(nextFrame(), "0600ec03d607");
    EXPECT_EQ(nextTalk().text, "marker");
}

} // namespace
