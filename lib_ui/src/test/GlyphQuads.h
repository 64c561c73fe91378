// The textured quads of the last drawn frame grouped by corner colour, and where the copies of a text stand
// against the text itself, for the tests of widgets that draw text with outline and shadow copies.
#pragma once

#include "Color.h"
#include "DrawRecorder.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

struct GlyphQuads {
    explicit GlyphQuads(const DrawRecorder& recorder)
    {
        for (const DrawCommand& command : recorder.commands())
            if (command.kind == DrawCommand::TexturedQuad)
                byColor[key(command.colors.at(0))].push_back(command);
    }
    static unsigned key(const Color4B& c) { return (c.r << 24) | (c.g << 16) | (c.b << 8) | c.a; }
    size_t count(const Color4B& c) const
    {
        auto found = byColor.find(key(c));
        return found == byColor.end() ? 0 : found->second.size();
    }
    // The bottom-left corner of the first quad of each copy in the colour (a copy is textLength quads), relative to
    // the first quad of the text drawn in textColor.
    std::multiset<std::pair<float, float>> offsets(const Color4B& c, size_t textLength,
                                                   const Color4B& textColor = Color4B(255, 255, 255, 255)) const
    {
        std::multiset<std::pair<float, float>> result;
        const Point text = byColor.at(key(textColor)).at(0).points.at(1);
        const std::vector<DrawCommand>& quads = byColor.at(key(c));
        for (size_t i = 0; i < quads.size(); i += textLength)
            result.insert({quads[i].points.at(1).x - text.x, quads[i].points.at(1).y - text.y});
        return result;
    }
    std::map<unsigned, std::vector<DrawCommand>> byColor;
};
