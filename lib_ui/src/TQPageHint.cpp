// The page hint.
#include "TQPageHint.h"

#include "TQDraw.h"
#include "TQPageScrollBox.h"
#include "TQPath.h"
#include "Texture.h"
#include "TextureCache.h"

namespace TQEngine {

// Polls the bound box each frame and turns its page count and index into a list of dot textures,
// which draw then lays out. The list and the shown index carry the result from one to the other:
// update rewrites both when either differs from the box, and draw reads them without asking the
// box. initWithType must have succeeded first, because the rebuild dereferences the two picture
// paths it stores.
TQ_RUNTIME_CLASS_RECORD(TQPageHint, TQNode);

namespace {
const Color4B kOpaqueWhite(255, 255, 255, 255);

Texture* loadDot(const TQString* path) { return TextureCache::sharedTextureCache()->addImage(path->getData()); }
} // namespace

TQPageHint* TQPageHint::hintWithType(EnumPageHintType type)
{
    auto* hint = new TQPageHint();
    hint->autorelease();
    return hint->initWithType(type) ? hint : nullptr;
}

TQPageHint::TQPageHint() : m_dotTextures(new ObjectArray<Texture>()) {}

TQPageHint::~TQPageHint()
{
    engineClear(m_currentDotPath);
    engineClear(m_otherDotPath);
    engineClear(m_boundBox);
    m_dotTextures->release();
}

// Binding null leaves the last dots drawn, because update returns before it touches the list.
void TQPageHint::setBoundPageScrollBox(TQPageScrollBox* box) { engineAssign(m_boundBox, box); }

bool TQPageHint::initWithType(EnumPageHintType type)
{
    if (!TQNode::init())
        return false;
    m_type = type;
    engineClear(m_currentDotPath);
    engineClear(m_otherDotPath);
    m_currentDotPath = TQPath::getResourceFileR("kernal/page-current.png");
    m_otherDotPath = TQPath::getResourceFileR("kernal/page-other.png");
    if (!m_currentDotPath || !m_otherDotPath)
        return false;
    // A picture that does not load leaves its size at the default and init still succeeds; a
    // missing path has already failed it above.
    if (Texture* other = loadDot(m_otherDotPath))
        m_otherDotSize = other->getContentSize();
    if (Texture* current = loadDot(m_currentDotPath))
        m_currentDotSize = current->getContentSize();
    return true;
}

void TQPageHint::onEnter()
{
    TQNode::onEnter();
    scheduleUpdateWithPriority(0);
}

void TQPageHint::update(float)
{
    if (!m_boundBox)
        return;
    const unsigned int count = m_boundBox->getPageCount();
    const int index = m_boundBox->getPageIndex();
    // The list starts empty, so the first update with a page present builds the dots even when the
    // index already matches at 0.
    if (index == m_shownPageIndex && count == m_dotTextures->count())
        return;
    m_dotTextures->removeAllObjects();
    for (unsigned int page = 0; page < count; ++page) {
        const bool current = static_cast<int>(page) == index;
        if (Texture* dot = loadDot(current ? m_currentDotPath : m_otherDotPath))
            m_dotTextures->addObject(dot);
    }
    m_shownPageIndex = index;
}

void TQPageHint::draw()
{
    TQNode::draw();
    const unsigned int n = m_dotTextures->count();
    if (n == 0)
        return;
    const Size& size = getContentSize();
    // n dots with dot-wide gaps take 2n - 1 widths: three 10-wide dots in a 100-wide node span 50
    // and sit at x 25, 45 and 65.
    const float span = static_cast<float>(2 * n - 1);
    const bool horizontal = m_type != EnumPageHintTypeVertical;
    Point at = horizontal ? Point((size.width - m_otherDotSize.width * span) * 0.5f,
                                  (size.height - m_otherDotSize.height) * 0.5f)
                          : Point((size.width - m_otherDotSize.width) * 0.5f,
                                  (size.height + m_otherDotSize.height * span) * 0.5f);
    const Point step = horizontal ? Point(2 * m_otherDotSize.width, 0) : Point(0, -2 * m_otherDotSize.height);
    // Half the size difference keeps both pictures on one centre: a 14-wide current dot among
    // 10-wide ones moves back by 2.
    const Point currentShift((m_currentDotSize.width - m_otherDotSize.width) * 0.5f,
                             (m_currentDotSize.height - m_otherDotSize.height) * 0.5f);
    for (unsigned int i = 0; i < n; ++i, at = at + step) {
        const Point point = static_cast<int>(i) == m_shownPageIndex ? at - currentShift : at;
        TQDraw::drawTextureAtPoint(m_dotTextures->objectAtIndex(i), point, kOpaqueWhite, false);
    }
}

} // namespace TQEngine
