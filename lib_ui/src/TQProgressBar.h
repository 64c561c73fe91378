// The horizontal gauge: a track and a value bar, each a left cap, a stretched middle and a right cap cut from
// the skins "kernal/bar<look>-left.png", "-mid.png" and "-right.png"; the value bar is value / maximum of the
// track's width.
#pragma once

#include "EnumProgressBarType.h"
#include "TQNode.h"

class TQTile;

namespace TQEngine {

class TQProgressBar : public TQNode {
public:
    static TQRuntimeClass classTQProgressBar;
    // The looks 0 to 26.
    static constexpr int kLookCount = 27;

    // A plain bar without pictures, autoreleased; null when init fails.
    static TQProgressBar* bar();
    // A bar with a track and a value bar, as wide as the window until its size is set; null when a look fails.
    static TQProgressBar* barWithType(int trackLook, int valueLook);

    TQProgressBar() = default;
    ~TQProgressBar() override;
    TQProgressBar(const TQProgressBar&) = delete;
    TQProgressBar& operator=(const TQProgressBar&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQProgressBar; }

    virtual unsigned int getMaxValue() const { return m_maxValue; }
    // Lays the value bar out again for the current value.
    virtual void setMaxValue(unsigned int maxValue);
    virtual unsigned int getValue() const { return m_value; }
    // Not held to the maximum: a value above it draws a value bar longer than the track.
    virtual void setValue(unsigned int value);
    virtual bool initWithType(int trackLook, int valueLook);

    // A look outside 0 to 26 or a missing skin file fails and changes nothing.
    bool setBottomBarType(int look);
    bool setBarType(int look);
    // Pictures the texture cache cannot load fail and keep that bar's previous pieces.
    bool setBottomBarTitle(const char* left, const char* mid, const char* right);
    bool setBarTitle(const char* left, const char* mid, const char* right);

    // The track's middle stretches so the bar is the width (times the content scale, in pixels) with its caps;
    // the height becomes the track's left cap's.
    void setContentSize(const Size& size) override;
    // The track unless the maximum is 0, then the value bar unless the value or the maximum is 0.
    void draw() override;

private:
    enum Piece { Left, Mid, Right, PieceCount };
    using Pieces = TQTile* [PieceCount];

    static bool allPieces(const Pieces& pieces);
    static bool lookFiles(int look, TQString* (&files)[PieceCount]);
    // The three pictures loaded and each made a new tile of its whole picture at its size; false, and the
    // pieces kept, when one does not load.
    static bool replacePieces(Pieces& pieces, const char* left, const char* mid, const char* right);

    unsigned int m_maxValue = 0;
    unsigned int m_value = 0;
    Pieces m_valuePieces = {};
    Pieces m_trackPieces = {};
};

} // namespace TQEngine
