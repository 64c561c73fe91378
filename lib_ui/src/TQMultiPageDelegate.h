// What a TQMultiPage tells the code that follows its tabs.
#pragma once

namespace TQEngine {

class TQMultiPage;

class TQMultiPageDelegate {
public:
    virtual ~TQMultiPageDelegate() = default;
    // The page at the index was selected (also when it already was).
    virtual void onPageSelected(TQMultiPage* multiPage, int index) = 0;
};

} // namespace TQEngine
