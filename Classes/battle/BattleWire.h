// The counts that battle records carry, read so that no count from the wire sizes anything by itself.
#pragma once

#include "TQDataTransStream.h"

#include <cstddef>
#include <vector>

// Every count is checked against the bytes left in the body at the smallest size one element can have,
// so a forged count neither allocates nor runs a loop past what the body holds.
class BattleWire {
public:
    // The smallest size of each element on the wire (empty texts and lists).
    static constexpr std::size_t kBeginSize = 37;
    static constexpr std::size_t kFighterSize = 56;
    static constexpr std::size_t kExtraValueSize = 4;
    static constexpr std::size_t kActSize = 29;
    static constexpr std::size_t kSkillSize = 8;
    static constexpr std::size_t kStatusSize = 8;
    static constexpr std::size_t kLifeChangeSize = 4;

    // The count of a message's records (a 32-bit int): a count below 1 gives 0, and a count larger than
    // the bytes left could hold gives as many as they could, so the whole records before a cut are read.
    static unsigned int readRecordCount(TQDataTransStream& stream, std::size_t smallestRecord);
    // The count of a list inside a record (a 32-bit int): a count below 1 gives 0. A count larger than
    // the bytes left could hold means the record cannot be whole: the stream is marked failed and 0 comes
    // back.
    static unsigned int readListCount(TQDataTransStream& stream, std::size_t elementSize);

    // Reads `count` elements with `readOne(element)`, which answers whether to keep the element, and
    // appends the kept ones. The elements gather in a small buffer first, so a short list costs one
    // allocation and none is sized by the count.
    template <class T, class ReadOne>
    static void readList(TQDataTransStream& stream, unsigned int count, std::vector<T>& list, ReadOne readOne)
    {
        constexpr unsigned int kChunk = 16;
        T chunk[kChunk] = {};
        unsigned int held = 0;
        for (unsigned int i = 0; i < count && !stream.readFailed(); ++i) {
            if (readOne(chunk[held]) && !stream.readFailed() && ++held == kChunk) {
                list.insert(list.end(), chunk, chunk + held);
                held = 0;
            }
        }
        list.insert(list.end(), chunk, chunk + held);
    }
};
