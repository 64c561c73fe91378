// Fuzzes the battle record readers with a message's command and body, read as each battle message in turn.
#include "AutoreleasePool.h"
#include "MsgFht.h"
#include "TQDataTransStream.h"
#include "__MSG_ACT__.h"
#include "__MSG_BATTLE__.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
TQDataTransStream* streamOf(const uint8_t* data, size_t size)
{
    auto* stream = new TQDataTransStream();
    stream->write(data, static_cast<unsigned short>(size));
    stream->readCommand();
    stream->autorelease();
    return stream;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFF)
        return 0;
    TQDataTransStream* begin = streamOf(data, size);
    unsigned short status = 0;
    *begin >> status;
    const __MSG_BATTLE__ battle(*begin);

    std::vector<MsgFht*> fighters;
    MsgFht::readMessage(*streamOf(data, size), fighters);

    std::vector<__MSG_ACT__> acts;
    __MSG_ACT__::readMessage(*streamOf(data, size), acts);
    for (const __MSG_ACT__& act : acts) {
        // A life change of 0 is never kept.
        if (std::find(act.lifeChanges.begin(), act.lifeChanges.end(), 0) != act.lifeChanges.end())
            __builtin_trap();
    }
    AutoreleasePool::shared().drain();
    return 0;
}
