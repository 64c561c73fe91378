// Armatures built from their loaded descriptions.
#include "Armature.h"

#include "ArmatureAnimation.h"
#include "ArmatureData.h"
#include "ArmatureDataManager.h"
#include "Bone.h"
#include "Director.h"
#include "EngineLog.h"

Armature* Armature::create(const std::string& name)
{
    auto* armature = new Armature();
    // Handed to the pool before init, so a failed init needs no release of its own: the pool drops
    // the half-built armature.
    armature->autorelease();
    return armature->init(name) ? armature : nullptr;
}

Armature::~Armature()
{
    if (m_animation) {
        // Someone else may still hold the animation. Once detached it has no armature pointer, so
        // its update returns at once and its data read as null.
        m_animation->detach();
        m_animation->release();
    }
    engineSafeRelease(m_data);
}

bool Armature::init(const std::string& name)
{
    ArmatureData* data = ArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name);
    if (!data) {
        EngineLog::log("armature: no data for %s", name.c_str());
        return false;
    }
    m_name = name;
    engineAssign(m_data, data);
    // With a content scale of 2 the unit is 0.5, and a description 120 pixels wide gives a content
    // size of 60 points.
    m_unit = 1 / Director::sharedDirector()->getContentScaleFactor();
    setContentSize(Size(data->getWidth() * m_unit, data->getHeight() * m_unit));
    for (const ArmatureBoneData& boneData : data->getBones()) {
        Bone* bone = Bone::create(boneData.name);
        for (const std::string& image : boneData.displays)
            bone->addDisplay(image, -1);
        bone->changeDisplayByIndex(0);
        bone->setRestPosition(Point(boneData.x * m_unit, boneData.y * m_unit));
        addChild(bone, boneData.z);
        // Pushed in the data's order, because a pose names its bone by index into that list;
        // applyFrame relies on the two matching.
        m_bones.push_back(bone);
    }
    m_animation = new ArmatureAnimation(this);
    scheduleUpdate();
    return true;
}

Bone* Armature::getBone(const std::string& name) const
{
    for (Bone* bone : m_bones)
        if (bone->getName() == name)
            return bone;
    return nullptr;
}

void Armature::setColor(const Color3B& color)
{
    SceneNode::setColor(color);
    for (Bone* bone : m_bones)
        bone->setColor(color);
}

void Armature::applyFrame(int movement, int frame)
{
    const ArmatureMovementData& data = m_data->getMovements()[static_cast<std::size_t>(movement)];
    // Each bone returns to rest first, so those the frame leaves out do not keep an offset from
    // the frame before. Displays are not reset here.
    for (Bone* bone : m_bones)
        bone->setPose(Point(), 0);
    for (const ArmatureBonePose& pose : data.frames[static_cast<std::size_t>(frame)]) {
        Bone* bone = m_bones[pose.bone];
        bone->setPose(Point(pose.x * m_unit, pose.y * m_unit), pose.rotation);
        // A display of -1 goes through and hides the bone; only -2, the keep value, skips the
        // switch.
        if (pose.display != ArmatureBonePose::kKeepDisplay)
            bone->changeDisplayByIndex(pose.display);
    }
}

void Armature::update(float dt) { m_animation->update(dt); }
