// The desktop host: starts a Java VM, has the activity stand-in load the built library as a phone would, calls
// nativeInit through the renderer stand-in, and then drives that one loaded copy through its C interface: frames
// at 1/60 s while its animation runs (with --realtime, 60 a second of wall time), the input given on the command
// line, a stay in the background, the screenshot. It logs the calls into the Java stand-ins and prints a summary. It links none of the library's code.
#include "HeadlessHost.h"
#include "HeadlessSettings.h"
#include "HostOptions.h"
#include "HostStandIns.h"
#include "JavaVirtualMachine.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {
constexpr float kFrameTime = 1.0f / 60;

// Every line, the host's and the loaded copy's, goes to standard error, and with --log also to the file.
std::ofstream s_logFile;

void writeLine(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    if (s_logFile.is_open()) {
        s_logFile << line << '\n';
        s_logFile.flush();
    }
}

void libraryLine(const char* line, void*) { writeLine(line); }

// Ends each frame at its place on a schedule of 60 a second. A frame that ran late moves the schedule to now, so
// no burst of frames follows a slow one or a stay in the background.
class FramePacer {
public:
    void waitForNextFrame()
    {
        m_deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(kFrameTime));
        const Clock::time_point now = Clock::now();
        if (m_deadline < now)
            m_deadline = now;
        std::this_thread::sleep_until(m_deadline);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_deadline = Clock::now();
};

// The loaded copy's C interface, found by name in the library the VM loaded.
struct Library {
    decltype(&qel_headless_set_roots) setRoots = nullptr;
    decltype(&qel_headless_set_content_scale) setContentScale = nullptr;
    decltype(&qel_headless_set_log_sink) setLogSink = nullptr;
    decltype(&qel_headless_set_ca_bundle) setCaBundle = nullptr;
    decltype(&qel_headless_set_expansion_file) setExpansionFile = nullptr;
    decltype(&qel_headless_step) step = nullptr;
    decltype(&qel_headless_is_animating) isAnimating = nullptr;
    decltype(&qel_headless_frame_count) frameCount = nullptr;
    decltype(&qel_headless_has_running_scene) hasRunningScene = nullptr;
    decltype(&qel_headless_touch) touch = nullptr;
    decltype(&qel_headless_insert_text) insertText = nullptr;
    decltype(&qel_headless_delete_backward) deleteBackward = nullptr;
    decltype(&qel_headless_enter_background) enterBackground = nullptr;
    decltype(&qel_headless_enter_foreground) enterForeground = nullptr;
    decltype(&qel_headless_save_screenshot) saveScreenshot = nullptr;

    template <typename Function>
    static bool find(void* handle, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        if (!function)
            writeLine(std::string("host: the library has no ") + name);
        return function != nullptr;
    }

    // The copy the VM has already loaded (never a second one); false when it is not loaded or lacks a name.
    bool find(const char* path)
    {
        void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return false;
        bool all = find(handle, "qel_headless_set_roots", setRoots);
        all = find(handle, "qel_headless_set_content_scale", setContentScale) && all;
        all = find(handle, "qel_headless_set_log_sink", setLogSink) && all;
        all = find(handle, "qel_headless_set_ca_bundle", setCaBundle) && all;
        all = find(handle, "qel_headless_set_expansion_file", setExpansionFile) && all;
        all = find(handle, "qel_headless_step", step) && all;
        all = find(handle, "qel_headless_is_animating", isAnimating) && all;
        all = find(handle, "qel_headless_frame_count", frameCount) && all;
        all = find(handle, "qel_headless_has_running_scene", hasRunningScene) && all;
        all = find(handle, "qel_headless_touch", touch) && all;
        all = find(handle, "qel_headless_insert_text", insertText) && all;
        all = find(handle, "qel_headless_delete_backward", deleteBackward) && all;
        all = find(handle, "qel_headless_enter_background", enterBackground) && all;
        all = find(handle, "qel_headless_enter_foreground", enterForeground) && all;
        all = find(handle, "qel_headless_save_screenshot", saveScreenshot) && all;
        // The VM keeps its own reference; this one only looked the names up.
        dlclose(handle);
        return all;
    }
};

// Calls a static method of a stand-in with the arguments; false, with the reason logged, when it throws.
template <typename... Arguments>
bool callStatic(JNIEnv* env, const char* className, const char* method, const char* signature,
                Arguments... arguments)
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
        writeLine(std::string("host: ") + className + "." + method + " failed");
    return !failed;
}

// The activity stand-in loads the library, as the Java side of a phone does; its JNI_OnLoad runs there.
bool loadLibrary(JNIEnv* env, const char* path)
{
    jstring jpath = env->NewStringUTF(path);
    const bool loaded = callStatic(env, "com/qel/engine/EngineActivity", "loadLibrary", "(Ljava/lang/String;)V", jpath);
    env->DeleteLocalRef(jpath);
    return loaded;
}

void deliver(const Library& library, const HostOptions::InputStep& step)
{
    switch (step.kind) {
    case HostOptions::InputKind::Touch:
        library.touch(static_cast<int>(step.phase), step.point.x, step.point.y);
        break;
    case HostOptions::InputKind::Text:
        library.insertText(step.text.c_str());
        break;
    case HostOptions::InputKind::DeleteBackward:
        library.deleteBackward();
        break;
    }
}

// The folders, the log and the settings of the flags, before the first nativeInit. The resource folder defaults
// to the built demo resources; the store and download folders default to the per-user data folder, outside the
// source tree.
void configure(const Library& library, const HostOptions& options)
{
    library.setLogSink(&libraryLine, nullptr);
    const std::string resources = options.resources().empty() ? QEL_DEMO_RESOURCES : options.resources();
    const std::string download = options.store().empty() ? "" : options.store() + "/download";
    library.setRoots(resources.c_str(), options.store().c_str(), download.c_str());
    library.setContentScale(options.contentScale());
    library.setCaBundle(options.caBundle().c_str());
    library.setExpansionFile(options.obb().c_str());
    writeLine("host: resources " + resources + ", store " + (options.store().empty() ? "(default)" : options.store()));
}

// The stay in the background the flag asks for, as an activity's pause and resume: no frame is driven meanwhile.
void stayInBackground(const Library& library, const HostOptions& options)
{
    library.enterBackground();
    writeLine("host: background before frame " + std::to_string(options.backgroundFrame()) + ", " +
              std::to_string(library.frameCount()) + " frames drawn");
    std::this_thread::sleep_for(std::chrono::duration<float>(options.backgroundSeconds()));
    library.enterForeground();
    char line[128];
    std::snprintf(line, sizeof line, "host: foreground after %g s, %llu frames drawn",
                  static_cast<double>(options.backgroundSeconds()), library.frameCount());
    writeLine(line);
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    if (!options.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s\n", options.error().c_str(), HostOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (!options.logFile().empty()) {
        s_logFile.open(options.logFile(), std::ios::app);
        if (!s_logFile)
            std::fprintf(stderr, "host: cannot open the log file %s\n", options.logFile().c_str());
    }
    // The Android side first, as on a phone: the VM with the game's Java classes, then the library it loads.
    JNIEnv* env = JavaVirtualMachine::start(QEL_PLATFORM_JAR, {}) ? JavaVirtualMachine::mainEnv() : nullptr;
    HostStandIns standIns(env, &writeLine);
    Library library;
    if (!env || !standIns.answer(options) || !loadLibrary(env, QEL_CLIENT_LIBRARY) || !library.find(QEL_CLIENT_LIBRARY)) {
        std::fprintf(stderr, "host: the Java side did not start\n");
        return 1;
    }
    configure(library, options);
    if (!callStatic(env, "com/qel/engine/EngineActivity", "create", "()Lcom/qel/engine/EngineActivity;") ||
        !callStatic(env, "com/qel/engine/EngineRenderer", "onSurfaceCreated", "(II)V", options.width(),
            options.height())) {
        std::fprintf(stderr, "host: the Java side did not start\n");
        return 1;
    }

    FramePacer pacer;
    for (int frame = 1; frame <= options.frames() && library.isAnimating(); ++frame) {
        if (frame == options.backgroundFrame())
            stayInBackground(library, options);
        for (const HostOptions::InputStep& step : options.input())
            if (step.frame == frame)
                deliver(library, step);
        library.step(kFrameTime);
        standIns.logNewCalls();
        if (options.realtime())
            pacer.waitForNextFrame();
        // Launch made the first scene; it runs from the first frame on, or launch failed.
        if (frame == 1 && !library.hasRunningScene()) {
            writeLine("host: the application did not launch: no scene runs");
            return 1;
        }
    }
    std::printf("host: ran %llu frames at %dx%d pixels, content scale %g\n", library.frameCount(), options.width(),
                options.height(), static_cast<double>(options.contentScale()));
    int status = 0;
    if (!options.screenshot().empty()) {
        // The last drawn frame, as the window showed it.
        if (library.saveScreenshot(options.screenshot().c_str())) {
            std::printf("host: screenshot saved to %s\n", options.screenshot().c_str());
        } else {
            std::fprintf(stderr, "host: the screenshot %s could not be written\n", options.screenshot().c_str());
            status = 1;
        }
    }
    std::fflush(stdout);
    return status;
}
