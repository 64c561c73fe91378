// Queries over the recorded primitives.
#include "DrawRecorder.h"

#include <algorithm>

// Both queries walk the full list in recording order and leave it unchanged.
int DrawRecorder::count(DrawCommand::Kind kind) const
{
    return static_cast<int>(std::count_if(m_commands.begin(), m_commands.end(),
                                          [kind](const DrawCommand& c) { return c.kind == kind; }));
}

// The texture is matched by address alone; null finds the quads recorded without one.
std::vector<DrawCommand> DrawRecorder::quadsWithTexture(const Texture* texture) const
{
    std::vector<DrawCommand> quads;
    for (const auto& command : m_commands)
        if (command.kind == DrawCommand::TexturedQuad && command.texture == texture)
            quads.push_back(command);
    return quads;
}
