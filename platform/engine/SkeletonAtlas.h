// The ".atlas" file of a skeleton: the picture the figure is drawn with and the named regions of it that its
// animations show, as "key = value" lines:
//
//     picture = hero.png
//     walk-1 = 0, 0, 32, 48
//
// Every key but "picture" names a region: x, y, width and height in pixels, y downwards from the top.
#pragma once

#include "Geometry.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class SkeletonAtlas {
public:
    // False, with the reason in *error, for a text that is not such a file.
    bool parse(const std::string& text, std::string* error);

    const std::string& picture() const { return m_picture; }
    // The regions in the order of the file.
    const std::vector<std::pair<std::string, Rect>>& regions() const { return m_regions; }
    // The region's rectangle, or null.
    const Rect* region(const std::string& name) const;

private:
    std::string m_picture;
    std::vector<std::pair<std::string, Rect>> m_regions;
    std::map<std::string, std::size_t> m_index;
};
