// The chat window's send action: the pause between public messages, the lock after five identical texts, the
// private page's checks, the command echo, the filter, the closed channel, the lock hint and the return key.
#include "ChatSendFixture.h"
#include "ParamName.h"
#include "TQMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace chatsendfixture;

using Lines = std::vector<std::string>;

// Whether the bytes are whole UTF-8 characters of one to four bytes, none cut.
bool wellFormedUtf8(const std::string& text)
{
    // The lead byte fixes the length, and 0 marks a byte that cannot start a character: a
    // continuation byte, 0xC0 or 0xC1, or 0xF5 and above. For D8 A7 the lead gives 2, so the next
    // character is looked for two bytes on.
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5                     ? 4
                                                                                     : 0;
        // The size check comes before the inner loop reads ahead, so a text ending in a lone 0xD8
        // returns false instead of reading past its end.
        if (length == 0 || at + length > text.size())
            return false;
        // Continuation bytes have the top bits 10. Masking with 0xC0 leaves 0x80 for them and
        // another value for a byte that starts a new character.
        for (std::size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

TEST_F(ChatSendTest, PublicPagesPauseTenSecondsAndAnEmptyFieldRestartsThePause)
{
    // The manual clock drives this test: sends at 1000 and 1010, an empty attempt at 1020 and a
    // send at 1030 are accepted, while 1009 and 1029 fall inside a pause.
    chat = opened();
    ASSERT_NE(chat, nullptr);
    clock.set(1000);
    chat->getMessageEdit()->setContentText("hi");
    // Where the hidden equipment choice is, clear of the tab buttons.
    chat->getSendButton()->setPosition(Point(270, 200));
    tap(chat->getSendButton());
    EXPECT_EQ(nextTalk(), (Talk{"2001", "Me", "", "*12hi", ""})) << "the send button is wired";
    EXPECT_EQ(publicText(), "");

    sendAt(1009, "hi");
    EXPECT_EQ(lastHint(), "Wait");
    EXPECT_EQ(publicText(), "hi") << "a refused text stays in its field";
    expectNothingSent("nine seconds after a send");

    // Exactly ten seconds after 1000 is enough. It is only one second after the refused attempt at
    // 1009, so that attempt did not move the start of the pause.
    sendAt(1010, "hi");
    EXPECT_EQ(nextTalk().text, "*12hi");

    // An empty field sends nothing, but restarts the pause and counts for the repeat rule.
    const unsigned int hints = hintCount();
    sendAt(1020, "");
    EXPECT_EQ(hintCount(), hints) << "an empty text is ignored without a word";
    EXPECT_EQ(chat->getLastSendTime(), 1020);
    // The two sends of "hi" are followed by a different text, the empty one, so the count starts
    // again at 1.
    EXPECT_EQ(chat->getRepeatCount(), 1);
    EXPECT_EQ(chat->getLastText().toStdString(), "");
    sendAt(1029, "x");
    EXPECT_EQ(hintCount(), hints + 1);
    EXPECT_EQ(lastHint(), "Wait");
    expectNothingSent("the empty attempt began a pause");

    // The family page waits as the world page does; a refused attempt does not restart the pause.
    chat->getMultiPage()->selectPageWithIndex(1);
    sendAt(1030, "fam");
    EXPECT_EQ(nextTalk(), (Talk{"2002", "Me", "", "*12fam", ""}));
}

TEST_F(ChatSendTest, FiveIdenticalTextsGoOutAndTheSixthIsLockedForSixtySecondsOfSchedulerTime)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    // Steps of ten seconds (2000 to 2040) satisfy the pause each time, which leaves the repeat
    // rule as the only reason for the refusal at 2050.
    for (int i = 0; i < 5; ++i) {
        sendAt(2000 + 10 * i, "hi");
        EXPECT_EQ(nextTalk().text, "*12hi") << "send " << i + 1;
    }
    EXPECT_EQ(chat->getRepeatCount(), 5);

    sendAt(2050, "hi");
    EXPECT_EQ(lastHint(), "Locked 1");
    EXPECT_EQ(publicText(), "hi");
    EXPECT_EQ(chat->getLastSendTime(), 2050) << "the pause passed before the lock refused";
    sendAt(2060, "another");
    EXPECT_EQ(lastHint(), "Locked 1") << "while locked, any text is refused";
    EXPECT_EQ(chat->getLastText().toStdString(), "hi");
    expectNothingSent("locked");

    // The lock runs on scheduler time, which the manual clock does not move. At a sixth of a
    // second a frame this is 358 frames, about 59.7 seconds; the later wait of 7 frames carries it
    // past sixty.
    waitScheduled(59.5f);
    sendAt(2070, "hi");
    // A count of 5 tells the lock is still on: had it ended, this attempt would have been counted
    // as the first of a new run and left 1.
    EXPECT_EQ(chat->getRepeatCount(), 5) << "still locked before sixty seconds";
    waitScheduled(1);
    EXPECT_EQ(chat->getRepeatCount(), 0);
    EXPECT_EQ(chat->getLastText().toStdString(), "");
    sendAt(2080, "hi");
    EXPECT_EQ(nextTalk().text, "*12hi");
    EXPECT_EQ(chat->getRepeatCount(), 1) << "after the lock the text counts as a new one";

    // The timer ran once: another sixty seconds change nothing.
    waitScheduled(61);
    // A repeating timer would have set the count back to 0 here.
    EXPECT_EQ(chat->getRepeatCount(), 1);
}

TEST_F(ChatSendTest, PrivatePageNeverWaitsAndKeepsItsMessage)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    chat->getMultiPage()->selectPageWithIndex(2);
    // Both rounds send at the same second, so a pause on this page would refuse the second one.
    // The public field is filled each time to show that a private send empties it.
    for (int i = 0; i < 2; ++i) {
        chat->getMessageEdit()->setContentText("public");
        sendAt(3000, nullptr, "yo", "Bob");
        EXPECT_EQ(nextTalk(), (Talk{"2003", "Me", "Bob", "*12yo", ""})) << "send " << i + 1;
        EXPECT_EQ(privateText(), "yo");
        EXPECT_EQ(publicText(), "");
    }
    EXPECT_EQ(processor()->getPrivateName().toStdString(), "Bob");
    // Private sends leave the public pause's start at its initial 0.
    EXPECT_EQ(chat->getLastSendTime(), 0);
}

TEST_F(ChatSendTest, ClosingAndReopeningForgetsThePauseTheCountAndTheAttachment)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    // The last of these goes out at 4040 with the count at 5, so the send at 4041 after reopening
    // would meet both the pause and the lock if either outlived the window.
    for (int i = 0; i < 5; ++i) {
        sendAt(4000 + 10 * i, "hi");
        EXPECT_EQ(nextTalk().text, "*12hi");
    }
    chat->setNameData(0, "Axe", "a1,2)", "link");
    chat->onCloseClicked(nullptr);
    // The closing needs frames to finish before the controller is gone from the navigation stack.
    wait(0.5f);
    ASSERT_EQ(chatOnStack(), nullptr);

    chat = opened();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->getNameData().empty());
    EXPECT_EQ(chat->getRepeatCount(), 0);
    sendAt(4041, "hi");
    EXPECT_EQ(nextTalk().text, "*12hi") << "neither paused nor locked";
    EXPECT_EQ(chat->getRepeatCount(), 1);
    // The closed window's lock timer went with it.
    waitScheduled(61);
    EXPECT_EQ(chat->getRepeatCount(), 1);
}

TEST_F(ChatSendTest, PrivateNameChecksRefuseWithTheirHintsAndLeaveTheNameAsItWas)
{
    const int handler = engine.newHandler();
    processor()->luaSetSelectedToCheckBlackList(handler);
    // The handler stands in for the script's blacklist check. It looks at the newest recorded
    // engine call and reports a hit only when the name passed last is "Bad", so "Bob" gets through
    // later.
    engine.onHandler(handler, [this] {
        if (engine.calls().back().find(",Bad)") != std::string::npos)
            processor()->setCheckResult(true);
    });
    // Set before the window opens, so a refused name that was stored anyway would show up as a
    // change from "Old".
    processor()->setPrivateName("Old");
    chat = opened();
    ASSERT_NE(chat, nullptr);
    chat->getMultiPage()->selectPageWithIndex(2);

    const struct {
        const char* name;
        const char* hint;
    } refused[] = {{"", "NoName"}, {"Bad", "Blocked"}};
    for (const auto& c : refused) {
        sendAt(5000, nullptr, "yo", c.name);
        EXPECT_EQ(lastHint(), c.hint) << c.name;
        EXPECT_EQ(processor()->getPrivateName().toStdString(), "Old") << c.name;
        EXPECT_EQ(privateText(), "yo");
        EXPECT_EQ(chat->getPrivateNameEdit()->getContentText(), std::string(c.name));
    }
    expectNothingSent("refused names");

    // Each private message counts for the repeat rule by itself, whatever the public field holds.
    for (int i = 0; i < 6; ++i) {
        // Six different texts keep the count at 1. If the empty public field were compared
        // instead, all six would look identical and the sixth would be locked.
        const std::string message = "m" + std::to_string(i);
        sendAt(5001, nullptr, message.c_str(), "Bob");
        EXPECT_EQ(nextTalk(), (Talk{"2003", "Me", "Bob", "*12" + message, ""}));
    }
    EXPECT_EQ(chat->getRepeatCount(), 1);
}

TEST_F(ChatSendTest, OnlyTheFieldTheMessageIsTypedInMakesACommand)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    sendAt(6000, "/who");
    EXPECT_EQ(nextTalk().text, "/who") << "the command goes out without its colour code";
    // The stored echo keeps the colour code "*12" that the packet lacks; the part before the bar
    // is its empty header.
    EXPECT_EQ(allLines(), (Lines{"|*12/who"}));
    ASSERT_EQ(shownTexts(chat->existingListBox(0)).size(), 1u) << "shown at once on the page";
    const TQNode* holder = chat->existingListBox(0)->getItems()->objectAtIndex(0);
    EXPECT_GT(holder->getPosition().x, 0) << "as the player's own line, on the right";

    chat->getMultiPage()->selectPageWithIndex(2);
    chat->getMessageEdit()->setContentText("/x");
    sendAt(6000, nullptr, "plain", "Bob");
    EXPECT_EQ(nextTalk().text, "*12plain") << "a stale public command neither echoes nor cuts";
    EXPECT_TRUE(privateLines().empty());
    EXPECT_EQ(publicText(), "");

    sendAt(6000, nullptr, "/w", "Bob");
    EXPECT_EQ(nextTalk(), (Talk{"2003", "Me", "Bob", "/w", ""}));
    EXPECT_EQ(privateLines(), (Lines{"|*12/w"}));
    EXPECT_EQ(privateText(), "/w");
}

TEST_F(ChatSendTest, ACommandInAPickedColourKeepsItsSlash)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    long long second = 6000;
    // These codes are two characters long, not three like "*12". Cutting a fixed three characters
    // from "*5/who" would send "who" without its slash.
    for (const char* colour : {"*5", "*a"}) {
        ChatDataManager::getSingleton()->m_fontColor = colour;
        // The second is raised before the call, so the sends fall at 6100 and 6200, well clear of
        // the pause.
        sendAt(second += 100, "/who");
        EXPECT_EQ(nextTalk().text, "/who") << colour;
    }
}

TEST_F(ChatSendTest, AFilteredTextStaysInItsFieldWithoutItsAttachmentAndAClosedChannelSendsNothing)
{
    // The word is registered in lower case and typed as "BAD", so the match has to ignore case.
    FilterWord::getSingleton()->GetKeyWord("bad");
    chat = opened();
    ASSERT_NE(chat, nullptr);
    chat->setNameData(4, "Axe", "a1,2)", "link");
    sendAt(7000, "the Axe is BAD");
    EXPECT_EQ(lastHint(), "Filtered");
    EXPECT_EQ(publicText(), "the Axe is BAD");
    EXPECT_TRUE(chat->getNameData().empty()) << "the attachment must be chosen again";
    expectNothingSent("a listed word");

    ChatDataManager::getSingleton()->setClosedChannel(0, true);
    // Unlike the filtered text, a text for a closed channel is cleared from its field although no
    // packet leaves.
    sendAt(7010, "quiet");
    EXPECT_EQ(publicText(), "");
    expectNothingSent("a closed channel");

    // A talk packet too long is refused by the processor, and the field is emptied all the same.
    ChatDataManager::getSingleton()->setClosedChannel(0, false);
    // With the colour code this is 102 bytes and passes; the next text makes 1003 and is refused.
    sendAt(7020, std::string(99, 'x').c_str());
    EXPECT_EQ(nextTalk().text, "*12" + std::string(99, 'x'));
    sendAt(7030, std::string(1000, 'y').c_str());
    EXPECT_EQ(lastHint(), "TooLong");
    EXPECT_EQ(publicText(), "");
    expectNothingSent("over a thousand bytes");
}

TEST_F(ChatSendTest, AnEmptyTextGivenToTheSenderShowsAMessageBox)
{
    for (const char* picture : {"img/img402036.png", "img/img10905.png"})
        roots.writePng(picture, 20, 20, [](int, int) { return 0x808080ffu; });
    chat = opened();
    ASSERT_NE(chat, nullptr);
    // Null is ignored silently, while an empty string brings up one box. The calls go straight to
    // the sender because the send button's path drops an empty field earlier.
    chat->sendChatMsg(nullptr, 0);
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    chat->sendChatMsg("", 0);
    EXPECT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    expectNothingSent("an empty text");
    // The list of boxes belongs to the class, not to this window, so a box left in it would carry
    // over to later tests.
    TQMessageBox::removeAllMessageBox();
}

TEST_F(ChatSendTest, TheReturnKeySends)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    clock.set(8000);
    TQEdit* edit = chat->getMessageEdit();
    edit->insertText("h", 1);
    edit->insertText("i", 1);
    expectNothingSent("typing alone");
    // The newline triggers the send and is not part of the text: the packet holds just "hi" after
    // its colour code.
    edit->insertText("\n", 1);
    EXPECT_EQ(nextTalk().text, "*12hi");
    EXPECT_EQ(publicText(), "");
}

// The lock hint fills only "%d" with 1 and "%%" with "%", and never cuts a character.
struct LockHintCase {
    const char* name;
    // Written as the value of "str7610" in the localisation file, so it must not contain a double
    // quote.
    std::string pattern;
    std::string shown;
};

class ChatLockHint : public ChatSendTest, public ::testing::WithParamInterface<LockHintCase> {};

TEST_P(ChatLockHint, ShowsTheLocalisedTextFilledAndCut)
{
    // The text has to be replaced before the lock hint is first asked for; writeTexts also drops
    // the parser's loaded copy.
    writeTexts({{"str7610", GetParam().pattern}});
    chat = opened();
    ASSERT_NE(chat, nullptr);
    // The private page has no pause, so all six sends can share the second 9000 and the sixth
    // meets only the lock.
    chat->getMultiPage()->selectPageWithIndex(2);
    for (int i = 0; i < 5; ++i) {
        sendAt(9000, nullptr, "same", "Bob");
        EXPECT_EQ(nextTalk().text, "*12same");
    }
    sendAt(9000, nullptr, "same", "Bob");
    const std::string shown = lastHint();
    EXPECT_EQ(shown, GetParam().shown);
    // The limit counts bytes, not characters, which is why the cut also has to be checked for
    // whole characters.
    EXPECT_LE(shown.size(), 30u);
    EXPECT_TRUE(wellFormedUtf8(shown)) << shown;
}

// "Wait %d minutes, please" in Persian: 37 bytes once filled; its last word does not fit.
const std::string kPersian = "\xD9\x84\xD8\xB7\xD9\x81\xD8\xA7 %d \xD8\xAF\xD9\x82\xDB\x8C\xD9\x82\xD9\x87 "
                             "\xD8\xB5\xD8\xA8\xD8\xB1 \xDA\xA9\xD9\x86\xDB\x8C\xD8\xAF";
// This is 29 bytes, not 30: the thirtieth would be 0xDA, the first half of a two-byte letter, so
// that letter is left out whole. The space before it stays.
const std::string kPersianShown = "\xD9\x84\xD8\xB7\xD9\x81\xD8\xA7 1 \xD8\xAF\xD9\x82\xDB\x8C\xD9\x82\xD9\x87 "
                                  "\xD8\xB5\xD8\xA8\xD8\xB1 ";

// "%s" and "%n" must come out unchanged, since a printf-style call would look for arguments that
// are not there.
const LockHintCase kLockHintCases[] = {
    {"Plain", "Locked", "Locked"},
    {"Number", "Wait %d min", "Wait 1 min"},
    {"Text", "Wait %s min", "Wait %s min"},
    {"Count", "Wait %n min", "Wait %n min"},
    {"Percent", "100%% sure, %d", "100% sure, 1"},
    {"PersianCut", kPersian, kPersianShown},
};

INSTANTIATE_TEST_SUITE_P(Texts, ChatLockHint, ::testing::ValuesIn(kLockHintCases), ParamName<LockHintCase>());

} // namespace
