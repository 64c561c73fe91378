// The attachment record of one pet or item icon in a chat line.
#pragma once

#include <string>

namespace TQEngine {

struct __ItemInfo {
    // 2 a pet icon, 3 an item icon.
    int type = 0;
    // The second number of the icon's markup.
    int value = 0;
    // The link string the icon took from its text; empty when none was left.
    std::string link;
};

} // namespace TQEngine
