// The host's command line: window size, content scale, frame count, folders and files for later layers, the
// expansion file, the update server's trust store, what the Java stand-ins answer (the store channel, the version
// code, a store login), input to replay (touches, typing, the delete key) at given frames, a stay in the
// background, and frames paced to the wall clock.
#pragma once

#include <string>
#include <vector>

class HostOptions {
public:
    enum class InputKind { Touch, Text, DeleteBackward };
    // In the order of the phase numbers the library's C interface takes.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    struct Point {
        float x = 0;
        float y = 0;
        bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    };
    // Input delivered before the given frame (1 is the first); touches in screen points, y down.
    struct InputStep {
        int frame;
        InputKind kind;
        TouchPhase phase;
        Point point;
        std::string text;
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
    const std::vector<InputStep>& input() const { return m_input; }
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
    bool parseTouch(const std::string& text);
    bool parseFrameAndRest(const std::string& text, int& frame, std::string& rest);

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
    std::vector<InputStep> m_input;
    std::string m_channel;
    int m_versionCode = 1;
    std::string m_storeLogin;
    int m_backgroundFrame = 0;
    float m_backgroundSeconds = 0;
    bool m_realtime = false;
    std::string m_error;
};
