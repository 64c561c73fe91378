// Parsing of the host's command line.
#include "HostOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {
// A whole decimal integer in [low, high], nothing before or after it.
bool readInt(const std::string& text, int low, int high, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool readFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    float parsed = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

constexpr int kMaxPixels = 16384;
constexpr int kMaxFrames = 10000000;
// An hour away is long enough for anything a run wants to show.
constexpr float kMaxBackgroundSeconds = 3600;
} // namespace

std::string HostOptions::usage(const std::string& program)
{
    return "usage: " + program +
           " [--size WxH] [--content-scale N] [--frames N] [--resources DIR] [--store DIR] [--log FILE]"
           " [--screenshot FILE] [--obb FILE] [--touch FRAME,began|moved|ended|cancelled,X,Y]"
           " [--type FRAME,TEXT] [--delete FRAME] [--ca-bundle FILE] [--channel NAME] [--version-code N]"
           " [--store-login USER:PASSWORD] [--background FRAME:SECONDS] [--realtime]";
}

bool HostOptions::fail(const std::string& message)
{
    m_error = message;
    return false;
}

bool HostOptions::parse(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--realtime") {
            m_realtime = true;
            continue;
        }
        static const char* const kFlags[] = {"--size", "--content-scale", "--frames", "--resources",
                                             "--store", "--log", "--screenshot", "--obb",
                                             "--touch", "--type", "--delete", "--ca-bundle", "--channel",
                                             "--version-code", "--store-login", "--background"};
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags))
            return fail("unknown flag: " + flag);
        if (i + 1 >= argc)
            return fail("missing value for " + flag);
        std::string value = argv[++i];
        bool ok = true;
        if (flag == "--size") {
            ok = parseSize(value);
        } else if (flag == "--content-scale") {
            ok = readFloat(value, m_contentScale) && m_contentScale > 0 && m_contentScale <= 8;
        } else if (flag == "--frames") {
            ok = readInt(value, 0, kMaxFrames, m_frames);
        } else if (flag == "--resources") {
            m_resources = value;
        } else if (flag == "--store") {
            m_store = value;
        } else if (flag == "--log") {
            m_logFile = value;
        } else if (flag == "--screenshot") {
            m_screenshot = value;
        } else if (flag == "--obb") {
            m_obb = value;
        } else if (flag == "--ca-bundle") {
            m_caBundle = value;
        } else if (flag == "--channel") {
            m_channel = value;
        } else if (flag == "--version-code") {
            ok = readInt(value, 0, INT_MAX, m_versionCode);
        } else if (flag == "--store-login") {
            if (value.find(':') == std::string::npos)
                return fail("bad value for --store-login: it takes USER:PASSWORD");
            m_storeLogin = value;
        } else if (flag == "--background") {
            ok = parseBackground(value);
        } else if (flag == "--touch") {
            ok = parseTouch(value);
        } else if (flag == "--type") {
            InputStep step{0, InputKind::Text, TouchPhase::Began, Point{}, std::string()};
            ok = parseFrameAndRest(value, step.frame, step.text);
            m_input.push_back(step);
        } else {
            InputStep step{0, InputKind::DeleteBackward, TouchPhase::Began, Point{}, std::string()};
            ok = readInt(value, 1, kMaxFrames, step.frame);
            m_input.push_back(step);
        }
        if (!ok)
            return fail("bad value for " + flag + ": " + value);
    }
    return true;
}

bool HostOptions::parseSize(const std::string& text)
{
    std::size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    return readInt(text.substr(0, x), 1, kMaxPixels, m_width) && readInt(text.substr(x + 1), 1, kMaxPixels, m_height);
}

bool HostOptions::parseBackground(const std::string& text)
{
    std::size_t colon = text.find(':');
    return colon != std::string::npos && readInt(text.substr(0, colon), 1, kMaxFrames, m_backgroundFrame) &&
           readFloat(text.substr(colon + 1), m_backgroundSeconds) && m_backgroundSeconds >= 0 &&
           m_backgroundSeconds <= kMaxBackgroundSeconds;
}

bool HostOptions::parseFrameAndRest(const std::string& text, int& frame, std::string& rest)
{
    std::size_t comma = text.find(',');
    if (comma == std::string::npos || !readInt(text.substr(0, comma), 1, kMaxFrames, frame))
        return false;
    rest = text.substr(comma + 1);
    return true;
}

bool HostOptions::parseTouch(const std::string& text)
{
    InputStep step{0, InputKind::Touch, TouchPhase::Began, Point{}, std::string()};
    std::string rest;
    if (!parseFrameAndRest(text, step.frame, rest))
        return false;
    std::size_t comma = rest.find(',');
    if (comma == std::string::npos)
        return false;
    std::string phase = rest.substr(0, comma);
    if (phase == "began")
        step.phase = TouchPhase::Began;
    else if (phase == "moved")
        step.phase = TouchPhase::Moved;
    else if (phase == "ended")
        step.phase = TouchPhase::Ended;
    else if (phase == "cancelled")
        step.phase = TouchPhase::Cancelled;
    else
        return false;
    std::string coordinates = rest.substr(comma + 1);
    std::size_t split = coordinates.find(',');
    if (split == std::string::npos || !readFloat(coordinates.substr(0, split), step.point.x) ||
        !readFloat(coordinates.substr(split + 1), step.point.y))
        return false;
    m_input.push_back(step);
    return true;
}
