// The host's command line: window size, content scale, frame count, folders and files for later layers, the
// expansion file, the update server's trust store, what the Java stand-ins answer (the store channel, the version
// code, a store login), steps at given frames (touches, typing, the delete key, screenshots), a stay in the
// background, and frames paced to the wall clock.
#pragma once

#include <string>
#include <vector>

class HostOptions {
public:
    enum class StepKind { Touch, Text, DeleteBackward, Screenshot };
    // In the order of the phase numbers the library's C interface takes.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    struct Point {
        float x = 0;
        float y = 0;
        bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    };
    // The frame of a step: with no mark, a frame number (1 is the first); with a mark, `frame` frames after the
    // one in which the library logs "mark MARK" (see StepSchedule for which of its lines counts).
    struct FrameAt {
        std::string mark;
        int frame = 0;
    };
    // Input is delivered before its frame, a screenshot saved once its frame is drawn. Touches are in screen
    // points, y down; `text` is the typed text or the screenshot's file; `flag` is the step as it was given, for
    // messages.
    struct Step {
        FrameAt at;
        StepKind kind = StepKind::Touch;
        TouchPhase phase = TouchPhase::Began;
        Point point;
        std::string text;
        std::string flag;
    };

    // Reads the arguments after the program name; false for anything it does not understand, with error() set.
    bool parse(int argc, const char* const argv[]);
    const std::string& error() const { return m_error; }
    static std::string usage(const std::string& program);

    int width() const { return m_width; }
    int height() const { return m_height; }
    float contentScale() const { return m_contentScale; }
    int frames() const { return m_frames; }
    const std::string& resources() const { return m_resources; }
    const std::string& store() const { return m_store; }
    const std::string& logFile() const { return m_logFile; }
    const std::string& screenshot() const { return m_screenshot; }
    // The expansion file the first start unpacks (empty: none).
    const std::string& obb() const { return m_obb; }
    // The certificates that verify the update server; empty: the system's.
    const std::string& caBundle() const { return m_caBundle; }
    // The timed steps in the order they were given.
    const std::vector<Step>& steps() const { return m_steps; }
    // The store channel the platform class names ("" by default) and the application's version code (1).
    const std::string& channel() const { return m_channel; }
    int versionCode() const { return m_versionCode; }
    // "USER:PASSWORD", the login the stand-in store answers a login with; empty: it does not answer.
    const std::string& storeLogin() const { return m_storeLogin; }

    // The frame before which the application goes to the background (0: never), and how many seconds it stays.
    int backgroundFrame() const { return m_backgroundFrame; }
    float backgroundSeconds() const { return m_backgroundSeconds; }
    // Frames at 60 a second of wall time, as on a phone (so a download spans frames), rather than at once.
    bool realtime() const { return m_realtime; }

private:
    bool parseBackground(const std::string& text);
    bool fail(const std::string& message);
    bool parseSize(const std::string& text);
    bool parseStep(const std::string& flag, const std::string& value);
    static bool parseFrameAt(const std::string& text, FrameAt& at);
    static bool parseFrameAndRest(const std::string& text, FrameAt& at, std::string& rest);
    static bool parseTouch(const std::string& text, Step& step);

    int m_width = 1334;
    int m_height = 750;
    float m_contentScale = 1;
    int m_frames = 60;
    std::string m_resources;
    std::string m_store;
    std::string m_logFile;
    std::string m_screenshot;
    std::string m_obb;
    std::string m_caBundle;
    std::vector<Step> m_steps;
    std::string m_channel;
    int m_versionCode = 1;
    std::string m_storeLogin;
    int m_backgroundFrame = 0;
    float m_backgroundSeconds = 0;
    bool m_realtime = false;
    std::string m_error;
};
