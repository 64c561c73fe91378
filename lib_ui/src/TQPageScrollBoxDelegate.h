// What a TQPageScrollBox tells the code that follows its pages.
#pragma once

namespace TQEngine {

class TQPageScrollBox;

class TQPageScrollBoxDelegate {
public:
    virtual ~TQPageScrollBoxDelegate() = default;
    // A release snapped to a lower offset.
    virtual void onScrollToPrevious(TQPageScrollBox* box) = 0;
    // A release snapped to a higher offset.
    virtual void onScrollToNext(TQPageScrollBox* box) = 0;
    // A drag reached a page registered with addNoticeIndex (1-based).
    virtual void onNoticeIndex(TQPageScrollBox* box, int pageNumber) = 0;
};

} // namespace TQEngine
