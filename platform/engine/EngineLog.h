// The engine log: every line goes to standard error (or an installed sink) and to a short in-memory record.
#pragma once

#include <functional>
#include <string>
#include <vector>

class EngineLog {
public:
    // printf-style; the formatted text becomes one line.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void write(const std::string& line);

    // Replaces the default standard-error output; an empty sink restores it.
    using Sink = std::function<void(const std::string&)>;
    static void setSink(Sink sink);
    // The default output to standard error can be silenced (the record is kept either way).
    static void setEcho(bool echo);

    // The most recent lines, oldest first, for tests.
    static std::vector<std::string> recentLines();
    static bool contains(const std::string& fragment);
    static void clearRecent();
};
