// One run of the loaded library the way the desktop host drives it: the Java VM and its stand-ins, the library
// loaded by the activity stand-in, its settings, then frame by frame at 1/60 s (with --realtime, 60 a second of
// wall time) the timed steps (input before its frame, screenshots after it), a stay in the background and the
// stand-ins' call log. The host program and the
// benchmark of the demo's road share it.
#pragma once

#include "HostOptions.h"
#include "HostStandIns.h"
#include "LoadedLibrary.h"
#include "StepSchedule.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HostRun {
public:
    using Log = std::function<void(const std::string& line)>;

    // Called right around the library's own part of each frame (its input and its step), so a caller can
    // measure that part alone.
    class StepObserver {
    public:
        virtual ~StepObserver() = default;
        virtual void beforeStep(int frame) = 0;
        virtual void afterStep(int frame) = 0;
    };

    static constexpr float kFrameTime = 1.0f / 60;

    // Every line, the host's and the library's, goes to the log.
    HostRun(const HostOptions& options, Log log);
    ~HostRun();
    HostRun(const HostRun&) = delete;
    HostRun& operator=(const HostRun&) = delete;

    // The VM (with the further options given), the stand-ins' answers, the loaded library and its settings,
    // the activity and the surface, which makes nativeInit run. False, with the reason logged, when any fails.
    bool start(const std::vector<std::string>& vmOptions = {});

    // One frame; false, driving none, once the run is over: its frames are done, the application no longer
    // wants frames, or the first frame showed that launch failed.
    bool frame();

    // The end of the run: the summary, the marked steps that never came (each logged by its mark), and the
    // --screenshot. Answers the exit status: 0, or 1 when launch failed, a step never came or a picture
    // could not be written.
    int finish();

    void setObserver(StepObserver* observer) { m_observer = observer; }
    // The frames driven so far.
    int frames() const { return m_frame; }
    // The marks the library logged in the last frame driven, and whether input was delivered before it.
    const std::vector<std::string>& marks() const { return m_marks; }
    bool hadInput() const { return m_hadInput; }
    const LoadedLibrary& library() const { return m_library; }
    const StepSchedule& schedule() const { return m_schedule; }

private:
    static void libraryLine(const char* line, void* context);
    void takeMarks();
    void deliver(const HostOptions::Step& step);
    void stayInBackground();
    void saveScreenshot(const std::string& file);
    void waitForNextFrame();

    const HostOptions& m_options;
    Log m_log;
    LoadedLibrary m_library;
    std::unique_ptr<HostStandIns> m_standIns;
    StepSchedule m_schedule;
    StepObserver* m_observer = nullptr;
    bool m_sinkSet = false;
    int m_frame = 0;
    bool m_over = false;
    bool m_launchFailed = false;
    int m_status = 0;
    bool m_hadInput = false;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::now();
    // Marks arrive from whichever thread logs; the frame loop takes them after each step.
    std::mutex m_pendingMutex;
    std::vector<std::string> m_pending;
    std::vector<std::string> m_marks;
};
