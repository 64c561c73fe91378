// The digit node.
#include "TQDigitNode.h"

#include "TQImage.h"
#include "TQPath.h"
#include "Texture.h"
#include "TextureCache.h"

#include <cstring>
#include <string>

using TQEngine::TQImage;
using TQEngine::TQNode;

TQ_RUNTIME_CLASS_RECORD(TQDigitNode, TQNode);

namespace {
// The glyph of a byte, or -1 for a byte that repeats the glyph before it.
int glyphOf(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return byte - '0';
    switch (byte) {
    case '+': return 10;
    case '-': return 11;
    case '/': return 12;
    case '%': return 13;
    case ':': return 14;
    default: return -1;
    }
}
} // namespace

// The count is a divisor in setNumerType, which therefore rejects types outside the table before
// asking for it.
int TQDigitNode::columnCount(int type)
{
    // One entry per font, in font order. The count limits the glyphs a strip holds: 10 columns end
    // at '9', 12 at '-', and the 15 of font 19 reach ':'.
    static constexpr unsigned char kColumns[kFontCount] = {12, 12, 12, 12, 14, 12, 12, 10, 12, 12, 10, 12,
                                                           13, 13, 10, 12, 12, 13, 10, 15, 10, 10, 12, 12};
    return type >= 0 && type < kFontCount ? kColumns[type] : 0;
}

TQDigitNode* TQDigitNode::digit() { return autoreleasedAfterInit(new TQDigitNode()); }

TQDigitNode* TQDigitNode::digitWithNumer(const char* text, int type, const Color4B& tint)
{
    TQDigitNode* node = digit();
    if (node)
        node->setNumerType(text, type, tint);
    return node;
}

void TQDigitNode::setNumerType(const char* text, int type, const Color4B& tint)
{
    if (type < 0 || type >= kFontCount || !text)
        return;
    TQString* font = TQPath::getResourceFile(("kernal/digit" + std::to_string(type) + ".png").c_str());
    // Unchanged text in the same font keeps the present images. A new node counts as showing "" in
    // font 0, so that request also does nothing.
    if (!font || (type == m_type && std::strcmp(text, m_number.getData()) == 0))
        return;
    m_number = text;
    m_type = static_cast<EnumDigitType>(type);
    removeAllChildrenWithCleanup(true);
    Texture* texture = TextureCache::sharedTextureCache()->addImage(font->getData());
    if (!texture)
        return;
    const Size picture = texture->getContentSize();
    // A strip 120 wide with 12 columns has glyphs 10 wide, so '3' is cut from x 30.
    const float glyphWidth = picture.width / static_cast<float>(columnCount(type));
    float x = 0;
    int glyph = 0;
    for (const char* at = text; *at; ++at) {
        const int own = glyphOf(static_cast<unsigned char>(*at));
        // The last glyph carries over between bytes: "1x2" shows 1, 1, 2 and "x5" shows 0, 5. A
        // character of several bytes repeats once for each byte.
        glyph = own < 0 ? glyph : own;
        TQImage* image = TQImage::image();
        // An image that cannot be made leaves x alone, so the next one closes the gap.
        if (!image || !image->setImage(font->getData(), Rect(glyph * glyphWidth, 0, glyphWidth, picture.height), true))
            continue;
        image->setTransparency(tint);
        image->setPosition(x, 0);
        addChild(image);
        x += image->getContentSize().width;
    }
    // Here x is the sum of the widths laid out; an empty text gives width 0 with the picture's
    // full height.
    setContentSize(Size(x, picture.height));
}
