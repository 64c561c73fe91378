// Attachments of a chat message: one per message, the choices the attachment button offers, and the display name
// replaced by the code with the link at the end when the message is sent.
#include "ChatSendFixture.h"
#include "ParamName.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace chatsendfixture;

// One setNameData call: `position` is the byte offset, counted from 0, where `name` stands in the
// message; `code` takes its place there and `link` goes to the end behind a "^".
struct Attachment {
    int position;
    const char* name;
    const char* code;
    const char* link;
};

struct ReplaceCase {
    const char* name;
    std::string message;
    std::vector<Attachment> attachments;
    std::string sent;
};

// Each expected text is the message with a code wherever its name still stands at its byte, then
// the links of those codes, lowest position first, whatever order they were set in. In "Axz and
// Bow" the bytes at 0 are not "Axe", so neither its code nor L1 appears and nothing shifts: "Bow"
// is still found at byte 8. A second attachment at the same position replaces the first, link
// included.
const ReplaceCase kReplaceCases[] = {
    {"CodeInTheMiddle", "see Sword", {{4, "Sword", "a12,34)", "L"}}, "see a12,34)^L"},
    {"NameAtByteThree", "abcSword", {{3, "Sword", "a1,2)", "link"}}, "abca1,2)^link"},
    // The first code is 3 bytes longer than its name, so the second name is looked for at byte 13.
    {"SecondMovedByTheFirst",
     "Axe 123456Bow",
     {{0, "Axe", "a1,22)", "L1"}, {10, "Bow", "b5,1)", "L2"}},
     "a1,22) 123456b5,1)^L1^L2"},
    {"LinksInOrderOfPosition",
     "Bow Axe",
     {{4, "Axe", "a1,2)", "second"}, {0, "Bow", "b3,4)", "first"}},
     "b3,4) a1,2)^first^second"},
    {"EditedNameDroppedWithoutAWord", "Axz and Bow", {{0, "Axe", "a1,2)", "L1"}, {8, "Bow", "b1,1)", "L2"}},
     "Axz and b1,1)^L2"},
    {"NamePastTheEnd", "Ax", {{0, "Axe", "a1,2)", "L"}}, "Ax"},
    {"NegativePosition", "Axe", {{-1, "Axe", "a1,2)", "L"}}, "Axe"},
    {"SamePositionOverwritten", "Axe", {{0, "Bow", "b1,1)", "L1"}, {0, "Axe", "a1,2)", "L2"}}, "a1,2)^L2"},
};

class ChatReplaceNameData : public ChatSendTest, public ::testing::WithParamInterface<ReplaceCase> {};

// Calls the replacement directly, so the expected texts carry plain codes such as "a12,34)"; the
// colour code and the "#(" form come in when a message goes through the whole send, as in the next
// test.
TEST_P(ChatReplaceNameData, PutsTheCodesInAndTheLinksAtTheEndThenForgetsThem)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    for (const Attachment& attachment : GetParam().attachments)
        chat->setNameData(attachment.position, attachment.name, attachment.code, attachment.link);
    TQString message(GetParam().message);
    chat->replaceNameData(message);
    EXPECT_EQ(message.toStdString(), GetParam().sent);
    // The record is emptied even when nothing was replaced, as with a position of -1, so an old
    // attachment cannot slip into the next message.
    EXPECT_TRUE(chat->getNameData().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatReplaceNameData, ::testing::ValuesIn(kReplaceCases), ParamName<ReplaceCase>());

TEST_F(ChatSendTest, TheAttachmentButtonOffersTheChoicesOncePerMessage)
{
    chat = opened();
    ASSERT_NE(chat, nullptr);
    std::vector<TQButton*> choices = {chat->getAddEquipButton(), chat->getAddPetButton(), chat->getAddItemButton()};
    auto shown = [&choices] {
        std::vector<bool> visible;
        for (TQButton* button : choices)
            visible.push_back(button->getIsVisible());
        return visible;
    };
    const std::vector<bool> none(3, false);
    const std::vector<bool> all(3, true);

    tap(chat->getPlusButton());
    EXPECT_EQ(shown(), all);
    chat->onWindowTouched(nullptr);
    EXPECT_EQ(shown(), none) << "a touch in the window hides the choices";

    // Each choice has the scripts show their selection.
    ChatController* window = chat;
    const struct {
        std::function<void()> click;
        const char* global;
    } clicks[] = {{[window] { window->onClickAddEquip(nullptr); }, "NewSelect_ShowChatSelecEquipCtrl"},
                  {[window] { window->onClickAddPet(nullptr); }, "NewSelect_ShowChatSelecPetCtrl"},
                  {[window] { window->onClickAddItem(nullptr); }, "NewSelect_ShowChatSelecItemCtrl"}};
    for (const auto& c : clicks) {
        engine.clearCalls();
        c.click();
        EXPECT_EQ(engine.calls(), (std::vector<std::string>{std::string("callGlobalFunction(") + c.global + ")"}));
    }
    engine.clearCalls();
    // The choices must be visible again before one can be tapped, since the touch above hid them.
    // This goes through the button itself, where the loop above called the handlers directly.
    chat->onPlusClicked(nullptr);
    tap(chat->getAddPetButton());
    EXPECT_EQ(engine.countCalls("callGlobalFunction(NewSelect_ShowChatSelecPetCtrl)"), 1) << "the button is wired";

    chat->onPlusClicked(nullptr);
    processor()->setNameData(4, "Sword", "a12,34)", "link");
    EXPECT_EQ(shown(), none) << "a choice hides them";
    ASSERT_EQ(chat->getNameData().size(), 1u);

    const unsigned int hints = hintCount();
    chat->onPlusClicked(nullptr);
    EXPECT_EQ(hintCount(), hints + 1);
    EXPECT_EQ(lastHint(), "OneOnly");
    EXPECT_EQ(shown(), none);

    // A refusal before the replacement keeps the record; the send that reaches it empties it.
    sendAt(1000, "");
    EXPECT_EQ(chat->getNameData().size(), 1u) << "an empty message stops before the replacement";
    sendAt(1010, "see Sword");
    // "Sword" at byte 4 first becomes its code, giving "see a12,34)^link"; the item code then
    // turns into "#(3,12,34)", and the colour code *12 stands before and after the shown part,
    // ahead of the link.
    EXPECT_EQ(nextTalk().text, "*12see #(3,12,34)*12^link");
    EXPECT_TRUE(chat->getNameData().empty());
    chat->onPlusClicked(nullptr);
    EXPECT_EQ(shown(), all) << "the next message may carry an attachment again";
}

TEST_F(ChatSendTest, AnAttachmentChosenWhileTheWindowIsClosedIsDropped)
{
    // The order matters: this comes while no window is open to record the attachment, and the
    // window opened afterwards must start with an empty record.
    processor()->setNameData(0, "Axe", "a1,2)", "L");
    chat = opened();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->getNameData().empty());
}

} // namespace
