// The engine's armature: a boned figure made by name from the armature runtime's loaded data, its bones
// children at their rest places in z order, played by its ArmatureAnimation in the Scheduler's tick.
#pragma once

#include "SceneNode.h"

#include <string>
#include <vector>

class ArmatureAnimation;
class ArmatureData;
class Bone;

class Armature : public SceneNode {
public:
    // Autoreleased; null when no data of that name are loaded. The description's sizes and places are in the art's
    // pixels, as the display pictures are: points are pixels divided by the content scale at creation.
    static Armature* create(const std::string& name);
    ~Armature() override;

    const std::string& getName() const { return m_name; }
    ArmatureAnimation* getAnimation() const { return m_animation; }
    const ArmatureData* getArmatureData() const { return m_data; }
    // The bone of the name, or null.
    Bone* getBone(const std::string& name) const;

    // Every bone's displays take the colour.
    void setColor(const Color3B& color) override;

    // Puts the bones as the frame of the movement (index into the data) has them.
    void applyFrame(int movement, int frame);

    void update(float dt) override;

private:
    Armature() = default;
    bool init(const std::string& name);

    std::string m_name;
    ArmatureData* m_data = nullptr;           // held
    ArmatureAnimation* m_animation = nullptr; // held
    // Points per pixel of the description.
    float m_unit = 1;
    // By the data's bone order; children of this node.
    std::vector<Bone*> m_bones;
};
