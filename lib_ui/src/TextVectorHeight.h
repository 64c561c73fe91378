// The line record of the rich text: the nodes placed on one line between explicit line breaks, and its height.
#pragma once

#include "ObjectArray.h"
#include "SceneNode.h"

#include <cstdint>
#include <list>

namespace TQEngine {

struct __TextVectorHeight__ {
    // Text runs, buttons and images in the order they were placed. Kept alive while listed, so a node that
    // someone else removed is never reached after it has gone.
    ObjectArray<SceneNode> nodes;
    // Pixels: the height of every wrapped line the record has finished.
    uint32_t height = 0;
};

// The records of one text, top line first.
using TQTextLines = std::list<__TextVectorHeight__>;

} // namespace TQEngine
