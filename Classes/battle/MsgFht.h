// One fighter of one side, as a 6002 message sends it: what the scene needs to show and play the fighter.
#pragma once

#include "EngineObject.h"
#include "TQString.h"

#include <vector>

class TQDataTransStream;

class MsgFht : public EngineObject {
public:
    // A new autoreleased record read from the stream in wire order (the red level comes later, after
    // all records of the message); null when the record could not be read whole, which leaves the stream
    // marked failed.
    static MsgFht* msg(TQDataTransStream& stream);
    // Reads the body of a 6002 message: the count, the records, then one red level per record. Appends
    // the autoreleased records whose red level was read; a count the body cannot hold reads nothing, and
    // reading stops at the first record or red level that fails.
    static void readMessage(TQDataTransStream& stream, std::vector<MsgFht*>& fighters);

    unsigned char kind = 0;  // 0 pet (pets_template), 1 monster (monster_template)
    unsigned int templateId = 0;
    unsigned int reserved1 = 0;
    unsigned int life = 0;
    unsigned int maxLife = 0;
    unsigned int reserved2 = 0;
    unsigned char level = 0;
    unsigned short side = 0;  // 0 left, 1 right
    unsigned short slot = 0;  // the place in its side's queue, 0 to 4
    TQString name;
    unsigned int tips[4] = {};  // passed on in the pet tip string
    unsigned int stars = 0;
    unsigned int grade = 0;  // the cell of the grade strip; 0 shows none
    std::vector<int> extraValues;  // appended to the pet tip string
    int redLevel = 0;  // 0: none

private:
    MsgFht() = default;
};
