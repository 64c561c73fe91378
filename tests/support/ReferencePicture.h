// Compares a drawn picture with a checked-in reference PNG within a tolerance, so small rendering
// differences between machines pass and a missing or misplaced part of the picture does not.
#pragma once

#include <string>

class Image;

class ReferencePicture {
public:
    struct Tolerance {
        // A pixel differs when one of its channels is further than this from the reference's.
        int channel = 32;
        // The share of differing pixels a picture may have and still match.
        double differingShare = 0.0005;
    };

    // Empty when the pictures match; else why not: the sizes, or how many pixels differ and the first.
    static std::string difference(const Image& picture, const Image& reference, Tolerance tolerance);
    // The same against the PNG at the path. With QEL_UPDATE_REFERENCES=1 in the environment the picture
    // is written there first (scripts/update-references.sh), so it becomes the reference on purpose.
    static std::string differenceFromFile(const Image& picture, const std::string& path, Tolerance tolerance);
};
