// Reading a skeleton's JSON through nlohmann-json, without exceptions reaching the caller.
#include "SkeletonData.h"

#include "SkeletonAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

using nlohmann::json;

namespace {
// Sizes and times beyond this are not a figure's.
constexpr double kLargest = 1e6;

// A failed reading, with its reason.
struct Refusal {
    // Thrown by the helpers below and turned into the *error text by SkeletonData::parse, which
    // lets none escape.
    std::string reason;
};

// The result points into the given object and lives no longer than it. A key holding JSON null
// still counts as present, so the type checks of the callers refuse it instead of falling back.
const json* member(const json& object, const char* key) { return object.contains(key) ? &object[key] : nullptr; }

// Both limits are inclusive. The fallback is returned without a range check, and it has no effect
// when the value is required.
double number(const json& object, const char* key, double low, double high, bool required, double fallback)
{
    const json* value = member(object, key);
    if (!value) {
        if (required)
            throw Refusal{std::string("\"") + key + "\" is missing"};
        return fallback;
    }
    if (!value->is_number())
        throw Refusal{std::string("\"") + key + "\" is not a number"};
    double read = value->get<double>();
    if (!std::isfinite(read) || read < low || read > high)
        throw Refusal{std::string("\"") + key + "\" is out of range"};
    return read;
}

int wholeNumber(const json& object, const char* key)
{
    const json* value = member(object, key);
    if (!value)
        return 0;
    bool fits = false;
    // The unsigned case must come first, because is_number_integer is also true for unsigned
    // values. Read as a signed number, 18446744073709551615 would become -1 and pass the range
    // test. A value written as 1.0 is neither kind and is refused.
    if (value->is_number_unsigned())
        fits = value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    else if (value->is_number_integer())
        fits = value->get<std::int64_t>() >= INT_MIN && value->get<std::int64_t>() <= INT_MAX;
    if (!fits)
        throw Refusal{std::string("\"") + key + "\" is not a whole number in range"};
    return static_cast<int>(value->get<std::int64_t>());
}

// A required text must be present and not empty. An optional one may be either, and both cases
// give an empty string.
std::string text(const json& object, const char* key, bool required)
{
    const json* value = member(object, key);
    if (!value) {
        if (required)
            throw Refusal{std::string("\"") + key + "\" is missing"};
        return std::string();
    }
    if (!value->is_string() || (required && value->get_ref<const std::string&>().empty()))
        throw Refusal{std::string("\"") + key + "\" is not a name"};
    return value->get<std::string>();
}

const json& array(const json& object, const char* key)
{
    // Static, because a reference to it is returned: a missing list reads as an empty one, and
    // callers can loop over the result without a test.
    static const json empty = json::array();
    const json* value = member(object, key);
    if (!value)
        return empty;
    if (!value->is_array())
        throw Refusal{std::string("\"") + key + "\" is not a list"};
    return *value;
}

SkeletalEvent eventFrom(const json& entry, float duration)
{
    if (!entry.is_object())
        throw Refusal{"an event is not an object"};
    SkeletalEvent event;
    event.name = text(entry, "name", true);
    event.time = static_cast<float>(number(entry, "time", 0, duration, true, 0));
    event.intValue = wholeNumber(entry, "int");
    event.floatValue = static_cast<float>(number(entry, "float", -kLargest, kLargest, false, 0));
    event.stringValue = text(entry, "string", false);
    return event;
}

SkeletalAnimationData animationFrom(const json& entry, const SkeletonAtlas& atlas)
{
    if (!entry.is_object())
        throw Refusal{"an animation is not an object"};
    SkeletalAnimationData animation;
    animation.name = text(entry, "name", true);
    animation.duration = static_cast<float>(number(entry, "duration", 0, kLargest, true, 0));
    // Each frame must name a region of the atlas, which is why the atlas has to be parsed first.
    // The same region may appear several times, and an empty list is accepted.
    for (const json& frame : array(entry, "frames")) {
        if (!frame.is_string() || !atlas.region(frame.get<std::string>()))
            throw Refusal{"the animation \"" + animation.name + "\" shows a region the atlas lacks"};
        animation.frames.push_back(frame.get<std::string>());
    }
    // The duration has to be read before this loop, as it is the upper limit for the time of each
    // event.
    for (const json& event : array(entry, "events"))
        animation.events.push_back(eventFrom(event, animation.duration));
    // The file may list events in any order. Stable sorting keeps the file's order among equal
    // times: events at 0.4, 0.1 and 0.4 become 0.1, then the first 0.4, then the second.
    std::stable_sort(animation.events.begin(), animation.events.end(),
                     [](const SkeletalEvent& a, const SkeletalEvent& b) { return a.time < b.time; });
    return animation;
}
} // namespace

bool SkeletonData::parse(const std::string& text, const SkeletonAtlas& atlas, std::string* error)
{
    bool tooDeep = false;
    // Once the limit is passed the flag stays set and the callback rejects everything that
    // follows, so the deeper values are not kept in the tree.
    json::parser_callback_t depthLimit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth > kMaxDepth)
            tooDeep = true;
        return !tooDeep;
    };
    try {
        // The last argument turns off exceptions for syntax errors; such a text gives a discarded
        // value instead.
        json root = json::parse(text, depthLimit, false);
        // Tested before the other checks, because a tree cut short by the callback would fail one
        // of them and report a misleading reason.
        if (tooDeep)
            throw Refusal{"it is nested too deeply"};
        if (root.is_discarded())
            throw Refusal{"it is not JSON"};
        if (!root.is_object())
            throw Refusal{"it is not a JSON object"};
        float width = static_cast<float>(number(root, "width", 0, kLargest, true, 0));
        float height = static_cast<float>(number(root, "height", 0, kLargest, true, 0));
        // The range check above lets 0 through, so it is refused here. Testing the floats also
        // catches a tiny positive number, such as 1e-60, that becomes 0 when narrowed.
        if (width <= 0 || height <= 0)
            throw Refusal{"the figure has no size"};
        std::vector<SkeletalAnimationData> animations;
        std::set<std::string> names;
        for (const json& entry : array(root, "animations")) {
            animations.push_back(animationFrom(entry, atlas));
            if (!names.insert(animations.back().name).second)
                throw Refusal{"the animation \"" + animations.back().name + "\" is named twice"};
        }
        // Nothing above touches the members, so any refusal or exception leaves the previously
        // loaded skeleton intact.
        m_width = width;
        m_height = height;
        m_animations = std::move(animations);
        return true;
    } catch (const Refusal& refusal) {
        *error = refusal.reason;
    } catch (const json::exception& fault) {
        *error = fault.what();
    } catch (const std::exception& fault) { // bad_alloc on a huge file
        *error = fault.what();
    }
    return false;
}

// Compares names one by one in file order. The index stays meaningful only until the next
// successful parse replaces the list.
int SkeletonData::indexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < m_animations.size(); ++i)
        if (m_animations[i].name == name)
            return static_cast<int>(i);
    return -1;
}
