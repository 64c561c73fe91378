// The formats of a TQTimeNode: seconds, m:s, h:m:s, d:h:m:s.
#pragma once

enum TimeType : int {
    TimeType_S = 0,
    TimeType_M_S,
    TimeType_H_M_S,
    TimeType_D_H_M_S,
};
