// The file logger: every line is "[time] [level] message" and is flushed at once.
#include "TQLogger.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <string>

namespace {
// The stamp must read the same whatever locale the process runs in, so tools can parse it.
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// The stamp is at most 23 characters ("%d-%b-%Y %H:%M:%S" gives 20 in the C locale).
const size_t kTimeTextLimit = 23;
} // namespace

TQLogger::TQLogger(const char* path)
    : m_timeBuffer(new char[kTimeBufferSize]()), m_lineBuffer(new char[kLineBufferSize]())
{
    if (path)
        m_file = std::fopen(path, "a+");
}

TQLogger::~TQLogger()
{
    delete[] m_timeBuffer;
    delete[] m_lineBuffer;
    if (m_file)
        std::fclose(m_file);
}

void TQLogger::setLevel(const char* name)
{
    if (name && std::strcmp(name, "error") == 0) {
        m_level = kLevelError;
    } else if (name && std::strcmp(name, "debug") == 0) {
        m_level = kLevelDebug;
    } else {
        m_level = kLevelInfo;
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }
}

const char* TQLogger::get_curr_time()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    m_timeBuffer[0] = '\0';
    if (!localtime_r(&now, &local))
        return m_timeBuffer;
    if (cLocale() == static_cast<locale_t>(0)
        || strftime_l(m_timeBuffer, kTimeTextLimit + 1, "%d-%b-%Y %H:%M:%S", &local, cLocale()) == 0)
        m_timeBuffer[0] = '\0';
    return m_timeBuffer;
}

void TQLogger::writeLine(bool levelAllows, const char* tag, const char* format, va_list values)
{
    get_curr_time();
    if (!m_file || !levelAllows)
        return;
    if (!format)
        format = "";
    va_list copy;
    va_copy(copy, values);
    int needed = std::vsnprintf(m_lineBuffer, kLineBufferSize, format, values);
    std::string longMessage;
    const char* message = m_lineBuffer;
    if (needed < 0) {
        m_lineBuffer[0] = '\0';
    } else if (static_cast<unsigned>(needed) >= kLineBufferSize) {
        // A message that does not fit the line buffer is written whole, never cut.
        longMessage.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&longMessage[0], longMessage.size(), format, copy);
        longMessage.resize(static_cast<size_t>(needed));
        message = longMessage.c_str();
    }
    va_end(copy);
    std::fprintf(m_file, "[%s] [%s] %s\n", m_timeBuffer, tag, message);
    std::fflush(m_file);
}

void TQLogger::debugLog(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    writeLine(m_level == kLevelDebug, "debug", format, values);
    va_end(values);
}

void TQLogger::errorLog(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    writeLine(m_level == kLevelError || m_level == kLevelDebug, "error", format, values);
    va_end(values);
}

void TQLogger::infoLog(const char* format, ...)
{
    va_list values;
    va_start(values, format);
    writeLine(m_level == kLevelInfo, "info", format, values);
    va_end(values);
}
