// Bone displays and poses.
#include "Bone.h"

#include "ArmatureDataManager.h"
#include "Autoreleased.h"
#include "EngineLog.h"
#include "Sprite.h"
#include "SpriteFrame.h"

// Keeps a bone's displays as held sprite and frame pairs, with at most one sprite attached as a
// child, the one m_current selects. addDisplay fills or replaces the pairs, changeDisplayByIndex
// moves the child link, and setPose places the node relative to the stored rest point.
Bone* Bone::create(const std::string& name) { return autoreleased(new Bone(name)); }

Bone::~Bone()
{
    for (Display& display : m_displays)
        releaseDisplay(display);
}

void Bone::releaseDisplay(Display& display)
{
    engineClear(display.sprite);
    engineClear(display.frame);
}

bool Bone::addDisplay(const std::string& image, int index)
{
    SpriteFrame* frame = ArmatureDataManager::sharedArmatureDataManager()->spriteFrameByName(image);
    Sprite* sprite = frame ? Sprite::createWithSpriteFrame(frame) : Sprite::create(image);
    if (!sprite) {
        EngineLog::log("armature: the bone %s has no picture %s", m_name.c_str(), image.c_str());
        return false;
    }
    // setColor reaches only displays already in the list, so a new one takes the bone's present
    // colour here.
    sprite->setColor(getColor());
    Display display;
    engineAssign(display.sprite, sprite);
    engineAssign(display.frame, frame);
    // With two displays, index 5 appends at 2, so the new display is then shown by 2 and not by 5.
    if (index < 0 || index >= getDisplayCount()) {
        m_displays.push_back(display);
        return true;
    }
    const bool shown = index == m_current;
    // The old sprite has to be detached while m_current still leads to it. Once the slot is
    // overwritten, getDisplay would give the new sprite and the old one would stay a child.
    if (shown)
        changeDisplayByIndex(-1);
    releaseDisplay(m_displays[static_cast<std::size_t>(index)]);
    m_displays[static_cast<std::size_t>(index)] = display;
    if (shown)
        changeDisplayByIndex(index);
    return true;
}

void Bone::changeDisplayByIndex(int index)
{
    if (Sprite* shown = getDisplay())
        shown->removeFromParentAndCleanup(false);
    m_current = index >= 0 && index < getDisplayCount() ? index : -1;
    if (Sprite* next = getDisplay())
        addChild(next);
}

Sprite* Bone::getDisplay() const
{
    return m_current < 0 ? nullptr : m_displays[static_cast<std::size_t>(m_current)].sprite;
}

void Bone::setRestPosition(const Point& rest)
{
    m_rest = rest;
    // A new rest place also drops the current pose: offset and rotation are zero until the next
    // setPose.
    setPose(Point(), 0);
}

void Bone::setPose(const Point& offset, float rotation)
{
    setPosition(Point(m_rest.x + offset.x, m_rest.y + offset.y));
    setRotation(rotation);
}

void Bone::setColor(const Color3B& color)
{
    SceneNode::setColor(color);
    for (Display& display : m_displays)
        display.sprite->setColor(color);
}
