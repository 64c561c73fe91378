// Lists what the software renderer draws, primitive by primitive, so tests can assert on a frame.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <string>
#include <vector>

class Texture;

struct DrawCommand {
    enum Kind { Clear, TexturedQuad, Polygon, Line };
    Kind kind = Clear;
    // The texture of a textured quad (not retained: compare it, never dereference it later) and its file.
    const Texture* texture = nullptr;
    std::string textureSource;
    // Corner positions in target pixels, y upwards: a quad's are top-left, bottom-left, top-right,
    // bottom-right; a line's are its two ends.
    std::vector<Point> points;
    std::vector<Color4B> colors;
    float lineWidth = 0;
    // The scissor rectangle in force, in target pixels; scissored is false when nothing clips.
    bool scissored = false;
    Rect scissor;
    // False while drawing into a render texture instead of the frame.
    bool toFrame = true;
};

class DrawRecorder {
public:
    void record(DrawCommand command) { m_commands.push_back(std::move(command)); }
    void clear() { m_commands.clear(); }

    const std::vector<DrawCommand>& commands() const { return m_commands; }
    int count(DrawCommand::Kind kind) const;
    // The textured quads drawn with the texture, in order.
    std::vector<DrawCommand> quadsWithTexture(const Texture* texture) const;

private:
    std::vector<DrawCommand> m_commands;
};
