// Reading an armature description through pugixml: unknown elements, bad numbers and dangling names refuse it.
#include "ArmatureData.h"

#include "NumberText.h"

#include <pugixml.hpp>

#include <cstring>
#include <map>

namespace {
// Sizes and positions beyond this are not an armature's.
constexpr double kLargest = 1e6;

// Thrown by the readers below at whatever depth the description is wrong, and caught in parse,
// which turns the reason into its error text.
struct Refusal {
    std::string reason;
};

// An absent attribute gives the fallback without a range check, so a caller may pass one outside
// the range to recognise absence. An attribute that is present but malformed or out of range
// refuses the whole description.
double number(const pugi::xml_node& node, const char* name, double low, double high, double fallback)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    double value = 0;
    if (!readFiniteNumber(attribute.value(), &value) || value < low || value > high)
        throw Refusal{std::string("the ") + node.name() + " attribute " + name + " is not a number in range"};
    return value;
}

// Sets no limits of its own beyond what readWholeNumber accepts; callers with a narrower range,
// such as loop and display, check the result themselves.
int wholeNumber(const pugi::xml_node& node, const char* name, int fallback)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    int value = 0;
    if (!readWholeNumber(attribute.value(), &value))
        throw Refusal{std::string("the ") + node.name() + " attribute " + name + " is not a whole number"};
    return value;
}

// pugixml answers an empty string for a missing attribute, so a missing name and an empty one are
// refused alike.
std::string name(const pugi::xml_node& node, const char* attribute)
{
    std::string value = node.attribute(attribute).value();
    if (value.empty())
        throw Refusal{std::string("a ") + node.name() + " has no " + attribute};
    return value;
}

// Stray text between elements is a node with an empty name in pugixml, so it is refused here too.
void expectName(const pugi::xml_node& node, const char* expected)
{
    if (std::strcmp(node.name(), expected) != 0)
        throw Refusal{std::string("unexpected element <") + node.name() + ">"};
}

ArmatureBoneData boneFrom(const pugi::xml_node& node)
{
    ArmatureBoneData bone;
    bone.name = name(node, "name");
    bone.x = static_cast<float>(number(node, "x", -kLargest, kLargest, 0));
    bone.y = static_cast<float>(number(node, "y", -kLargest, kLargest, 0));
    bone.z = wholeNumber(node, "z", 0);
    for (pugi::xml_node display : node.children()) {
        expectName(display, "display");
        // The position in this list is the display index that poses use, so the order of the
        // elements matters.
        bone.displays.push_back(name(display, "image"));
    }
    return bone;
}

ArmatureMovementData movementFrom(const pugi::xml_node& node, const std::vector<ArmatureBoneData>& bones,
                                  const std::map<std::string, std::size_t>& boneIndex)
{
    ArmatureMovementData movement;
    movement.name = name(node, "name");
    // The fallback of -1 lets the test below catch a missing duration together with a zero one.
    // The test reads the float, so a value too small for it, such as 1e-60, has become 0 and is
    // refused as well.
    movement.frameDuration = static_cast<float>(number(node, "frameDuration", 0, kLargest, -1));
    if (movement.frameDuration <= 0)
        throw Refusal{"the movement " + movement.name + " has no positive frameDuration"};
    // A movement that does not say loops.
    int loop = wholeNumber(node, "loop", 1);
    if (loop != 0 && loop != 1)
        throw Refusal{"the movement " + movement.name + " has a loop other than 0 or 1"};
    movement.loop = loop == 1;
    for (pugi::xml_node frame : node.children()) {
        expectName(frame, "frame");
        std::vector<ArmatureBonePose> poses;
        for (pugi::xml_node boneNode : frame.children()) {
            expectName(boneNode, "bone");
            auto found = boneIndex.find(name(boneNode, "name"));
            if (found == boneIndex.end())
                throw Refusal{"the movement " + movement.name + " names a bone the armature lacks"};
            ArmatureBonePose pose;
            // Stored as an index, so applying a frame needs no search by name.
            pose.bone = found->second;
            pose.x = static_cast<float>(number(boneNode, "x", -kLargest, kLargest, 0));
            pose.y = static_cast<float>(number(boneNode, "y", -kLargest, kLargest, 0));
            pose.rotation = static_cast<float>(number(boneNode, "rotation", -kLargest, kLargest, 0));
            pose.display = wholeNumber(boneNode, "display", ArmatureBonePose::kKeepDisplay);
            const int displays = static_cast<int>(bones[pose.bone].displays.size());
            // A bone with one display accepts -2 (keep), -1 (hide) and 0, and refuses 1. A bone
            // without displays accepts only the two negative values.
            if (pose.display != ArmatureBonePose::kKeepDisplay && (pose.display < -1 || pose.display >= displays))
                throw Refusal{"the movement " + movement.name + " shows a display its bone lacks"};
            // Poses keep the order of the text. If a frame names a bone twice, the later pose
            // wins, because applyFrame sets them in turn.
            poses.push_back(pose);
        }
        movement.frames.push_back(std::move(poses));
    }
    // Playback shows frame 0 as soon as a movement starts and divides time by the length of the
    // pass, so an empty movement must not get through.
    if (movement.frames.empty())
        throw Refusal{"the movement " + movement.name + " has no frame"};
    return movement;
}
} // namespace

bool ArmatureData::parse(const char* xml, std::size_t size, std::string* error)
{
    pugi::xml_document document;
    // load_buffer works on its own copy, so the caller's text is left unchanged.
    pugi::xml_parse_result parsed = document.load_buffer(xml, size);
    if (!parsed) {
        *error = parsed.description();
        return false;
    }
    try {
        pugi::xml_node root = document.document_element();
        expectName(root, "armature");
        float width = static_cast<float>(number(root, "width", 0, kLargest, 0));
        float height = static_cast<float>(number(root, "height", 0, kLargest, 0));
        // Everything is gathered in locals and moved into the members only at the end, so a
        // refusal halfway leaves this object as it was.
        std::vector<ArmatureBoneData> bones;
        std::map<std::string, std::size_t> boneIndex;
        std::vector<ArmatureMovementData> movements;
        std::map<std::string, std::size_t> movementIndex;
        // Bones first, wherever they stand, so movements may name any of them.
        for (pugi::xml_node node : root.children("bone")) {
            bones.push_back(boneFrom(node));
            // emplace answers false for a name already present. The index is the size after the
            // push less one: the third bone gets 2.
            if (!boneIndex.emplace(bones.back().name, bones.size() - 1).second)
                throw Refusal{"the bone " + bones.back().name + " is named twice"};
        }
        for (pugi::xml_node node : root.children()) {
            // Already read by the loop above; whatever else stands here must be a movement.
            if (std::strcmp(node.name(), "bone") == 0)
                continue;
            expectName(node, "movement");
            movements.push_back(movementFrom(node, bones, boneIndex));
            // This map serves only to find duplicates and is dropped afterwards; the method
            // movementIndex searches the list instead.
            if (!movementIndex.emplace(movements.back().name, movements.size() - 1).second)
                throw Refusal{"the movement " + movements.back().name + " is named twice"};
        }
        m_width = width;
        m_height = height;
        m_bones = std::move(bones);
        m_movements = std::move(movements);
        return true;
    } catch (const Refusal& refusal) {
        *error = refusal.reason;
    } catch (const std::exception& fault) { // bad_alloc on a huge description
        *error = fault.what();
    }
    return false;
}

int ArmatureData::movementIndex(const std::string& movement) const
{
    // Parsing keeps names unique, so the first match is the only one.
    for (std::size_t i = 0; i < m_movements.size(); ++i)
        if (m_movements[i].name == movement)
            return static_cast<int>(i);
    return -1;
}
