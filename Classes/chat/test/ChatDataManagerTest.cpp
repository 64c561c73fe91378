// The chat line store: the 30-line lists, the front position of history lines, the private list, the defaults,
// and lines freed when the last list lets them go.
#include "ChatDataManager.h"

#include "PoolDrainingTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using TQEngine::TQChatItemData;

namespace {

// A line that notes its text when it is freed.
struct ProbeLine : TQChatItemData {
    // The set is held by reference and must outlive the line, whose destructor writes to it. The
    // text is assigned in the body because m_text belongs to the base and cannot stand in the
    // initialiser list.
    ProbeLine(const std::string& text, std::set<std::string>& freed) : m_freed(freed) { m_text = text; }
    // Runs when the last reference is released. As a set keeps one copy of a text, lines that are
    // to be counted need different texts.
    ~ProbeLine() override { m_freed.insert(m_text.toStdString()); }
    std::set<std::string>& m_freed;
};

// Joins the texts with single spaces, oldest first, as in "h1 h2 l1"; an empty list gives an empty
// string.
std::string listed(const ChatDataArray* list)
{
    std::string texts;
    for (unsigned int i = 0; i < list->m_array.count(); ++i)
        texts += (texts.empty() ? "" : " ") + list->m_array.objectAtIndex(i)->m_text.toStdString();
    return texts;
}

// Builds the same form as listed, with both ends included: "l", 2, 4 gives "l2 l3 l4".
std::string range(const char* prefix, int from, int to)
{
    std::string texts;
    for (int i = from; i <= to; ++i)
        texts += (texts.empty() ? "" : " ") + std::string(prefix) + std::to_string(i);
    return texts;
}

struct ChatStore : PoolDrainingTest {
    // A line given to the store the way producers do: made, handed on, their own reference released.
    void add(const std::function<void(TQChatItemData*)>& into, const std::string& text)
    {
        // The new line starts with the reference held here. Once that is released only the lists
        // keep the line alive, so its text enters freed as soon as no list holds it.
        auto* line = new ProbeLine(text, freed);
        into(line);
        line->release();
    }
    void live(const char* prefix, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            add([this](TQChatItemData* l) { store->addAllData(l, false); }, prefix + std::to_string(i));
    }
    void history(const char* prefix, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            add([this](TQChatItemData* l) { store->addAllData(l, true); }, prefix + std::to_string(i));
    }

    std::set<std::string> freed;
    ChatDataManager* store = ChatDataManager::getSingleton();
};

TEST_F(ChatStore, TheAllListKeepsThe30NewestWithHistoryLinesOlderThanLiveOnes)
{
    struct Case {
        const char* name;
        std::function<void(ChatStore&)> fill;
        std::string lines;
        // The position expected for the next history line. It can fall below zero, as the cases
        // show.
        int front;
    };
    // The expected positions follow one rule: a history line adds one and a dropped line takes one
    // away. After 40 live lines, ten drops give -10; the history line then goes in as the oldest
    // and is itself dropped, so the position ends at -10 again. After 30 history lines and a live
    // one it is 30 - 1 = 29.
    const Case cases[] = {
        {"31 live lines", [](ChatStore& s) { s.live("l", 1, 31); }, range("l", 2, 31), -1},
        {"5 history then 3 live", [](ChatStore& s) { s.history("h", 1, 5); s.live("l", 1, 3); },
         "h1 h2 h3 h4 h5 l1 l2 l3", 5},
        {"history goes in front of live lines", [](ChatStore& s) { s.live("l", 1, 2); s.history("h", 1, 2); },
         "h1 h2 l1 l2", 2},
        {"30 live then a history line", [](ChatStore& s) { s.live("l", 1, 30); s.history("h", 1, 1); },
         range("l", 1, 30), 0},
        {"40 live then a history line", [](ChatStore& s) { s.live("l", 1, 40); s.history("h", 1, 1); },
         range("l", 11, 40), -10},
        {"30 history then a live line", [](ChatStore& s) { s.history("h", 1, 30); s.live("l", 1, 1); },
         range("h", 2, 30) + " l1", 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new store, so the pointer must be fetched again. The purge comes
        // before the clear because the lines it frees still write their texts into the set.
        ChatDataManager::purgeSingleton();
        store = ChatDataManager::getSingleton();
        freed.clear();
        c.fill(*this);
        EXPECT_EQ(listed(store->getAllData()), c.lines);
        EXPECT_EQ(store->getAllInsertIndex(), c.front);
        // Adding to the all list leaves the family position alone.
        EXPECT_EQ(store->getFamilyInsertIndex(), 0);
        for (unsigned int i = 0; i < store->getAllData()->m_array.count(); ++i)
            EXPECT_TRUE(store->getAllData()->m_array.objectAtIndex(i)->m_isStored);
    }
    // The line pushed out of the last case is freed.
    EXPECT_EQ(freed, std::set<std::string>{"h1"});
}

TEST_F(ChatStore, TheFamilyListHasAFrontPositionOfItsOwn)
{
    for (int i = 1; i <= 32; ++i)
        add([this](TQChatItemData* l) { store->addFamilyData(l, false); }, "f" + std::to_string(i));
    // The list is full and two lines have been dropped, so this line is older than all those kept.
    // It is dropped at once, and the position stays at -2.
    add([this](TQChatItemData* l) { store->addFamilyData(l, true); }, "history");
    EXPECT_EQ(listed(store->getFamilyData()), range("f", 3, 32));
    EXPECT_EQ(store->getFamilyInsertIndex(), -2);
    EXPECT_EQ(store->getAllInsertIndex(), 0);
    EXPECT_EQ(freed, (std::set<std::string>{"f1", "f2", "history"}));
}

TEST_F(ChatStore, AFullPrivateListDropsItsOldestFirstAndTakesHistoryLikeLiveLines)
{
    for (int i = 1; i <= 31; ++i)
        add([this](TQChatItemData* l) { store->addPrivateData(l); }, "p" + std::to_string(i));
    EXPECT_EQ(listed(store->getPrivateData()), range("p", 2, 31));
    EXPECT_EQ(freed, std::set<std::string>{"p1"});
    // Null lines are ignored by all three lists. The one passed as history must not move the front
    // position either.
    store->addPrivateData(nullptr);
    store->addAllData(nullptr, true);
    store->addFamilyData(nullptr, false);
    EXPECT_EQ(store->getPrivateData()->m_array.count(), 30u);
    EXPECT_EQ(store->getAllInsertIndex(), 0);
}

TEST_F(ChatStore, ALineIsFreedWhenTheLastListLetsItGo)
{
    // One line in two lists, each with a hold of its own on it.
    add([this](TQChatItemData* l) {
        store->addAllData(l, false);
        store->addFamilyData(l, false);
    }, "shared");
    // Thirty more lines push the shared one out of the all list, yet nothing is freed because the
    // family list still holds it.
    live("l", 1, 30);
    EXPECT_TRUE(freed.empty());
    EXPECT_EQ(listed(store->getFamilyData()), "shared");
    ChatDataManager::purgeSingleton();
    EXPECT_EQ(freed.count("shared"), 1u);
    // The 30 live lines and the shared one, all freed by the purge.
    EXPECT_EQ(freed.size(), 31u);
}

TEST_F(ChatStore, AFreshStoreHasItsDefaultsAndNoClosedChannel)
{
    EXPECT_EQ(store->m_fontColor.toStdString(), "*12");
    EXPECT_EQ(store->getChatPlace().toStdString(), "");
    EXPECT_EQ(store->getCurrentType(), 0);
    // The counter is an int because an unsigned char could not pass 255, and the loop would not
    // end.
    for (int channel = 0; channel <= 255; ++channel)
        EXPECT_FALSE(store->isClosedChannel(static_cast<unsigned char>(channel))) << channel;
    store->setChatPlace(TQString("the tower"));
    store->setCurrentType(2);
    EXPECT_EQ(store->getChatPlace().toStdString(), "the tower");
    // Fetched again to show that the value lives in the one shared store.
    EXPECT_EQ(ChatDataManager::getSingleton()->getCurrentType(), 2);
    // Setting the place and the page adds no lines.
    for (const ChatDataArray* list : {store->getAllData(), store->getFamilyData(), store->getPrivateData()})
        EXPECT_EQ(list->m_array.count(), 0u);
}

} // namespace
