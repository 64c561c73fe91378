// The engine log; thread-safe, since the connection and loader threads log too.
#include "EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {
// Once the record is this long, each new line pushes out the oldest.
constexpr size_t kRecentLimit = 4000;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> recent;
    EngineLog::Sink sink;
    bool echo = true;
};

LogState& state()
{
    static LogState* s = new LogState(); // never destroyed: threads may log during exit
    return *s;
}
} // namespace

// Formats into a stack buffer first and allocates only when the text does not fit, then hands the
// line to write.
void EngineLog::log(const char* format, ...)
{
    char small[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    // A negative result is a formatting error; the line is dropped.
    if (needed < 0) {
        va_end(copy);
        return;
    }
    // The count leaves out the terminating zero: 511 characters fit, 512 need the second pass.
    if (static_cast<size_t>(needed) < sizeof small) {
        va_end(copy);
        write(small);
        return;
    }
    // The extra character is room for the terminating zero, cut off again after formatting.
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, copy);
    va_end(copy);
    text.resize(static_cast<size_t>(needed));
    write(text);
}

// The sink runs with the mutex held, which keeps lines from several threads in order. A sink must
// therefore not call back into EngineLog, or it deadlocks.
void EngineLog::write(const std::string& line)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.push_back(line);
    if (s.recent.size() > kRecentLimit)
        s.recent.pop_front();
    // An installed sink receives lines even when echo is off.
    if (s.sink)
        s.sink(line);
    else if (s.echo)
        std::fprintf(stderr, "%s\n", line.c_str());
}

void EngineLog::setSink(Sink sink)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

void EngineLog::setEcho(bool echo)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

std::vector<std::string> EngineLog::recentLines()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<std::string>(s.recent.begin(), s.recent.end());
}

bool EngineLog::contains(const std::string& fragment)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& line : s.recent)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void EngineLog::clearRecent()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.clear();
}
