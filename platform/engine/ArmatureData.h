// The XML description of an armature: its size, its bones with their sprite displays, and its movements, each
// a list of frames shown for a frame duration that move, turn and switch bones:
//
//     <armature width="120" height="100">
//       <bone name="body" x="60" y="10" z="0"><display image="knight-body.png"/></bone>
//       <bone name="sword" x="90" y="50" z="1"><display image="knight-sword.png"/></bone>
//       <movement name="attack" frameDuration="0.1" loop="0">
//         <frame><bone name="sword" rotation="-30"/></frame>
//         <frame><bone name="sword" x="8" rotation="40" display="0"/></frame>
//       </movement>
//     </armature>
//
// Sizes and positions are the art's pixels, from the armature's bottom-left corner; a frame's x, y and rotation (degrees,
// clockwise) are offsets from the bone's rest and its display an index (-1 hides the bone). A bone a frame does
// not name rests, keeping its display.
#pragma once

#include "EngineObject.h"

#include <cstddef>
#include <string>
#include <vector>

struct ArmatureBoneData {
    std::string name;
    float x = 0, y = 0;
    int z = 0;
    // Frame names of the armature's sheet (or picture files), by display index.
    std::vector<std::string> displays;
};

// One bone in one frame.
struct ArmatureBonePose {
    static constexpr int kKeepDisplay = -2;
    std::size_t bone = 0;
    float x = 0, y = 0, rotation = 0;
    int display = kKeepDisplay;
};

struct ArmatureMovementData {
    std::string name;
    float frameDuration = 0;
    bool loop = true;
    // Each frame, the bones it names.
    std::vector<std::vector<ArmatureBonePose>> frames;
};

class ArmatureData : public EngineObject {
public:
    // False, with the reason in *error, for a text that is not such a description.
    bool parse(const char* xml, std::size_t size, std::string* error);

    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }
    const std::vector<ArmatureBoneData>& getBones() const { return m_bones; }
    const std::vector<ArmatureMovementData>& getMovements() const { return m_movements; }
    // The place of the movement of the name, or -1.
    int movementIndex(const std::string& name) const;
    bool hasMovement(const std::string& name) const { return movementIndex(name) >= 0; }

private:
    float m_width = 0, m_height = 0;
    std::vector<ArmatureBoneData> m_bones;
    std::vector<ArmatureMovementData> m_movements;
};
