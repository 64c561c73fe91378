// Global's start and shut-down of the game services: the design tables, the battle processor, the word
// filter, the effect factory, the update processor and the server connection.
#include "Global.h"

#include "BattleMessageProcessor.h"
#include "DataFileFixture.h"
#include "Director.h"
#include "EffectFactory.h"
#include "EngineLog.h"
#include "FilterWord.h"
#include "HeadlessDirector.h"
#include "LoopbackPeer.h"
#include "PoolDrainingTest.h"
#include "StaticTable.h"
#include "TQDataTransThread.h"
#include "TableSetFixture.h"
#include "TempResourceRoots.h"
#include "UpdateProcessor.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The UTF-8 byte-order mark. It goes in front of the first word of the list, so the look-ups of
// "badword" would fail if the mark were kept as part of that word.
const std::string kBom = "\xEF\xBB\xBF";

// The services are singletons of the whole process, so what one test starts would still be there
// for the next. Ending every test with a shut-down lets each of them begin without loaded tables.
class GlobalServicesTest : public PoolDrainingTest {
protected:
    void SetUp() override { EngineLog::setEcho(false); }
    void TearDown() override
    {
        // The services go before the base class tears down. The temporary folders are still there
        // at this point, because members of a fixture are destroyed after TearDown().
        Global::finalization();
        PoolDrainingTest::TearDown();
    }

    void writeWordList() { writeInstalledDataFile(roots, "sensitive_word", kBom + "badword\n"); }
    // The number of records the store holds of the table, or -1 when it is absent.
    static int recordsOf(unsigned int table)
    {
        // This goes through getSingleton(), while the checks for a deleted service read _singleton
        // directly, so that the check itself cannot bring the object back.
        StaticTable::RecordArray* records = StaticTable::getSingleton()->getArrTable(table);
        return records ? static_cast<int>(records->count()) : -1;
    }

    TempResourceRoots roots;
};

TEST_F(GlobalServicesTest, StartingTwiceLoadsTheTablesOnceAndAnswersTheWordList)
{
    writeTableSet(roots);
    writeWordList();
    EXPECT_TRUE(Global::initialization());
    // The address is kept to show later that a second start leaves the same object in place.
    BattleMessageProcessor* battle = BattleMessageProcessor::_singleton;
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(recordsOf(1), 2);
    EXPECT_TRUE(FilterWord::getSingleton()->HasFilterWord("a badword here"));

    // A table rewritten in between is not read again; the same processor stays.
    writeTableFile(roots, 1, tableRow(1, 1) + tableRow(1, 2) + tableRow(1, 3));
    EXPECT_TRUE(Global::initialization());
    // The file now has three rows, so a second read would give 3 here.
    EXPECT_EQ(recordsOf(1), 2);
    EXPECT_EQ(BattleMessageProcessor::_singleton, battle);
}

TEST_F(GlobalServicesTest, AWordListThatCannotBeReadAnswersFalseWithTheOtherServicesUp)
{
    writeTableSet(roots);
    // No word list was written, and that alone turns the answer to false.
    EXPECT_FALSE(Global::initialization());
    // The failure does not undo or cut short the rest: the table has its two rows, and even the
    // filter object exists without its words.
    EXPECT_EQ(recordsOf(1), 2);
    EXPECT_NE(BattleMessageProcessor::_singleton, nullptr);
    EXPECT_NE(FilterWord::_singleton, nullptr);
}

TEST_F(GlobalServicesTest, ShutDownDeletesEachServiceOnceAndAStartMakesThemAgain)
{
    writeTableSet(roots);
    writeWordList();
    Global::initialization();
    // These two are asked for by hand so that they surely exist. Otherwise their null checks after
    // the shut-down would prove nothing.
    EffectFactory::getSingleton();
    UpdateProcessor::getSingleton();
    TQDataTransThread* connection = Global::getMainTrans();

    Global::finalization();
    EXPECT_EQ(StaticTable::_singleton, nullptr);
    EXPECT_EQ(BattleMessageProcessor::_singleton, nullptr);
    EXPECT_EQ(EffectFactory::_singleton, nullptr);
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
    EXPECT_EQ(FilterWord::_singleton, nullptr);
    // The connection is the exception among the services: shut-down leaves the object at its
    // address, so a pointer held by a caller stays usable.
    EXPECT_EQ(Global::getMainTrans(), connection);
    EXPECT_FALSE(connection->isRunning());

    // Nothing is left to delete (the sanitizer build sees a second delete).
    Global::finalization();
    EXPECT_EQ(StaticTable::_singleton, nullptr);

    EXPECT_TRUE(Global::initialization());
    // The two rows come from a new read, since the store that held them before is gone.
    EXPECT_EQ(recordsOf(1), 2);
    EXPECT_NE(BattleMessageProcessor::_singleton, nullptr);
    EXPECT_TRUE(FilterWord::getSingleton()->HasFilterWord("badword"));
}

TEST_F(GlobalServicesTest, ShutDownStopsAndJoinsARunningConnection)
{
    LoopbackPeer peer(QEL_SOURCE_DIR);
    // Port 0 means there is no peer to connect to, so the test stops here instead of failing later
    // in a confusing way.
    ASSERT_NE(peer.port(), 0) << "the loopback peer did not start";
    TQDataTransThread* connection = Global::getMainTrans();
    ASSERT_TRUE(connection->connect("127.0.0.1", peer.port()));
    // Waiting for this line makes sure that the peer holds the connection before the shut-down
    // begins. The later "eof" can then come only from a connection that was really open.
    ASSERT_EQ(peer.nextLine(), "accepted");
    ASSERT_TRUE(connection->isRunning());

    Global::finalization();
    // There is no wait before this check: the thread must have stopped by the time finalization()
    // returns.
    EXPECT_FALSE(connection->isRunning());
    EXPECT_EQ(peer.nextLine(), "eof");
    EXPECT_EQ(Global::getMainTrans(), connection);
}

TEST_F(GlobalServicesTest, ExitShutsDownAndEndsTheDirectorWithoutTheJavaSide)
{
    HeadlessDirector headless;
    // A scene has to be running first, so that the exit ends a director that is at work.
    headless.runScene();
    writeTableSet(roots);
    Global::initialization();

    Global::exitGame();
    EXPECT_TRUE(headless.director()->hasEnded());
    EXPECT_EQ(StaticTable::_singleton, nullptr);
    EXPECT_EQ(FilterWord::_singleton, nullptr);
}
} // namespace
