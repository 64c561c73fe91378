// The text widgets' shared keyboard lock and character count.
#include "TQTextInput.h"

#include "TQUtf8.h"

namespace TQEngine {

bool s_can_detach_input = true;

unsigned int _calcCharCount(const char* text) { return TQUtf8::charCount(text); }

} // namespace TQEngine
