// Starting the child with fork and exec, collecting its output and its end within the time-out.
#include "KillTestRunner.h"

#include "KillPoint.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
constexpr std::size_t kMaxOutput = 1 << 20;

// Searched before the fork: after it, the child may call only what is safe in a copy of a threaded process.
std::string findProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start);
        candidate = (candidate.empty() ? "." : candidate) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// The test's environment with the given entries put in place of those of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& added)
{
    std::vector<std::string> result;
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : added)
            replaced = replaced || nameOf(change) == nameOf(text);
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

const char* endingName(KillTestRunner::Ending ending)
{
    switch (ending) {
    case KillTestRunner::Ending::Exited:
        return "exited";
    case KillTestRunner::Ending::KilledAtPoint:
        return "killed at its kill point";
    case KillTestRunner::Ending::Signalled:
        return "ended by a signal";
    case KillTestRunner::Ending::TimedOut:
        return "timed out";
    case KillTestRunner::Ending::NotStarted:
        break;
    }
    return "not started";
}
// Whether the file is an ELF program of the architecture this code was compiled for.
bool builtForThisArchitecture(const std::string& path)
{
#if defined(__aarch64__)
    constexpr unsigned kMachine = EM_AARCH64;
#elif defined(__x86_64__)
    constexpr unsigned kMachine = EM_X86_64;
#else
    constexpr unsigned kMachine = EM_NONE;
#endif
    unsigned char header[EI_NIDENT + 4] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool whole = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    // e_machine follows e_ident and the 16-bit e_type, in the file's byte order (little-endian on both).
    return whole && std::memcmp(header, ELFMAG, SELFMAG) == 0 && (header[18] | header[19] << 8) == kMachine;
}

} // namespace

std::string KillTestRunner::Result::describe() const
{
    std::string text = endingName(ending);
    if (ending == Ending::Exited)
        text += " with " + std::to_string(exitCode);
    if (ending == Ending::Signalled)
        text += std::string(" ") + strsignal(signal);
    return text + "; output:\n" + output;
}

KillTestRunner::Result KillTestRunner::run(const std::string& program, const Options& options)
{
    Result result;
    const std::string path = findProgram(program);
    if (path.empty()) {
        result.output = program + " not found";
        return result;
    }
    // Under a cross build's emulator, a program of the build's own architecture cannot be exec'd directly (the
    // machine's own programs can): it goes through the emulator that runs the tests themselves.
    const std::string emulator = builtForThisArchitecture(path) ? QEL_CHILD_EMULATOR : "";
    const std::string executable = emulator.empty() ? path : emulator;
    std::vector<std::string> argumentTexts{path};
    if (!emulator.empty())
        argumentTexts.insert(argumentTexts.begin(), emulator);
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> added = options.environment;
    added.push_back(std::string(KillPoint::kVariable) + "=" + options.killPoint);
    std::vector<std::string> environmentTexts = environmentWith(added);
    std::vector<char*> argv = pointers(argumentTexts);
    std::vector<char*> envp = pointers(environmentTexts);
    const char* directory = options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        result.output = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }
    rlimit fileSize{};
    ::getrlimit(RLIMIT_FSIZE, &fileSize);
    if (options.fileSizeLimit > 0)
        fileSize.rlim_cur = std::min<rlim_t>(options.fileSizeLimit, fileSize.rlim_max);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe after a fork of a threaded process, up to the exec.
        ::setpgid(0, 0);
        if (options.fileSizeLimit > 0 &&
            (::sigaction(SIGXFSZ, &ignore, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0))
            ::_exit(126);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        if (directory && ::chdir(directory) != 0)
            ::_exit(126);
        ::execve(executable.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
        ::close(out[0]);
        result.output = std::string("no fork: ") + std::strerror(errno);
        return result;
    }
    // Set from both sides, so the group exists whichever runs first.
    ::setpgid(pid, pid);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
    bool open = true;
    int status = 0;
    bool reaped = false;
    for (;;) {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        bool readSome = false;
        if (open) {
            // Short slices while the child runs, so its end is seen soon; once it is reaped, only what is already
            // in the pipe is read, so a grandchild holding the pipe open is not waited for.
            pollfd readable{out[0], POLLIN, 0};
            if (::poll(&readable, 1, reaped ? 0 : static_cast<int>(std::min<long long>(left, 20))) > 0) {
                char buffer[4096];
                const ssize_t count = ::read(out[0], buffer, sizeof buffer);
                readSome = count > 0;
                if (readSome && result.output.size() < kMaxOutput)
                    result.output.append(buffer, static_cast<std::size_t>(count));
                if (count == 0 || (count < 0 && errno != EINTR))
                    open = false;
            }
        } else if (!reaped) {
            ::usleep(2000);
        }
        if (reaped && !readSome)
            break;
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid)
            reaped = true;
    }
    ::close(out[0]);
    if (!reaped) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        result.ending = Ending::TimedOut;
        return result;
    }
    if (WIFEXITED(status)) {
        result.ending = Ending::Exited;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        const bool atPoint = result.signal == SIGKILL && !options.killPoint.empty() &&
                             result.output.find("kill point " + options.killPoint + "\n") != std::string::npos;
        result.ending = atPoint ? Ending::KilledAtPoint : Ending::Signalled;
    }
    return result;
}
