// What a text field tells its owner: input begins, ends, and text arrives.
#pragma once

namespace TQEngine {

class TQEdit;

class TQEditDelegate {
public:
    virtual void onEditBeginInput(TQEdit* edit) = 0;
    virtual void onEditEndInput(TQEdit* edit) = 0;
    // The keyboard's input as the field received it, line feed included, with its byte length. The field does
    // not use the result.
    virtual int onEditInsertText(TQEdit* edit, const char* text, int length) = 0;

protected:
    ~TQEditDelegate() = default;
};

} // namespace TQEngine
