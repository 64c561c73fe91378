// The published copy of the player's record, read from other threads while the main thread publishes.
#include "Global.h"
#include "HeadlessDirector.h"
#include "TempResourceRoots.h"
#include "TQPath.h"
#include "UserInfoSnapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
// A record whose every field follows from one number, so a torn copy shows.
_userInfo_ recordOf(int n)
{
    _userInfo_ record;
    record.idAccount = n;
    // The length changes with the number too: 42 gives "player42" and 42 times x, 64 gives
    // "player64" alone. A mix of two records then shows in the size as well as in the text.
    record.userName = "player" + std::to_string(n) + std::string(static_cast<size_t>(n % 64), 'x');
    record.serverId = n + 1;
    record.serverName = "server" + std::to_string(n);
    record.family = std::string(static_cast<size_t>(n % 100), 'f');
    record.family_pos = -n;
    return record;
}

// Rebuilds the record from its account id and compares the other fields with it. A copy with id 5
// and server id 7 fails, because recordOf(5) has server id 6.
bool consistent(const _userInfo_& record)
{
    // Id 0 stands for the empty record seen before the first publish. It needs its own case
    // because recordOf(0) is not empty: it has the name "player0" and server id 1.
    if (record.idAccount == 0)
        return record.userName.empty() && record.serverId == 0 && record.family_pos == 0;
    _userInfo_ expected = recordOf(record.idAccount);
    return record.userName == expected.userName && record.serverId == expected.serverId
        && record.serverName == expected.serverName && record.family == expected.family
        && record.family_pos == expected.family_pos;
}
} // namespace

// Like other tests here that expect id 0 at first, this one needs a process state in which nothing
// has been published yet.
TEST(UserInfoSnapshotTest, ReadersSeeTheEmptyRecordUntilTheFirstPublish)
{
    _userInfo_ record = UserInfoSnapshot::read();
    EXPECT_EQ(record.idAccount, 0);
    EXPECT_EQ(record.userName, "");
    Global::publishUserInfo(); // no singleton yet: nothing to publish
    EXPECT_EQ(UserInfoSnapshot::read().userName, "");
}

TEST(UserInfoSnapshotTest, OnlyTheSingletonsRecordIsPublished)
{
    // A Global built directly is not the singleton, so its record must not turn up in the
    // snapshot.
    Global scriptMade;
    scriptMade.m_userInfo.userName = "someone else";
    Global::getSingleton()->m_userInfo = recordOf(42);
    EXPECT_EQ(UserInfoSnapshot::read().idAccount, 0) << "published only when asked";
    Global::publishUserInfo();
    EXPECT_EQ(UserInfoSnapshot::read().userName, recordOf(42).userName);
    EXPECT_EQ(UserInfoSnapshot::read().serverId, 43);
}

TEST(UserInfoSnapshotTest, ReadersOnOtherThreadsNeverSeeAHalfWrittenRecord)
{
    Global* global = Global::getSingleton();
    // The readers only count, and the main thread checks the counters after joining them. They are
    // atomic because several threads change them.
    std::atomic<bool> done {false};
    std::atomic<int> torn {0};
    std::atomic<int> reads {0};
    std::vector<std::thread> readers;
    // The threads capture the locals by reference, so they must be joined before this function
    // returns.
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!done.load()) {
                if (!consistent(UserInfoSnapshot::read()))
                    ++torn;
                ++reads;
            }
        });
    // On a loaded machine the readers may not have run yet: the writes start once each has read once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps the wait from hanging: after ten seconds the writes start in any case.
    while (reads.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    for (int n = 1; n <= 20000; ++n) {
        global->m_userInfo = recordOf(n);
        Global::publishUserInfo();
    }
    // Set only after the last publish, so the readers keep reading during the whole run of writes.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(UserInfoSnapshot::read().idAccount, 20000);
}

TEST(UserInfoSnapshotTest, TheRecordIsPublishedAfterEveryFrame)
{
    HeadlessDirector director;
    director.runScene();
    Global::getSingleton()->m_userInfo = recordOf(7);
    // Assigning the record publishes nothing; the step below does it without a call to
    // publishUserInfo.
    EXPECT_EQ(UserInfoSnapshot::read().idAccount, 0);
    director.step();
    EXPECT_EQ(UserInfoSnapshot::read().userName, recordOf(7).userName);
}

TEST(UserInfoSnapshotTest, TheStoreDirectoryIsPublishedWithTheRecordOnceThePathServiceExists)
{
    Global::getSingleton()->m_userInfo = recordOf(3);
    Global::publishUserInfo();
    EXPECT_EQ(UserInfoSnapshot::facts().storePath, "") << "publishing makes no path service";
    EXPECT_EQ(TQPath::_singleton, nullptr);

    TempResourceRoots roots;
    // Made after the temporary roots, so that its store directory is theirs. The snapshot takes
    // the directory over at the next publish.
    TQPath::getSingleton();
    Global::publishUserInfo();
    const UserInfoSnapshot::Facts facts = UserInfoSnapshot::facts();
    EXPECT_EQ(facts.storePath, roots.storeDir());
    EXPECT_EQ(facts.record.idAccount, 3);
    EXPECT_EQ(facts.channel, "");
    // The channel is published by its own call and shows without another publishUserInfo.
    UserInfoSnapshot::publishChannel("shop");
    EXPECT_EQ(UserInfoSnapshot::facts().channel, "shop");
}
