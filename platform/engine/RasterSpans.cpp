// The rasteriser's pixel arithmetic. Every product is rounded as mul255 does, so the vector and the portable
// forms agree byte for byte.
#include "RasterSpans.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Two channels in one word, 16 bits apart, each multiplied by the same factor and rounded as mul255.
inline uint32_t mul255Pair(uint32_t pair, unsigned factor)
{
    const uint32_t t = pair * factor + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline void tintAndBlend(uint8_t* target, const uint8_t* s, const uint8_t* tint)
{
    if (tint)
        RasterSpans::blendPixel(target, RasterSpans::mul255(s[0], tint[0]), RasterSpans::mul255(s[1], tint[1]),
                                RasterSpans::mul255(s[2], tint[2]), RasterSpans::mul255(s[3], tint[3]));
    else
        RasterSpans::blendPixel(target, s[0], s[1], s[2], s[3]);
}

inline unsigned bilinearChannel(unsigned p00, unsigned p10, unsigned p01, unsigned p11, unsigned wx, unsigned wy)
{
    const unsigned top = p00 * (256 - wx) + p10 * wx;
    const unsigned bottom = p01 * (256 - wx) + p11 * wx;
    return (top * (256 - wy) + bottom * wy + 32768) >> 16;
}

inline void filterAndBlendOne(uint8_t* target, const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                              const uint8_t* p11, unsigned wx, unsigned wy, const uint8_t* tint)
{
    uint8_t filtered[4];
    for (int c = 0; c < 4; ++c)
        filtered[c] = static_cast<uint8_t>(bilinearChannel(p00[c], p10[c], p01[c], p11[c], wx, wy));
    tintAndBlend(target, filtered, tint);
}
#if defined(__SSE2__)
// mul255 on eight 16-bit lanes whose products stay below 65536.
inline __m128i mul255x8(__m128i x, __m128i y)
{
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Each pixel's alpha (lane 3 of its four) in all four of its lanes.
inline __m128i spreadAlpha(__m128i pixels16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// Four 16-bit weights as eight lanes per pair of pixels: low gets pixels 0 and 1, high 2 and 3.
inline void spreadWeights(const uint16_t* weights, __m128i* low, __m128i* high)
{
    const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weights));
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    *low = _mm_unpacklo_epi32(pairs, pairs);
    *high = _mm_unpackhi_epi32(pairs, pairs);
}

// The bilinear formula on two pixels: (top·(256 − wy) + bottom·wy + 32768) >> 16 computed from the bytes of top
// and bottom, so that every product fits 16 bits.
inline __m128i bilinearPair(__m128i p00, __m128i p10, __m128i p01, __m128i p11, __m128i wx, __m128i wy)
{
    const __m128i full = _mm_set1_epi16(256), lowByte = _mm_set1_epi16(0xFF);
    const __m128i iwx = _mm_sub_epi16(full, wx), iwy = _mm_sub_epi16(full, wy);
    const __m128i top = _mm_add_epi16(_mm_mullo_epi16(p00, iwx), _mm_mullo_epi16(p10, wx));
    const __m128i bottom = _mm_add_epi16(_mm_mullo_epi16(p01, iwx), _mm_mullo_epi16(p11, wx));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(top, 8), iwy),
                                       _mm_mullo_epi16(_mm_srli_epi16(bottom, 8), wy));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(top, lowByte), iwy),
                                      _mm_mullo_epi16(_mm_and_si128(bottom, lowByte), wy));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(low, 8)), _mm_set1_epi16(128)), 8);
}
// The tint as eight 16-bit lanes (two pixels), zero when there is none.
inline __m128i tintLanes(const uint8_t* tint)
{
    if (!tint)
        return _mm_setzero_si128();
    int bytes;
    std::memcpy(&bytes, tint, 4);
    const __m128i once = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), _mm_setzero_si128());
    return _mm_unpacklo_epi64(once, once);
}

// Blends four source pixels over the target's.
inline void blendFour(uint8_t* d, __m128i s, bool tinted, __m128i tint16)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Set on both roads below; the start value only keeps a warning of the ThreadSanitizer build quiet.
    __m128i sLow = zero, sHigh = zero;
    if (tinted) {
        sLow = mul255x8(_mm_unpacklo_epi8(s, zero), tint16);
        sHigh = mul255x8(_mm_unpackhi_epi8(s, zero), tint16);
        s = _mm_packus_epi16(sLow, sHigh);
    }
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF)
        return;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s);
        return;
    }
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(under, alphaMask), alphaMask)) != 0xFFFF) {
        uint8_t tintedPixels[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(tintedPixels), s);
        for (int k = 0; k < 4; ++k)
            RasterSpans::blendPixel(d + 4 * k, tintedPixels[4 * k], tintedPixels[4 * k + 1], tintedPixels[4 * k + 2],
                                    tintedPixels[4 * k + 3]);
        return;
    }
    // Over an opaque target the formula needs no case: alpha 0 keeps the target, 255 takes the source.
    if (!tinted) {
        sLow = _mm_unpacklo_epi8(s, zero);
        sHigh = _mm_unpackhi_epi8(s, zero);
    }
    const __m128i byte255 = _mm_set1_epi16(0xFF);
    const __m128i aLow = spreadAlpha(sLow), aHigh = spreadAlpha(sHigh);
    const __m128i low =
        _mm_add_epi16(mul255x8(sLow, aLow), mul255x8(_mm_unpacklo_epi8(under, zero), _mm_xor_si128(aLow, byte255)));
    const __m128i high =
        _mm_add_epi16(mul255x8(sHigh, aHigh), mul255x8(_mm_unpackhi_epi8(under, zero), _mm_xor_si128(aHigh, byte255)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(low, high), alphaMask));
}

inline int loadPixel(const uint8_t* p)
{
    int value;
    std::memcpy(&value, p, 4);
    return value;
}
// The texel pairs at a and b (each a texel and its right neighbour) as 16-bit lanes: first holds the left
// texels of a and b, second their neighbours.
inline void loadPairs(const uint8_t* texels, int a, int b, __m128i* first, __m128i* second)
{
    const __m128i both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 4 * a)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + 4 * b)));
    const __m128i ordered = _mm_shuffle_epi32(both, _MM_SHUFFLE(3, 1, 2, 0));
    *first = _mm_unpacklo_epi8(ordered, _mm_setzero_si128());
    *second = _mm_unpackhi_epi8(ordered, _mm_setzero_si128());
}

// Filters four pixels from texel pairs, pixel k's upper pair at upper + 4·top[k] and its lower pair at
// lower + 4·bottom[k], and blends them.
inline void filterPairsAndBlendFour(uint8_t* d, const uint8_t* upper, const uint8_t* lower, const int* top,
                                    const int* bottom, __m128i wxLow, __m128i wxHigh, __m128i wyLow, __m128i wyHigh,
                                    bool tinted, __m128i tint16)
{
    __m128i p00, p10, p01, p11, q00, q10, q01, q11;
    loadPairs(upper, top[0], top[1], &p00, &p10);
    loadPairs(lower, bottom[0], bottom[1], &p01, &p11);
    loadPairs(upper, top[2], top[3], &q00, &q10);
    loadPairs(lower, bottom[2], bottom[3], &q01, &q11);
    const __m128i low = bilinearPair(p00, p10, p01, p11, wxLow, wyLow);
    const __m128i high = bilinearPair(q00, q10, q01, q11, wxHigh, wyHigh);
    blendFour(d, _mm_packus_epi16(low, high), tinted, tint16);
}
#endif
} // namespace

void RasterSpans::blendPixel(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned a)
{
    if (a == 0)
        return;
    if (a == 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    const unsigned inverse = 255 - a;
    if (d[3] == 255) {
        // Red and blue share one multiply per factor.
        const uint32_t redBlue = mul255Pair(r | b << 16, a) + mul255Pair(d[0] | uint32_t(d[2]) << 16, inverse);
        d[0] = static_cast<uint8_t>(redBlue);
        d[1] = static_cast<uint8_t>(mul255(g, a) + mul255(d[1], inverse));
        d[2] = static_cast<uint8_t>(redBlue >> 16);
        return;
    }
    // Source over a translucent destination, colours not premultiplied.
    const unsigned dw = mul255(d[3], inverse);
    const unsigned outA = a + dw;
    d[0] = static_cast<uint8_t>((r * a + d[0] * dw + outA / 2) / outA);
    d[1] = static_cast<uint8_t>((g * a + d[1] * dw + outA / 2) / outA);
    d[2] = static_cast<uint8_t>((b * a + d[2] * dw + outA / 2) / outA);
    d[3] = static_cast<uint8_t>(outA);
}

void RasterSpans::blend(uint8_t* target, const uint8_t* source, int count, const uint8_t* tint)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint16 = tintLanes(tint);
    for (; i + 4 <= count; i += 4)
        blendFour(target + 4 * i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * i)), tint != nullptr,
                  tint16);
#endif
    for (; i < count; ++i)
        tintAndBlend(target + 4 * i, source + 4 * i, tint);
}

void RasterSpans::blendFromRow(uint8_t* target, const uint8_t* texelRow, const int* columns, int count,
                               const uint8_t* tint)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint16 = tintLanes(tint);
    for (; i + 4 <= count; i += 4) {
        const int* c = columns + i;
        const __m128i s = _mm_setr_epi32(loadPixel(texelRow + 4 * c[0]), loadPixel(texelRow + 4 * c[1]),
                                         loadPixel(texelRow + 4 * c[2]), loadPixel(texelRow + 4 * c[3]));
        blendFour(target + 4 * i, s, tint != nullptr, tint16);
    }
#endif
    for (; i < count; ++i)
        tintAndBlend(target + 4 * i, texelRow + 4 * static_cast<size_t>(columns[i]), tint);
}

void RasterSpans::blendFiltered(uint8_t* target, const uint8_t* upper, const uint8_t* lower, const int* top,
                                const int* bottom, const uint16_t* wx, const uint16_t* wy, unsigned wyStep, int count,
                                const uint8_t* tint)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint16 = tintLanes(tint);
    __m128i wyLow = _mm_set1_epi16(static_cast<short>(wy[0])), wyHigh = wyLow;
    for (; i + 4 <= count; i += 4) {
        __m128i wxLow, wxHigh;
        spreadWeights(wx + i, &wxLow, &wxHigh);
        if (wyStep)
            spreadWeights(wy + i, &wyLow, &wyHigh);
        filterPairsAndBlendFour(target + 4 * i, upper, lower, top + i, bottom + i, wxLow, wxHigh, wyLow, wyHigh,
                                tint != nullptr, tint16);
    }
#endif
    for (; i < count; ++i) {
        const uint8_t* a = upper + 4 * top[i];
        const uint8_t* b = lower + 4 * bottom[i];
        filterAndBlendOne(target + 4 * i, a, a + 4, b, b + 4, wx[i], wy[static_cast<size_t>(i) * wyStep], tint);
    }
}

void RasterSpans::bilinear(uint8_t* out, const uint8_t* q00, const uint8_t* q10, const uint8_t* q01, const uint8_t* q11,
                           const uint16_t* wx, const uint16_t* wy, int count)
{
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) {
            const int at = 4 * i + c;
            out[at] = static_cast<uint8_t>(bilinearChannel(q00[at], q10[at], q01[at], q11[at], wx[i], wy[i]));
        }
}
