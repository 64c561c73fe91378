// The return key a text field asks of the keyboard.
#pragma once

namespace TQEngine {

enum TQReturnKeyType : int {
    TQReturnKeyDefault = 0,
    TQReturnKeyGo,
    TQReturnKeyGoogle,
    TQReturnKeyJoin,
    TQReturnKeyNext,
    TQReturnKeyRoute,
    TQReturnKeySearch,
    TQReturnKeySend,
    TQReturnKeyYahoo,
    TQReturnKeyDone,
    TQReturnKeyEmergencyCall,
};

} // namespace TQEngine
