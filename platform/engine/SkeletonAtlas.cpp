// Reading a skeleton's atlas.
#include "SkeletonAtlas.h"

#include "KeyValueLines.h"
#include "NumberText.h"

#include <cmath>

namespace {
// Regions are whole pixels of a picture no larger than the renderer draws.
constexpr double kLargestCoordinate = 1 << 20;

// Expects x, y, width, height in that order. A position may be 0 but a size must be at least 1, so
// "0, 0, 32, 48" passes while "0, 0, 0, 48" and "0.5, 0, 32, 48" fail. NaN fails the floor
// comparison and infinity the upper limit.
bool wholePixels(const double* values)
{
    for (int i = 0; i < 4; ++i)
        if (values[i] != std::floor(values[i]) || values[i] < 0 || values[i] > kLargestCoordinate)
            return false;
    return values[2] > 0 && values[3] > 0;
}
} // namespace

bool SkeletonAtlas::parse(const std::string& text, std::string* error)
{
    std::vector<KeyValueLine> lines;
    if (!parseKeyValueLines(text, &lines)) {
        *error = "a line without \"=\"";
        return false;
    }
    // The file is read into these locals and moved into the members only at the end, so a refused
    // text leaves the atlas as it was.
    std::string picture;
    std::vector<std::pair<std::string, Rect>> regions;
    std::map<std::string, std::size_t> index;
    for (const KeyValueLine& line : lines) {
        if (line.first == "picture") {
            if (!picture.empty() || line.second.empty()) {
                *error = "one picture name is needed";
                return false;
            }
            picture = line.second;
            continue;
        }
        double values[4];
        if (line.first.empty() || !readNumberList(line.second, 4, values) || !wholePixels(values)) {
            *error = "the region \"" + line.first + "\" is not x, y, width, height in whole pixels";
            return false;
        }
        // The size before the append is the place the new region will take: the third region is
        // stored with index 2. The append below must therefore follow directly.
        if (!index.emplace(line.first, regions.size()).second) {
            *error = "the region \"" + line.first + "\" is named twice";
            return false;
        }
        regions.emplace_back(line.first, Rect(static_cast<float>(values[0]), static_cast<float>(values[1]),
                                              static_cast<float>(values[2]), static_cast<float>(values[3])));
    }
    if (picture.empty()) {
        *error = "no picture is named";
        return false;
    }
    m_picture = std::move(picture);
    m_regions = std::move(regions);
    m_index = std::move(index);
    return true;
}

// The pointer leads into m_regions, so it must not be kept across another successful parse or
// beyond the atlas.
const Rect* SkeletonAtlas::region(const std::string& name) const
{
    auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_regions[found->second].second;
}
