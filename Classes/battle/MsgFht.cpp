// Reading the fighter records of a 6002 message.
#include "MsgFht.h"

#include "BattleWire.h"
#include "TQDataTransStream.h"

// Reads fighters in two passes over one stream. The first builds each record and holds it in a
// local list; the second pairs the red levels with the records by order and hands each completed
// fighter to the caller.
MsgFht* MsgFht::msg(TQDataTransStream& stream)
{
    MsgFht* fighter = new MsgFht();
    stream >> fighter->kind >> fighter->templateId >> fighter->reserved1 >> fighter->life >> fighter->maxLife >>
        fighter->reserved2 >> fighter->level >> fighter->side >> fighter->slot >> fighter->name;
    for (unsigned int& tip : fighter->tips)
        stream >> tip;
    stream >> fighter->stars >> fighter->grade;
    // With 12 bytes left, a count of 5 exceeds 12 / 4 = 3, so the stream fails and the record is
    // dropped below.
    const unsigned int extras = BattleWire::readListCount(stream, BattleWire::kExtraValueSize);
    BattleWire::readList(stream, extras, fighter->extraValues, [&stream](int& value) {
        value = stream.readInt();
        return true;
    });
    if (stream.readFailed()) {
        fighter->release();
        return nullptr;
    }
    fighter->autorelease();
    return fighter;
}

void MsgFht::readMessage(TQDataTransStream& stream, std::vector<MsgFht*>& fighters)
{
    // The red levels follow all records, so they can be reached only when every record was read.
    const unsigned int count = BattleWire::readListCount(stream, BattleWire::kFighterSize);
    std::vector<MsgFht*> read;
    for (unsigned int i = 0; i < count; ++i) {
        MsgFht* fighter = msg(stream);
        if (!fighter)
            return;
        read.push_back(fighter);
    }
    for (MsgFht* fighter : read) {
        const int redLevel = stream.readInt();
        if (stream.readFailed())
            return;
        fighter->redLevel = redLevel;
        // The list takes no reference of its own, so a fighter kept past the autorelease pool
        // needs a retain.
        fighters.push_back(fighter);
    }
}
