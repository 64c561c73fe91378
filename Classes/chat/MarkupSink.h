// What the walk over a marked-up text hands on: runs, line breaks, script buttons and picture items.
#pragma once

#include "Color.h"

#include <string_view>

class MarkupLinks;

// The walk calls these in the order of the text; views last only for the call.
class MarkupSink {
public:
    // A stretch of shown bytes in a colour; the walk also hands on empty runs.
    virtual void addRun(std::string_view text, const Color4B& color) = 0;
    // A line break, always white.
    virtual void addLineBreak() = 0;
    // "#(N,label)": the number and the label (the second field without its closing parenthesis), in the
    // current colour; the label may be empty. Views into the walked text, so a sink may tell where they stand.
    virtual void addScriptButton(int number, std::string_view label, const Color4B& color) = 0;
    // "#(k,a,b)": the three numbers, whatever the kind, and b's field as written (without the closing
    // parenthesis); the item may take link strings from the text's list.
    virtual void addPicture(int kind, int first, int second, std::string_view secondField, MarkupLinks& links) = 0;

protected:
    ~MarkupSink() = default;
};
