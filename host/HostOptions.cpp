// Parsing of the host's command line.
#include "HostOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {
// A whole decimal integer in [low, high], nothing before or after it.
bool readInt(const std::string& text, int low, int high, int& value)
{
    // strtol reads an empty text as 0 with the end pointer on the terminator, so without this test
    // it would pass as a number.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // "12x" stops at the x and is refused. The range is tested on the long, before the cast, so a
    // number too big for an int cannot wrap into the range.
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
    // "1e99" overflows to infinity, and "nan" parses as well; both are refused here, so the range
    // tests of the callers see finite numbers only.
    if (*end != '\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// A mark's name as scripts log it after "mark ": letters, digits and "_-.".
bool isMarkName(const std::string& text)
{
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold. An empty name is refused, so "+5" is no step.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

constexpr int kMaxPixels = 16384;
// Bounds the run length, the frame of a step, the count after a mark and the background frame
// alike.
constexpr int kMaxFrames = 10000000;
// An hour away is long enough for anything a run wants to show.
constexpr float kMaxBackgroundSeconds = 3600;
} // namespace

std::string HostOptions::usage(const std::string& program)
{
    // Written by hand, apart from the flag table and the branches in parse, so a new flag has to
    // be added here too.
    return "usage: " + program +
           " [--size WxH] [--content-scale N] [--frames N] [--resources DIR] [--store DIR] [--log FILE]"
           " [--screenshot FILE] [--screenshot-at FRAME,FILE] [--obb FILE]"
           " [--touch FRAME,began|moved|ended|cancelled,X,Y] [--type FRAME,TEXT] [--delete FRAME] [--ca-bundle FILE]"
           " [--channel NAME] [--version-code N] [--store-login USER:PASSWORD] [--background FRAME:SECONDS]"
           " [--realtime] (a step's FRAME is a number or MARK+N)";
}

// Returns false so that parse can record the message and leave in one statement.
bool HostOptions::fail(const std::string& message)
{
    m_error = message;
    return false;
}

// Stops at the first argument it cannot read, with the earlier ones already stored, so the values
// are meant for use only after true. A repeated flag replaces its earlier value, while steps add
// up.
bool HostOptions::parse(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--realtime") {
            m_realtime = true;
            continue;
        }
        // Checked before the value is looked for, so a mistyped last flag is called unknown rather
        // than short of a value. A flag missing from this table never reaches its branch below.
        static const char* const kFlags[] = {"--size", "--content-scale", "--frames", "--resources",
                                             "--store", "--log", "--screenshot", "--screenshot-at", "--obb",
                                             "--touch", "--type", "--delete", "--ca-bundle", "--channel",
                                             "--version-code", "--store-login", "--background"};
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags))
            return fail("unknown flag: " + flag);
        if (i + 1 >= argc)
            return fail("missing value for " + flag);
        // The next argument is taken whatever it looks like: "--log --frames" names a log file
        // "--frames".
        std::string value = argv[++i];
        bool ok = true;
        if (flag == "--size") {
            ok = parseSize(value);
        } else if (flag == "--content-scale") {
            // The member is written before its range is tested, so after a refused value such as 9
            // it holds 9 while parse returns false.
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
            // Has its own message, because the general one below repeats the value and would print
            // the password.
            if (value.find(':') == std::string::npos)
                return fail("bad value for --store-login: it takes USER:PASSWORD");
            m_storeLogin = value;
        } else if (flag == "--background") {
            ok = parseBackground(value);
        } else {
            // Takes what is left of the table: the four step flags. A flag added to the table
            // without a branch of its own would land here and be read as a screenshot.
            ok = parseStep(flag, value);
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
    // "1334x750" gives 1334 and 750. In "1x2x3" the second part is "2x3", which readInt refuses.
    return readInt(text.substr(0, x), 1, kMaxPixels, m_width) && readInt(text.substr(x + 1), 1, kMaxPixels, m_height);
}

bool HostOptions::parseBackground(const std::string& text)
{
    // "120:2.5" means 2.5 seconds before frame 120. The frame starts at 1 because 0 stands for
    // never; a stay of 0 seconds is allowed.
    std::size_t colon = text.find(':');
    return colon != std::string::npos && readInt(text.substr(0, colon), 1, kMaxFrames, m_backgroundFrame) &&
           readFloat(text.substr(colon + 1), m_backgroundSeconds) && m_backgroundSeconds >= 0 &&
           m_backgroundSeconds <= kMaxBackgroundSeconds;
}

// A frame number, or MARK+N with N at least 1 (the step comes after the frame that logged the mark).
bool HostOptions::parseFrameAt(const std::string& text, FrameAt& at)
{
    // "42" gives frame 42 with no mark, and "loaded+3" gives mark "loaded" with frame 3. A mark
    // cannot contain a plus, so the first one is the separator, and "a+b+3" fails on "b+3".
    std::size_t plus = text.find('+');
    if (plus == std::string::npos) {
        at.mark.clear();
        return readInt(text, 1, kMaxFrames, at.frame);
    }
    at.mark = text.substr(0, plus);
    return isMarkName(at.mark) && readInt(text.substr(plus + 1), 1, kMaxFrames, at.frame);
}

bool HostOptions::parseFrameAndRest(const std::string& text, FrameAt& at, std::string& rest)
{
    // Only the first comma splits, so typed text may hold commas: "10,a,b" gives frame 10 and
    // "a,b". An empty rest is let through for the caller to judge.
    std::size_t comma = text.find(',');
    if (comma == std::string::npos || !parseFrameAt(text.substr(0, comma), at))
        return false;
    rest = text.substr(comma + 1);
    return true;
}

// --touch, --type, --delete and --screenshot-at; the step joins the others in the order given.
bool HostOptions::parseStep(const std::string& flag, const std::string& value)
{
    Step step;
    step.flag = flag + " " + value;
    bool ok = false;
    // The touch branch sets no kind, since a new Step is a Touch by default.
    if (flag == "--touch") {
        ok = parseTouch(value, step);
    } else if (flag == "--type") {
        step.kind = StepKind::Text;
        ok = parseFrameAndRest(value, step.at, step.text);
    } else if (flag == "--delete") {
        step.kind = StepKind::DeleteBackward;
        ok = parseFrameAt(value, step.at);
    } else {
        step.kind = StepKind::Screenshot;
        // A screenshot needs a file name, whereas --type accepts an empty text.
        ok = parseFrameAndRest(value, step.at, step.text) && !step.text.empty();
    }
    if (ok)
        m_steps.push_back(step);
    return ok;
}

bool HostOptions::parseTouch(const std::string& text, Step& step)
{
    std::string rest;
    // "5,began,100,200" is peeled from the left: frame 5 first, then the phase "began", then x 100
    // and y 200.
    if (!parseFrameAndRest(text, step.at, rest))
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
    // The coordinates need only be finite; they are not held to the window size, so a touch can
    // lie outside it.
    if (split == std::string::npos || !readFloat(coordinates.substr(0, split), step.point.x) ||
        !readFloat(coordinates.substr(split + 1), step.point.y))
        return false;
    return true;
}
