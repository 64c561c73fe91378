// The layout of a TQPageHint: a row or a column of dots (the first name is spelled so).
#pragma once

namespace TQEngine {

enum EnumPageHintType : int {
    EnumPgaeHintTypeHorizontal = 0,
    EnumPageHintTypeVertical,
};

} // namespace TQEngine
