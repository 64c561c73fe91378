// Lines from the game server: their copies, headers and lists with the chat window open and closed, the strip,
// the neutralising of other players' markup, the black list, a cut record.
#include "ChatProcessorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chatprocessorfixture;

using Lines = std::vector<std::string>;

struct IntakeCase {
    const char* name;
    unsigned short type;
    const char* sender;
    const char* target;
    // The store after the line with the window closed and open (where they differ).
    Lines all;
    Lines allWhenOpen;
    Lines family;
    Lines privateList;
    // "MainScene_setChatFlashing" with the window closed.
    int flashesWhenClosed;
    const char* strip;
};

const char* const kNoStrip = "(none)";

std::vector<IntakeCase> intakeCases()
{
    const Lines none;
    return {
        {"WorldFromAnother", 2001, "Ann", "", {"<Ann>|*12hello"}, {}, none, none, 1, "*03*World Ann~*12hello"},
        {"WorldFromPlayer", 2001, "Me", "", {"<Me>|*12hello"}, {}, none, none, 1, "*03*World I~*12hello"},
        {"FamilyFromAnother", 2002, "Ann", "", {"<Fam><Ann>|*12hello"}, {}, {"<Fam><Ann>|*12hello"}, none, 2,
         "*03*Family Ann~*12hello"},
        {"FamilyFromPlayer", 2002, "Me", "", {"<Fam><Me>|*12hello"}, {}, {"<Fam><Me>|*12hello"}, none, 2,
         "*03*Family I~*12hello"},
        {"PrivateFromAnother", 2003, "Ann", "Me", {"<Ann>[me]|*12hello"}, {}, none, {"<Ann>[me]|*12hello"}, 2,
         "*03*Private Ann[me]~*12hello"},
        // The player's own private line names the current partner, whatever the record's target.
        {"PrivateFromPlayer", 2003, "Me", "Zed", {"To<Bob>|*12hello"}, {}, none, {"To<Bob>|*12hello"}, 2,
         "*03*Private ToZed~*12hello"},
        // No channel: the all list holds the main copy with the window closed, the extra one with it open.
        {"NoChannelFromAnother", 2005, "Ann", "", {"<Ann>|*12hello"}, {"<Ann>[me]|*12hello"}, none, none, 2, kNoStrip},
        {"NoChannelFromPlayer", 2005, "Me", "", {"<Me>|*12hello"}, {"Me|*12hello"}, none, none, 2, kNoStrip},
        {"UnknownType", 2099, "Ann", "", none, {}, none, none, 0, kNoStrip},
    };
}

class ChatIntakeTest : public ChatProcessorTest, public ::testing::WithParamInterface<std::tuple<IntakeCase, bool>> {};

TEST_P(ChatIntakeTest, RoutesEachCopyWithItsHeader)
{
    const auto& [c, open] = GetParam();
    addStrip();
    processor()->setPrivateName("Bob");
    ChatController* chat = open ? opened() : nullptr;
    if (open) {
        ASSERT_NE(chat, nullptr);
    }
    engine.clearCalls();

    EXPECT_TRUE(live(c.type, c.sender, "hello", c.target, "info-" + std::string(c.sender)));

    EXPECT_EQ(allLines(), open && c.type == 2005 ? c.allWhenOpen : c.all);
    EXPECT_EQ(familyLines(), c.family);
    EXPECT_EQ(privateLines(), c.privateList);
    EXPECT_EQ(flashes(), open ? 0 : c.flashesWhenClosed);
    EXPECT_EQ(stripLine(), c.strip);
    ChatDataArray* all = ChatDataManager::getSingleton()->getAllData();
    if (all->m_array.count() == 1) {
        EXPECT_EQ(all->m_array.objectAtIndex(0)->m_userInfoStr.toStdString(), "info-" + std::string(c.sender));
        EXPECT_EQ(all->m_array.objectAtIndex(0)->m_isSelf, std::string(c.sender) == "Me");
    }
    if (open) {
        // The open window's world page shows what reached the all list.
        EXPECT_EQ(shownTexts(chat->existingListBox(0)).size(), allLines().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ChatIntakeTest, ::testing::Combine(::testing::ValuesIn(intakeCases()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Open" : "Closed");
                         });

TEST_F(ChatProcessorTest, ColourCodeAndConversionOfLiveLines)
{
    addStrip();
    // A text with its own colour keeps it and converts with it; a one-byte text is not converted.
    live(kWorld, "Ann", "*05a12,34)x");
    live(kWorld, "Ann", "*");
    live(kWorld, "Ann", "");
    EXPECT_EQ(allLines(), (Lines{"<Ann>|*05#(3,12,34)*05x", "<Ann>|*", "<Ann>|"}));
    // The store's colour goes before a text without one.
    ChatDataManager::getSingleton()->m_fontColor = "*07";
    live(kFamily, "Ann", "b5,1)!");
    EXPECT_EQ(familyLines(), (Lines{"<Fam><Ann>|*07#(2,5,1)*07!"}));
    EXPECT_EQ(stripLine(), "*03*Family Ann~*07#(2,5,1)*07!");
}

TEST_F(ChatProcessorTest, HintKeyLineShowsTheLocalisedTextOrTheKey)
{
    live(kHintKey, "Ann", "str100");
    live(kHintKey, "Ann", "str9999");
    const auto* hints = processor()->getRunningHints();
    ASSERT_EQ(hints->count(), 2u);
    auto labelOf = [](const TQDragNode* hint) {
        const TQLabel* label = ChatWindowTest::firstChild<TQLabel>(hint);
        return label ? std::string(label->getText()) : std::string();
    };
    EXPECT_EQ(labelOf(hints->objectAtIndex(0)), "Ready");
    EXPECT_EQ(labelOf(hints->objectAtIndex(1)), "str9999");
    EXPECT_TRUE(allLines().empty());
}

TEST_F(ChatProcessorTest, CutRecordIsDroppedWholeAndBytesAfterTheRecordAreIgnored)
{
    processor();
    // Cut inside the text field: a length that promises more than the body holds.
    for (unsigned short command : {ChatProcessor::kTalkCommand, ChatProcessor::kHistoryLineCommand}) {
        auto* cut = new TQDataTransStream(command);
        *cut << static_cast<unsigned short>(kWorld) << TQString("Ann") << TQString("");
        const unsigned char partial[] = {0x20, 0x00, 'h', 'i'};
        cut->write(partial, sizeof partial);
        TQMessageCenter::shared()->dispatchMessage(cut);
        cut->release();
        // No user-info field at all.
        auto* shorter = new TQDataTransStream(command);
        *shorter << static_cast<unsigned short>(kWorld) << TQString("Ann") << TQString("") << TQString("x");
        TQMessageCenter::shared()->dispatchMessage(shorter);
        shorter->release();
    }
    EXPECT_TRUE(allLines().empty());
    EXPECT_EQ(flashes(), 0);

    auto* longer = new TQDataTransStream(ChatProcessor::kTalkCommand);
    *longer << static_cast<unsigned short>(kWorld) << TQString("Ann") << TQString("") << TQString("ok")
            << TQString("") << 77;
    TQMessageCenter::shared()->dispatchMessage(longer);
    longer->release();
    EXPECT_EQ(allLines(), (Lines{"<Ann>|*12ok"}));
}

// Another player's script button and huge picture, against the same line from the player and of type 2005.
TEST_F(ChatProcessorTest, OtherPlayersLinesLoseScriptButtonsAndHugePictures)
{
    addStrip();
    roots.writePng("img/img77.png", 4, 4, [](int, int) { return 0xffffffffu; });
    const std::string markup = "*03#(9,Claim)#(4,77,5000)";
    const std::string neutral = "*03#(9,)#(4,77,400)";
    live(kWorld, "Ann", markup);
    EXPECT_EQ(stripLine(), "*03*World Ann~" + neutral);
    EXPECT_EQ(stripShown().find("button \"Claim\""), std::string::npos) << stripShown();
    EXPECT_NE(stripShown().find("imagebutton img/img77.png tag -1 data 0 scale 4"), std::string::npos) << stripShown();
    live(kPrivate, "Ann", markup, "Me");
    history(kFamily, "Ann", markup);
    history(kWorld, "Ann", markup);
    live(kWorld, "Me", markup);
    EXPECT_EQ(stripLine(), "*03*World I~" + markup) << "the player's own line keeps its markup";
    live(kNoChannel, "Ann", markup);
    history(kNoChannel, "Ann", markup);
    // History lines stand at the front in their arrival order.
    EXPECT_EQ(allLines(), (Lines{"<Fam><Ann>|" + neutral, "<Ann>|" + neutral, "<Ann>|" + markup, "<Ann>|" + neutral,
                                 "<Ann>[me]|" + neutral, "<Me>|" + markup, "<Ann>|" + markup}));
    EXPECT_EQ(privateLines(), (Lines{"<Ann>[me]|" + neutral}));
    EXPECT_EQ(familyLines(), (Lines{"<Fam><Ann>|" + neutral}));

    // What the chat window's items show: no script button from another player, the picture at 4.0 at most.
    ChatController* chat = opened();
    ASSERT_NE(chat, nullptr);
    const std::vector<std::string> shown = shownTexts(chat->existingListBox(0));
    ASSERT_EQ(shown.size(), 7u);
    for (std::size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(shown[i], "imagebutton img/img77.png tag -1 data 0 scale 4") << i;
    }
    for (std::size_t i : {2u, 5u, 6u}) {
        EXPECT_EQ(shown[i], "button \"Claim\" " + colorOf(3) + " tag 0 data 109 underline | imagebutton img/img77.png "
                            "tag -1 data 0 scale 50")
            << i;
    }
}

TEST_F(ChatProcessorTest, SystemLineKeepsFullMarkup)
{
    addStrip();
    processor()->addSysMessage("#(9,Claim)");
    EXPECT_EQ(allLines(), (Lines{"<Sys>|*11#(9,Claim)"}));
    EXPECT_EQ(flashes(), 1);
    EXPECT_EQ(stripLine(), "*02<Sys> *11#(9,Claim)");
    ChatController* chat = opened();
    ASSERT_NE(chat, nullptr);
    processor()->addSysMessage("two");
    EXPECT_EQ(allLines().back(), "<Sys>|*11two");
    EXPECT_EQ(flashes(), 1);
    EXPECT_EQ(shownTexts(chat->existingListBox(0)).size(), 2u);
}

TEST_F(ChatProcessorTest, BlackListTestsStartAfreshForEachLine)
{
    // Without a handler every line passes.
    live(kWorld, "Bob", "one");
    EXPECT_EQ(allLines().size(), 1u);

    const int handler = engine.newHandler();
    processor()->luaSetSelectedToCheckBlackList(handler);
    std::string asked;
    engine.onHandler(handler, [&] {
        const std::string call = engine.calls().back();
        asked = call;
        if (call.find(",Bob)") != std::string::npos)
            processor()->setCheckResult(true);
    });
    live(kWorld, "Bob", "two");
    EXPECT_EQ(asked, "callHandlerWithIntString(" + std::to_string(handler) + ",0,Bob)");
    live(kWorld, "Ann", "three");
    history(kFamily, "Bob", "four");
    history(kFamily, "Ann", "five");
    EXPECT_EQ(allLines(), (Lines{"<Fam><Ann>|five", "<Bob>|*12one", "<Ann>|*12three"}));
    EXPECT_EQ(familyLines(), (Lines{"<Fam><Ann>|five"}));
    // The chat window's test of a private target.
    EXPECT_TRUE(processor()->CheckIsInBlackList("Bob", 0));
    EXPECT_FALSE(processor()->CheckIsInBlackList("Ann", 0));

    // A new handler releases the old one; the purge releases the last one once.
    const int second = engine.newHandler();
    processor()->luaSetSelectedToCheckBlackList(second);
    EXPECT_EQ(engine.releaseCount(handler), 1);
    EXPECT_FALSE(processor()->CheckIsInBlackList("Bob", 0)) << "a handler that does not answer lets the name pass";
    ChatProcessor::purgeSingleton();
    EXPECT_EQ(engine.releaseCount(second), 1);
    EXPECT_EQ(engine.releaseCount(handler), 1);
}

TEST_F(ChatProcessorTest, HandlerThatPurgesTheProcessorLeavesTheLineToNobody)
{
    const int handler = engine.newHandler();
    processor()->luaSetSelectedToCheckBlackList(handler);
    engine.onHandler(handler, [] { ChatProcessor::purgeSingleton(); });
    EXPECT_TRUE(live(kWorld, "Ann", "one"));
    EXPECT_EQ(ChatProcessor::_singleton, nullptr);
    EXPECT_EQ(ChatDataManager::_singleton, nullptr);
    EXPECT_EQ(flashes(), 0);
    EXPECT_EQ(engine.releaseCount(handler), 1);
    // The next processor takes lines again, without a handler.
    EXPECT_TRUE(live(kWorld, "Ann", "two"));
    EXPECT_EQ(allLines(), (Lines{"<Ann>|*12two"}));
}

} // namespace
