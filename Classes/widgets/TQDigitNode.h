// A short number string (damage, counters, times, ratios, percentages) in one of 24 bitmap digit fonts: one
// tinted image per byte, cut from the font's strip of equal glyph columns "kernal/digit<font>.png".
#pragma once

#include "Color.h"
#include "EnumDigitType.h"
#include "TQNode.h"
#include "TQString.h"

class TQDigitNode : public TQEngine::TQNode {
public:
    static TQEngine::TQRuntimeClass classTQDigitNode;
    static constexpr int kFontCount = 24;

    // An empty node (font 0, text ""), autoreleased; null when init fails.
    static TQDigitNode* digit();
    // digit, then setNumerType.
    static TQDigitNode* digitWithNumer(const char* text, int type, const Color4B& tint);

    TQEngine::TQRuntimeClass* getRuntimeClass() const override { return &classTQDigitNode; }

    virtual const TQString& getNumber() const { return m_number; }
    virtual const EnumDigitType& getType() const { return m_type; }

    // Lays the text out left to right from x 0 in the font: '0'-'9' are glyphs 0-9, '+' 10, '-' 11, '/' 12,
    // '%' 13, ':' 14, and any other byte repeats the glyph before it (0 at the start). The content size becomes
    // (the images' widths, the glyph height). Nothing for a font outside 0-23, a missing font picture, a null
    // text, or the text and font already shown (whatever the tint).
    void setNumerType(const char* text, int type, const Color4B& tint);

    // The glyph columns of the font's picture; 0 outside 0-23.
    static int columnCount(int type);

private:
    TQString m_number;
    EnumDigitType m_type = EnumDigitType0;
};
