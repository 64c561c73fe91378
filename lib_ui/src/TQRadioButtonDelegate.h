// What a TQRadioButton tells its owner (the group it belongs to) when its state changes with events.
#pragma once

namespace TQEngine {

class TQRadioButton;

class TQRadioButtonDelegate {
public:
    virtual ~TQRadioButtonDelegate() = default;
    virtual void onRadioButtonSelected(TQRadioButton* button) = 0;
    virtual void onRadioButtonUnSelected(TQRadioButton* button) = 0;
};

} // namespace TQEngine
