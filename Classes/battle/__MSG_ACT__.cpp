// Reading the act records of a 6004 message.
#include "__MSG_ACT__.h"

#include "BattleWire.h"
#include "TQDataTransStream.h"

namespace {
// A skill and a status are both an id and an unused value.
template <class Pair>
void readPairs(TQDataTransStream& stream, std::size_t pairSize, std::vector<Pair>& list, int Pair::*id)
{
    // A count the body cannot hold comes back as 0 with the stream failed, so no pair is read.
    const unsigned int count = BattleWire::readListCount(stream, pairSize);
    BattleWire::readList(stream, count, list, [&stream, id](Pair& pair) {
        pair.*id = stream.readInt();
        // Read even though unused, to keep the stream in step for the next pair.
        pair.value = stream.readInt();
        return true;
    });
}
} // namespace

// Reads the fields in wire order and cannot report failure itself; the caller has to check the
// stream before using the act.
__MSG_ACT__::__MSG_ACT__(TQDataTransStream& stream)
{
    session = stream.readInt();
    bout = stream.readInt();
    stream >> attackCode >> type >> side >> slot;
    readPairs(stream, BattleWire::kSkillSize, skills, &__MSG_SKILL__::skillId);
    readPairs(stream, BattleWire::kStatusSize, statuses, &__MSG_STATUS__::statusId);
    const unsigned int changes = BattleWire::readListCount(stream, BattleWire::kLifeChangeSize);
    BattleWire::readList(stream, changes, lifeChanges, [&stream](int& change) {
        change = stream.readInt();
        // Zero changes are consumed but not kept: 5, 0, -3 is stored as 5, -3.
        return change != 0;
    });
    stream >> hitResult;
}

void __MSG_ACT__::readMessage(TQDataTransStream& stream, std::vector<__MSG_ACT__>& acts)
{
    // A count of 100 with 290 bytes left is cut to 290 / 29 = 10.
    const unsigned int count = BattleWire::readRecordCount(stream, BattleWire::kActSize);
    for (unsigned int i = 0; i < count; ++i) {
        __MSG_ACT__ act(stream);
        if (stream.readFailed())
            return;
        acts.push_back(std::move(act));
    }
}
