// The host's run of the loaded library, frame by frame.
#include "HostRun.h"

#include "JavaVirtualMachine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
// Calls a static method of a stand-in with the arguments; false, with the reason logged, when it throws.
template <typename... Arguments>
bool callStatic(JNIEnv* env, const HostRun::Log& log, const char* className, const char* method,
                const char* signature, Arguments... arguments)
{
    jclass owner = env->FindClass(className);
    jmethodID id = owner ? env->GetStaticMethodID(owner, method, signature) : nullptr;
    const bool returnsVoid = signature[std::char_traits<char>::length(signature) - 1] == 'V';
    if (id && returnsVoid)
        env->CallStaticVoidMethod(owner, id, arguments...);
    else if (id)
        env->DeleteLocalRef(env->CallStaticObjectMethod(owner, id, arguments...));
    const bool failed = !id || env->ExceptionCheck();
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    if (owner)
        env->DeleteLocalRef(owner);
    if (failed)
        log(std::string("host: ") + className + "." + method + " failed");
    return !failed;
}

// The activity stand-in loads the library, as the Java side of a phone does; its JNI_OnLoad runs there.
bool loadLibrary(JNIEnv* env, const HostRun::Log& log, const char* path)
{
    jstring jpath = env->NewStringUTF(path);
    const bool loaded =
        callStatic(env, log, "com/qel/engine/EngineActivity", "loadLibrary", "(Ljava/lang/String;)V", jpath);
    env->DeleteLocalRef(jpath);
    return loaded;
}
} // namespace

HostRun::HostRun(const HostOptions& options, Log log)
    : m_options(options), m_log(std::move(log)), m_schedule(options.steps())
{
}

HostRun::~HostRun()
{
    if (m_sinkSet)
        m_library.setLogSink(nullptr, nullptr);
}

void HostRun::libraryLine(const char* line, void* context)
{
    HostRun* run = static_cast<HostRun*>(context);
    run->m_log(line);
    std::string mark = StepSchedule::markOf(line);
    if (mark.empty())
        return;
    std::lock_guard<std::mutex> lock(run->m_pendingMutex);
    run->m_pending.push_back(std::move(mark));
}

// The marks logged since the last time count for the frame just driven (0 before the first).
void HostRun::takeMarks()
{
    m_marks.clear();
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_marks.swap(m_pending);
    }
    for (const std::string& mark : m_marks)
        m_schedule.noteMark(mark, m_frame);
}

// The Android side first, as on a phone: the VM with the game's Java classes, then the library it loads. The
// folders, the log and the settings go in before the first nativeInit. The resource folder defaults to the built
// demo resources; the store and download folders default to the per-user data folder, outside the source tree.
bool HostRun::start(const std::vector<std::string>& vmOptions)
{
    JNIEnv* env = JavaVirtualMachine::start(QEL_PLATFORM_JAR, vmOptions) ? JavaVirtualMachine::mainEnv() : nullptr;
    m_standIns = std::make_unique<HostStandIns>(env, m_log);
    if (!env || !m_standIns->answer(m_options) || !loadLibrary(env, m_log, QEL_CLIENT_LIBRARY) ||
        !m_library.find(QEL_CLIENT_LIBRARY, m_log)) {
        m_log("host: the Java side did not start");
        return false;
    }
    m_library.setLogSink(&HostRun::libraryLine, this);
    m_sinkSet = true;
    const std::string& store = m_options.store();
    const std::string resources = m_options.resources().empty() ? QEL_DEMO_RESOURCES : m_options.resources();
    const std::string download = store.empty() ? "" : store + "/download";
    m_library.setRoots(resources.c_str(), store.c_str(), download.c_str());
    m_library.setContentScale(m_options.contentScale());
    m_library.setCaBundle(m_options.caBundle().c_str());
    m_library.setExpansionFile(m_options.obb().c_str());
    // A fault test names the point of the update road where the process kills itself, in the kill-test runner's
    // variable; nothing else sets it.
    m_library.setKillPoint(std::getenv("QEL_KILL_POINT"));
    m_log("host: resources " + resources + ", store " + (store.empty() ? "(default)" : store));
    if (!callStatic(env, m_log, "com/qel/engine/EngineActivity", "create", "()Lcom/qel/engine/EngineActivity;") ||
        !callStatic(env, m_log, "com/qel/engine/EngineRenderer", "onSurfaceCreated", "(II)V", m_options.width(),
                    m_options.height())) {
        m_log("host: the Java side did not start");
        return false;
    }
    takeMarks();
    return true;
}

void HostRun::deliver(const HostOptions::Step& step)
{
    switch (step.kind) {
    case HostOptions::StepKind::Touch:
        m_library.touch(static_cast<int>(step.phase), step.point.x, step.point.y);
        break;
    case HostOptions::StepKind::Text:
        m_library.insertText(step.text.c_str());
        break;
    case HostOptions::StepKind::DeleteBackward:
        m_library.deleteBackward();
        break;
    case HostOptions::StepKind::Screenshot:
        break;
    }
}

// The stay in the background the flag asks for, as an activity's pause and resume: no frame is driven meanwhile.
void HostRun::stayInBackground()
{
    m_library.enterBackground();
    m_log("host: background before frame " + std::to_string(m_options.backgroundFrame()) + ", " +
          std::to_string(m_library.frameCount()) + " frames drawn");
    std::this_thread::sleep_for(std::chrono::duration<float>(m_options.backgroundSeconds()));
    m_library.enterForeground();
    char line[128];
    std::snprintf(line, sizeof line, "host: foreground after %g s, %llu frames drawn",
                  static_cast<double>(m_options.backgroundSeconds()), m_library.frameCount());
    m_log(line);
}

void HostRun::saveScreenshot(const std::string& file)
{
    if (m_library.saveScreenshot(file.c_str())) {
        std::printf("host: screenshot saved to %s\n", file.c_str());
    } else {
        m_log("host: the screenshot " + file + " could not be written");
        m_status = 1;
    }
}

// Ends each frame at its place on a schedule of 60 a second. A frame that ran late moves the schedule to now, so
// no burst of frames follows a slow one or a stay in the background.
void HostRun::waitForNextFrame()
{
    using Clock = std::chrono::steady_clock;
    m_deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrameTime));
    const Clock::time_point now = Clock::now();
    if (m_deadline < now)
        m_deadline = now;
    std::this_thread::sleep_until(m_deadline);
}

bool HostRun::frame()
{
    if (m_over || m_frame >= m_options.frames() || !m_library.isAnimating()) {
        m_over = true;
        return false;
    }
    ++m_frame;
    if (m_frame == m_options.backgroundFrame())
        stayInBackground();
    const std::vector<HostOptions::Step>& steps = m_schedule.steps();
    if (m_observer)
        m_observer->beforeStep(m_frame);
    m_hadInput = false;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (m_schedule.frameOf(i) == m_frame && steps[i].kind != HostOptions::StepKind::Screenshot) {
            deliver(steps[i]);
            m_hadInput = true;
        }
    m_library.step(kFrameTime);
    if (m_observer)
        m_observer->afterStep(m_frame);
    m_standIns->logNewCalls();
    if (m_options.realtime())
        waitForNextFrame();
    takeMarks();
    // Launch made the first scene; it runs from the first frame on, or launch failed.
    if (m_frame == 1 && !m_library.hasRunningScene()) {
        m_log("host: the application did not launch: no scene runs");
        m_launchFailed = true;
        m_over = true;
        return false;
    }
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (m_schedule.frameOf(i) == m_frame && steps[i].kind == HostOptions::StepKind::Screenshot)
            saveScreenshot(steps[i].text);
    return true;
}

int HostRun::finish()
{
    m_over = true;
    if (m_launchFailed)
        return 1;
    std::printf("host: ran %llu frames at %dx%d pixels, content scale %g\n", m_library.frameCount(),
                m_options.width(), m_options.height(), static_cast<double>(m_options.contentScale()));
    for (const std::string& line : m_schedule.missed(m_frame)) {
        m_log("host: " + line);
        m_status = 1;
    }
    // The last drawn frame, as the window showed it.
    if (!m_options.screenshot().empty())
        saveScreenshot(m_options.screenshot());
    std::fflush(stdout);
    return m_status;
}
