// The battle records read from an independent encoder's bytes, cut short anywhere, and with forged counts.
#include "BattleMessageFixture.h"
#include "BattleWire.h"
#include "MsgFht.h"
#include "PoolDrainingTest.h"
#include "TQDataTransStream.h"
#include "__MSG_ACT__.h"
#include "__MSG_BATTLE__.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts the allocations made while a test asks for it, so a reader can be shown to allocate nothing.
namespace {
// Both atomics are initialised at compile time, so operator new can already read them while other
// static objects are being built.
std::atomic<bool> g_countAllocations{false};
std::atomic<unsigned long> g_allocations{0};
} // namespace

// This replaces the global operator for the whole test program, and the default array form
// forwards to it, so array allocations are counted too.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (g_countAllocations)
        ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The nothrow form too (the standard library's temporary buffers take it and give it back through the plain
// delete), so that every allocation the deletes below free came from malloc.
__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_countAllocations)
        ++g_allocations;
    // Unlike the form above, this one reports failure by returning null and must not throw.
    return std::malloc(size ? size : 1);
}
// Kept out of line, so the compiler never pairs a malloc it sees inlined with a delete.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {
using Bytes = std::vector<unsigned char>;

// Counts from construction to the end of the scope. The counter is global and reset here, so two
// of these must not overlap.
class AllocationCount {
public:
    AllocationCount()
    {
        // Reset before counting is switched on, so no allocation is lost between the two steps.
        g_allocations = 0;
        g_countAllocations = true;
    }
    ~AllocationCount() { g_countAllocations = false; }
    unsigned long made() const { return g_allocations; }
};

class BattleRecords : public PoolDrainingTest {};

// The size must not exceed the length of the contents, or the end iterator would lie past the
// buffer; the loops below stay under it.
Bytes cut(const Bytes& contents, std::size_t size) { return Bytes(contents.begin(), contents.begin() + size); }

std::vector<MsgFht*> fightersOf(const Bytes& contents)
{
    std::vector<MsgFht*> fighters;
    MsgFht::readMessage(*battleStream(contents), fighters);
    return fighters;
}

std::vector<__MSG_ACT__> actsOf(const Bytes& contents)
{
    std::vector<__MSG_ACT__> acts;
    __MSG_ACT__::readMessage(*battleStream(contents), acts);
    return acts;
}
} // namespace

TEST_F(BattleRecords, BeginRecordReadsEveryFieldAtItsWidth)
{
    TQDataTransStream* stream = battleStream(referenceBattleBytes("begin"));
    // Starts at 1 so that the 0 checked below can only come from the stream. The status stands
    // before the record and must be taken first, because the record's constructor reads on from
    // the current position.
    unsigned short status = 1;
    *stream >> status;
    const __MSG_BATTLE__ begin(*stream);
    EXPECT_FALSE(stream->readFailed());
    // Nothing left over and no failure together show that the widths of the fields add up to the
    // whole message.
    EXPECT_EQ(stream->getRemainSize(), 0u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(begin.mode, 23);
    EXPECT_EQ(begin.reserved1, 0xFFFFFFFFu);
    // Four different bytes, so a wrong byte order would show.
    EXPECT_EQ(begin.reserved2, 0x01020304u);
    EXPECT_STREQ(begin.leftName.getData(), "Ann \"the\" \xE5\xB7\xA6");
    EXPECT_STREQ(begin.rightName.getData(), "");
    EXPECT_EQ(begin.leftGuardLevel, 1u);
    EXPECT_EQ(begin.rightGuardLevel, 2u);
    EXPECT_EQ(begin.leftSex, 3u);
    EXPECT_EQ(begin.rightSex, 4u);
    EXPECT_EQ(begin.leftCombat, 4000000000u);
    EXPECT_EQ(begin.rightCombat, 0x7FFFFFFFu);
}

TEST_F(BattleRecords, AbsentNamesReadAsEmptyAndTheRecordFails)
{
    TQDataTransStream* stream = battleStream(referenceBattleBytes("begin-absent-names"));
    unsigned short status = 1;
    *stream >> status;
    const __MSG_BATTLE__ begin(*stream);
    EXPECT_EQ(begin.mode, 1);
    EXPECT_EQ(begin.reserved2, 6u);
    // EXPECT_STREQ tells a null pointer from "", so an absent name must still give a readable
    // empty string.
    EXPECT_STREQ(begin.leftName.getData(), "");
    EXPECT_STREQ(begin.rightName.getData(), "");
    EXPECT_EQ(begin.rightCombat, 0u);
    EXPECT_TRUE(stream->readFailed()) << "a begin record without its names is not whole";
}

TEST_F(BattleRecords, FighterRecordsReadEveryFieldAndTheirRedLevels)
{
    const std::vector<MsgFht*> fighters = fightersOf(referenceBattleBytes("fighters"));
    // An ASSERT, because the lines below index the vector.
    ASSERT_EQ(fighters.size(), 2u);
    const MsgFht& first = *fighters[0];
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(first.templateId, 1001u);
    EXPECT_EQ(first.reserved1, 0xAABBCCDDu);
    EXPECT_EQ(first.life, 1200u);
    EXPECT_EQ(first.maxLife, 4000000000u);
    EXPECT_EQ(first.reserved2, 7u);
    EXPECT_EQ(first.level, 255);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(first.slot, 4);
    EXPECT_STREQ(first.name.getData(), "Wolf \xE7\x8B\xBC");
    EXPECT_EQ(std::vector<unsigned int>(first.tips, first.tips + 4), (std::vector<unsigned int>{11, 12, 13, 14}));
    EXPECT_EQ(first.stars, 5u);
    EXPECT_EQ(first.grade, 3u);
    EXPECT_EQ(first.extraValues, (std::vector<int>{-1, 2147483647}));
    // The red levels stand behind both records, in the order of the fighters: 3 goes to the first
    // and -2 to the second.
    EXPECT_EQ(first.redLevel, 3);
    const MsgFht& second = *fighters[1];
    EXPECT_EQ(second.kind, 1);
    EXPECT_EQ(second.templateId, 2001u);
    EXPECT_STREQ(second.name.getData(), "");
    // One more than 16 bits can hold; a tip read too narrow would come out as 0.
    EXPECT_EQ(second.tips[3], 65536u);
    EXPECT_TRUE(second.extraValues.empty());
    EXPECT_EQ(second.redLevel, -2);
}

TEST_F(BattleRecords, ActRecordsReadEveryFieldAndDropOnlyZeroLifeChanges)
{
    const std::vector<__MSG_ACT__> acts = actsOf(referenceBattleBytes("acts"));
    ASSERT_EQ(acts.size(), 2u);
    const __MSG_ACT__& first = acts[0];
    EXPECT_EQ(first.session, 2);
    EXPECT_EQ(first.bout, 1);
    EXPECT_EQ(first.attackCode, 71);
    EXPECT_EQ(first.type, 7);
    EXPECT_EQ(first.side, 0);
    EXPECT_EQ(first.slot, 3);
    ASSERT_EQ(first.skills.size(), 2u);
    EXPECT_EQ(first.skills[0].skillId, 3001);
    EXPECT_EQ(first.skills[0].value, 9);
    EXPECT_EQ(first.skills[1].skillId, 3002);
    EXPECT_EQ(first.skills[1].value, -1);
    ASSERT_EQ(first.statuses.size(), 1u);
    EXPECT_EQ(first.statuses[0].statusId, -5);
    // The wire holds three values here, -120, 0 and 45, so the list ends up shorter than its
    // count.
    EXPECT_EQ(first.lifeChanges, (std::vector<int>{-120, 45})) << "the 0 between them is read and dropped";
    EXPECT_EQ(first.hitResult, 2);
    EXPECT_EQ(first.sequence, 0) << "the sequence number is not on the wire";
    const __MSG_ACT__& second = acts[1];
    EXPECT_EQ(second.session, -1);
    // 65537 would shrink to 1 in 16 bits. The 255 and 65535 below are the largest values of their
    // widths and would turn negative if read as signed.
    EXPECT_EQ(second.bout, 65537);
    EXPECT_EQ(second.attackCode, 255);
    EXPECT_EQ(second.type, 65535);
    EXPECT_EQ(second.side, 1);
    EXPECT_TRUE(second.skills.empty() && second.statuses.empty() && second.lifeChanges.empty());
    EXPECT_EQ(second.hitResult, 1);
}

TEST_F(BattleRecords, EveryCutOfAFighterMessageDropsTheFightersItReaches)
{
    const Bytes whole = referenceBattleBytes("fighters");
    // The second red level is the last four bytes; the first red level the four before them.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<MsgFht*> fighters = fightersOf(cut(whole, size));
        // With one to four bytes gone, the first red level is still whole and its fighter stays.
        // With a fifth byte gone neither level is whole, and both fighters are dropped although
        // their records are complete.
        if (size >= whole.size() - 4) {
            ASSERT_EQ(fighters.size(), 1u) << "only the fighter whose red level is cut off is dropped";
            EXPECT_EQ(fighters[0]->templateId, 1001u);
        } else {
            EXPECT_TRUE(fighters.empty());
        }
    }
}

TEST_F(BattleRecords, EveryCutOfOneFighterRecordFailsCleanly)
{
    // A single record as msg reads it: no fighter count in front and no red level behind. It ends
    // with an extra value count of 2 and the values 7 and -8, so the last cuts fall inside that
    // list.
    const Bytes record = battleContents("6002 u8 1 u32 2001 u32 0 u32 30 u32 40 u32 0 u8 9 u16 1 u16 2 str \"Imp\" "
                                        "u32 1 u32 2 u32 3 u32 4 u32 5 u32 6 i32 2 i32 7 i32 -8");
    // The whole record has to be read first, or the null results below could have another cause
    // than the cut.
    ASSERT_NE(MsgFht::msg(*battleStream(record)), nullptr);
    // Starts at 2 to keep the command, which fills the first two bytes.
    for (std::size_t size = 2; size < record.size(); ++size) {
        SCOPED_TRACE(size);
        TQDataTransStream* stream = battleStream(cut(record, size));
        EXPECT_EQ(MsgFht::msg(*stream), nullptr);
        EXPECT_TRUE(stream->readFailed());
    }
}

TEST_F(BattleRecords, EveryCutOfAnActMessageKeepsTheWholeActsBeforeIt)
{
    const Bytes whole = referenceBattleBytes("acts");
    // The offset where the second act begins: 2 for the command and 4 for the count, then the
    // first act. That is 15 bytes of fixed fields, 20 for the skill count and two skills, 12 for
    // the status count and one status, 16 for the life change count and three values, and 2 for
    // the hit result: 6 + 65 = 71.
    const std::size_t secondAct = 2 + 4 + (4 + 4 + 1 + 2 + 2 + 2 + 4 + 16 + 4 + 8 + 4 + 12 + 2);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<__MSG_ACT__> acts = actsOf(cut(whole, size));
        // A cut at 71 or later leaves the first act whole. The second is never whole, since at
        // least its last byte is missing.
        ASSERT_EQ(acts.size(), size >= secondAct ? 1u : 0u);
        if (!acts.empty()) {
            EXPECT_EQ(acts[0].lifeChanges, (std::vector<int>{-120, 45}));
        }
    }
}

TEST_F(BattleRecords, ForgedCountsReadNothingAndAllocateNothing)
{
    // Each count is 0x7fffffff with a few bytes after it, enough for the record around an inner list to
    // be tried.
    const std::string act = "6004 i32 1 i32 1 i32 1 u8 0 u16 7 u16 0 u16 0 ";
    // Like the act text above, this stops just before an inner count, so the text a row adds
    // supplies that count. The act rows put "i32 0" in front to pass over the lists that come
    // earlier.
    const std::string fighter = "6002 i32 1 u8 0 u32 1 u32 0 u32 1 u32 1 u32 0 u8 1 u16 0 u16 0 str \"\" "
                                "u32 0 u32 0 u32 0 u32 0 u32 0 u32 0 ";
    const std::string forged = "i32 0x7fffffff ";
    const std::string sixBytes = "u16 1 u32 2";
    // Room for one whole skill or status, or for three life changes, so a reader that took
    // elements until the bytes ran out would return or allocate something.
    const std::string twelveBytes = "u32 1 u32 2 u32 3";
    const struct {
        const char* name;
        std::string line;
        unsigned long allocations;
        // Whether the count failed the stream: a list inside a record that cannot be whole; a message's
        // count of acts only limits how many are tried.
        bool failed;
    } cases[] = {
        {"fighters", "6002 " + forged + sixBytes, 0, true},
        {"acts", "6004 " + forged + sixBytes, 0, false},
        {"skills of an act", act + forged + twelveBytes, 0, true},
        {"statuses of an act", act + "i32 0 " + forged + twelveBytes, 0, true},
        {"life changes of an act", act + "i32 0 i32 0 " + forged + twelveBytes, 0, true},
        {"extra values of a fighter (the record itself, freed again)", fighter + forged + sixBytes, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQDataTransStream* stream = battleStream(battleContents(c.line));
        std::vector<MsgFht*> fighters;
        std::vector<__MSG_ACT__> acts;
        // Declared after the stream and the vectors, so that building them is not counted; it ends
        // with the loop turn, before the next row's text is encoded.
        AllocationCount count;
        if (stream->getCommand() == 6002)
            MsgFht::readMessage(*stream, fighters);
        else
            __MSG_ACT__::readMessage(*stream, acts);
        // Read before the other checks, so nothing they might allocate is in the number.
        EXPECT_EQ(count.made(), c.allocations);
        EXPECT_EQ(stream->readFailed(), c.failed);
        EXPECT_TRUE(fighters.empty());
        EXPECT_TRUE(acts.empty());
    }
}

TEST(BattleWire, CountsBelowOneReadNoElements)
{
    // The smallest int is written as a subtraction because 2147483648 without its sign does not
    // fit an int.
    for (int count : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        TQDataTransStream message(6004);
        // The zeros leave bytes behind the count, so a result of 0 comes from the count and not
        // from a message that has run out.
        message << count << 0 << 0 << 0;
        EXPECT_EQ(BattleWire::readListCount(message, 4), 0u);
        EXPECT_FALSE(message.readFailed());
        EXPECT_EQ(BattleWire::readRecordCount(message, 4), 0u);
    }
}
