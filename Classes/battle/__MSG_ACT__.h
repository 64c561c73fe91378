// One act of a battle, as a 6004 message sends it, with the skills, statuses and life changes it shows.
#pragma once

#include <vector>

class TQDataTransStream;

struct __MSG_SKILL__ {
    int skillId = 0;  // a skill_template key
    int value = 0;
};

struct __MSG_STATUS__ {
    int statusId = 0;  // a status_template key; negative takes the status off, positive puts it on
    int value = 0;
};

// Held by value in the scene's queues; a copy copies the three lists.
struct __MSG_ACT__ {
    __MSG_ACT__() = default;
    // Reads the act in wire order. Life changes of 0 are read and dropped. An act that could not be read
    // whole (also one whose list count the body cannot hold) leaves the stream marked failed, and the
    // reader of the message drops it.
    explicit __MSG_ACT__(TQDataTransStream& stream);

    // Reads the body of a 6004 message: the count, then the acts, appending each whole one and stopping
    // at the first that fails. A count larger than the body could hold reads the acts it holds.
    static void readMessage(TQDataTransStream& stream, std::vector<__MSG_ACT__>& acts);

    int session = 0;  // the phase of the battle; plot dialogue ids derive from it
    int bout = 0;  // the turn within the session, from 1
    unsigned char attackCode = 0;
    unsigned short type = 0;
    unsigned short side = 0;  // 0 left, 1 right
    unsigned short slot = 0;  // the acting fighter's slot
    std::vector<__MSG_SKILL__> skills;
    std::vector<__MSG_STATUS__> statuses;
    std::vector<int> lifeChanges;  // negative is damage
    unsigned short hitResult = 0;  // 1 hit mark, 2 dodge, others none
    // Not on the wire: 1 for the first act after a begin message, counting up over every act received.
    int sequence = 0;
};
