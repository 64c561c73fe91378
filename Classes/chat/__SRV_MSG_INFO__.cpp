// Reading a chat line from its message.
#include "__SRV_MSG_INFO__.h"

#include "TQDataTransStream.h"

__SRV_MSG_INFO__::__SRV_MSG_INFO__(TQDataTransStream* message)
{
    if (!message)
        return;
    *message >> type >> sender >> target >> text >> userInfo;
}
