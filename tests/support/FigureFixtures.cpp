// The skeleton and frame-animation fixture writers.
#include "FigureFixtures.h"

#include "TQAnimationFactory.h"

#include <cstdint>
#include <locale>
#include <sstream>

namespace {
// A JSON string of a test's own name: quotes and backslashes escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The classic locale keeps '.' as the decimal point and leaves out digit grouping whatever the
// global locale is, so the JSON and plist numbers stay parseable. Nine significant digits are
// enough for a float to read back as the same value: 0.1f is written as 0.100000001.
std::ostringstream numberStream()
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(9);
    return out;
}
} // namespace

// The region name "whole" ties the files together: the atlas defines it and each animation lists
// it as its single frame, so the two spellings must stay equal.
void writeSkeletonFixture(const TempResourceRoots& roots, const std::string& name,
                          const std::vector<SkeletonAnimationFixture>& animations, int width, int height)
{
    const std::string folder = "common/spine/" + name + "/";
    roots.writePng(folder + name + ".png", width, height, [](int, int) { return 0xcc6633ffu; });
    roots.writeResource(folder + name + ".atlas", "picture = " + name + ".png\nwhole = 0, 0, " + std::to_string(width) +
                                                       ", " + std::to_string(height) + "\n");
    std::ostringstream json = numberStream();
    json << "{\"width\": " << width << ", \"height\": " << height << ", \"animations\": [";
    // Indexed so that the comma goes before each element but the first; an empty list leaves a
    // valid "[]".
    for (std::size_t a = 0; a < animations.size(); ++a) {
        const SkeletonAnimationFixture& animation = animations[a];
        json << (a ? ", " : "") << "{\"name\": " << quoted(animation.name) << ", \"duration\": " << animation.duration
             << ", \"frames\": [\"whole\"], \"events\": [";
        for (std::size_t e = 0; e < animation.events.size(); ++e) {
            const SkeletonEventFixture& event = animation.events[e];
            json << (e ? ", " : "") << "{\"time\": " << event.time << ", \"name\": " << quoted(event.name)
                 << ", \"int\": " << event.value << "}";
        }
        json << "]}";
    }
    json << "]}";
    roots.writeResource(folder + name + ".json", json.str());
}

void writeFrameAnimationFixture(const TempResourceRoots& roots, int group,
                                const std::vector<FrameAnimationFixture>& animations)
{
    const std::string folder = TQAnimationFactory::kFolder;
    std::ostringstream plist = numberStream();
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>animations</key><dict>\n";
    for (const FrameAnimationFixture& animation : animations) {
        // The id names both the picture and the plist key, so ids must differ within a group: a
        // repeated one would write the same picture path again.
        const std::string picture = std::to_string(group) + "_" + std::to_string(animation.id) + ".png";
        const int w = animation.width;
        roots.writePng(folder + picture, w * animation.frameCount, animation.height, [w](int x, int) {
            // x / w is the frame that the column belongs to: with w = 16, column 20 lies in frame
            // 1 and gets grey 32. The value wraps at 256, so frame 15 is black and frame 16
            // repeats the grey of frame 0.
            const uint32_t grey = static_cast<uint32_t>((x / w + 1) * 16 % 256);
            return grey << 24 | grey << 16 | grey << 8 | 0xffu;
        });
        plist << "<key>" << animation.id << "</key><dict><key>picture</key><string>" << picture
              << "</string><key>frameDuration</key><real>" << animation.delay << "</real><key>frames</key><array>";
        // The rectangles must match the strip painted above: at 16x16, frame 2 is
        // {{32,0},{16,16}}.
        for (int i = 0; i < animation.frameCount; ++i)
            plist << "<dict><key>rect</key><string>{{" << i * w << ",0},{" << w << "," << animation.height
                  << "}}</string></dict>";
        plist << "</array></dict>\n";
    }
    plist << "</dict></dict>\n</plist>\n";
    roots.writeResource(folder + std::to_string(group) + ".plist", plist.str());
}
