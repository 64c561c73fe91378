// Pixel-by-pixel comparison with a per-channel tolerance and a bound on the pixels that may differ.
#include "ReferencePicture.h"

#include "Image.h"
#include "TempDir.h"

#include <cstdlib>
#include <cstring>

// Counts the pixels that differ and accepts the picture when they stay within a share of its area.
// differenceFromFile() decodes a PNG and hands it to difference(), so both give an empty string
// for a match and a readable reason otherwise. Sizes are compared first because the loop reads
// both images at the same coordinates.
std::string ReferencePicture::difference(const Image& picture, const Image& reference, Tolerance tolerance)
{
    if (picture.getWidth() != reference.getWidth() || picture.getHeight() != reference.getHeight())
        return "the picture is " + std::to_string(picture.getWidth()) + "x" + std::to_string(picture.getHeight()) +
            ", the reference " + std::to_string(reference.getWidth()) + "x" + std::to_string(reference.getHeight());
    long differing = 0;
    std::string first;
    for (int row = 0; row < picture.getHeight(); ++row) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            const uint8_t* a = picture.pixelAt(x, row);
            const uint8_t* b = reference.pixelAt(x, row);
            bool differs = false;
            // Channels are judged one by one and the limit itself passes: at 32, a difference of
            // 32 matches and 33 does not.
            for (int channel = 0; channel < 4; ++channel)
                differs = differs || std::abs(a[channel] - b[channel]) > tolerance.channel;
            if (!differs)
                continue;
            if (differing++ == 0)
                first = " (the first at x " + std::to_string(x) + ", row " + std::to_string(row) + ")";
        }
    }
    // The bound is a fraction, not rounded: a 100x10 picture at 0.0005 allows 0.5, so one
    // differing pixel fails and the message says 0 allowed.
    const double allowed = tolerance.differingShare * picture.getWidth() * picture.getHeight();
    if (differing <= allowed)
        return "";
    return std::to_string(differing) + " pixels differ, more than the " + std::to_string(static_cast<long>(allowed)) +
        " allowed" + first;
}

std::string ReferencePicture::differenceFromFile(const Image& picture, const std::string& path, Tolerance tolerance)
{
    const char* update = std::getenv("QEL_UPDATE_REFERENCES");
    // Only the exact value "1" writes the file. The comparison still runs afterwards, against what
    // was read back.
    if (update && std::strcmp(update, "1") == 0 && !picture.saveToPng(path))
        return "cannot write the reference " + path;
    const std::string bytes = readWholeFile(path);
    Image reference;
    // A missing file arrives here as empty bytes, and data that does not decode gets the same
    // message.
    if (!reference.initWithImageData(bytes.data(), bytes.size(), Image::FormatPng))
        return "no reference picture at " + path + " (scripts/update-references.sh makes it)";
    return difference(picture, reference, tolerance);
}
