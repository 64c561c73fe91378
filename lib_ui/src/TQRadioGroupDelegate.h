// What a TQRadioGroup tells the code that follows its selection.
#pragma once

namespace TQEngine {

class TQRadioGroup;

class TQRadioGroupDelegate {
public:
    virtual ~TQRadioGroupDelegate() = default;
    // A member became the selected one (also when it already was).
    virtual void onRadioGroupSelected(TQRadioGroup* group, int index) = 0;
    // Told first, with the index selected until then.
    virtual void onRadioGroupUnSelected(TQRadioGroup* group, int index) = 0;
};

} // namespace TQEngine
