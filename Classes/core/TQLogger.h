// A file logger: time-stamped lines at three levels appended to one text file.
#pragma once

#include <cstdarg>
#include <cstdio>

// Level info (0) writes only info lines, error (1) only error lines, debug (2) debug and error lines.
// Choosing any level but "error" and "debug" closes the file for good. The caller's format and values
// are printed into the message first, so a "%" inside a message is written as it stands.
class TQLogger {
public:
    // Opens the path for appending and reading; a null path, or one that cannot be opened, gives a
    // logger that writes nothing.
    explicit TQLogger(const char* path);
    virtual ~TQLogger();
    TQLogger(const TQLogger&) = delete;
    TQLogger& operator=(const TQLogger&) = delete;

    void setLevel(const char* name);

    // The local time as "%d-%b-%Y %H:%M:%S" with the C locale's month names, kept in the time buffer
    // until the next call; empty if it would not fit in 23 characters.
    const char* get_curr_time();

    void debugLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void errorLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void infoLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    static const int kLevelInfo = 0;
    static const int kLevelError = 1;
    static const int kLevelDebug = 2;

private:
    void writeLine(bool levelAllows, const char* tag, const char* format, va_list values)
        __attribute__((format(printf, 4, 0)));

    static const unsigned kTimeBufferSize = 64;
    static const unsigned kLineBufferSize = 512;

    int m_level = kLevelInfo;
    char* m_timeBuffer;
    char* m_lineBuffer;
    FILE* m_file = nullptr;
};
