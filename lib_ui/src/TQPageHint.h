// The row or column of page dots that follows a bound TQPageScrollBox: one dot per page, the current page's in
// its own picture, rebuilt only when the page count or the current page changes.
#pragma once

#include "EnumPageHintType.h"
#include "ObjectArray.h"
#include "TQNode.h"

class Texture;
class TQString;

namespace TQEngine {

class TQPageScrollBox;

class TQPageHint : public TQNode {
public:
    static TQRuntimeClass classTQPageHint;

    // A new hint after its init, autoreleased; null when init fails (a dot picture is missing).
    static TQPageHint* hintWithType(EnumPageHintType type);
    TQPageHint();
    ~TQPageHint() override;
    TQPageHint(const TQPageHint&) = delete;
    TQPageHint& operator=(const TQPageHint&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQPageHint; }
    // Retained.
    virtual TQPageScrollBox* getBoundPageScrollBox() const { return m_boundBox; }
    virtual void setBoundPageScrollBox(TQPageScrollBox* box);
    // The node's init, the layout and the two dot pictures "kernal/page-current.png" and "kernal/page-other.png".
    virtual bool initWithType(EnumPageHintType type);

    EnumPageHintType getType() const { return m_type; }
    // The per-frame update starts on enter.
    void onEnter() override;
    // Follows the bound box's page count and index.
    void update(float seconds) override;
    // The background, then the dots centred in the node, one dot apart.
    void draw() override;

private:
    TQPageScrollBox* m_boundBox = nullptr;
    EnumPageHintType m_type = EnumPgaeHintTypeHorizontal;
    ObjectArray<Texture>* m_dotTextures;
    int m_shownPageIndex = 0;
    Size m_currentDotSize;
    Size m_otherDotSize;
    TQString* m_currentDotPath = nullptr;
    TQString* m_otherDotPath = nullptr;
};

} // namespace TQEngine
