// The in-process Java VM.
#include "JavaVirtualMachine.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
// Creates the process's single Java VM and collects what it prints. All functions share this
// state: start fills in vm and mainEnv, captureOutput appends to output, and the getters read
// under mutex. The VM may print while it is being created, and captureOutput then takes mutex, so
// start holds only startMutex during creation; holding mutex there would deadlock.
struct VmState {
    std::mutex startMutex; // held for a whole start, so two threads never create two VMs
    std::mutex mutex;
    JavaVM* vm = nullptr;
    JNIEnv* mainEnv = nullptr;
    std::string output;
};

VmState& state()
{
    static VmState* s = new VmState(); // never destroyed: VM threads may still print during exit
    return *s;
}

// The VM prints through this hook, so its warnings can be read back.
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args)
{
    (void)stream;
    char small[1024];
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    // vsnprintf returns the length without the terminator: 1023 characters still fit, while 1024
    // take the second pass with a 1025-byte buffer that is then cut back to 1024.
    if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
        text = small;
    } else if (needed >= 0) {
        text.assign(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, copy);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(copy);
    std::fputs(text.c_str(), stderr);
    VmState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.output += text;
    return needed;
}
} // namespace

JavaVM* JavaVirtualMachine::start(const std::string& classPath, const std::vector<std::string>& options)
{
    VmState& s = state();
    std::lock_guard<std::mutex> starting(s.startMutex);
    if (JavaVM* vm = running())
        return vm;
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into these strings, so texts must be complete before this loop and must
    // outlive JNI_CreateJavaVM.
    for (std::string& text : texts) {
        JavaVMOption option{};
        option.optionString = &text[0];
        vmOptions.push_back(option);
    }
    JavaVMOption hook{};
    hook.optionString = const_cast<char*>("vfprintf");
    hook.extraInfo = reinterpret_cast<void*>(&captureOutput);
    vmOptions.push_back(hook);

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the VM doesn't know makes the start fail, and start then returns null.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "JavaVirtualMachine: the Java VM did not start\n");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    s.vm = vm;
    s.mainEnv = env;
    return vm;
}

JavaVM* JavaVirtualMachine::running()
{
    VmState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.vm;
}

JNIEnv* JavaVirtualMachine::mainEnv()
{
    VmState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A JNIEnv is valid only on its own thread, so other threads must not use this one.
    return s.mainEnv;
}

std::string JavaVirtualMachine::output()
{
    VmState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.output;
}
