// Entry and exit lines of traced functions, with their nesting depth.
#include "TQDetectLogObject.h"

#include "EngineLog.h"

#include <atomic>

namespace {
// Each object logs an entry line when made and an exit line when destroyed, indented by a
// per-thread depth. m_logged fixes the choice at construction, so switching tracing in between
// cannot unbalance the depth.
std::atomic<bool> g_enabled{false};
thread_local int t_depth = 0;

const char* orEmpty(const char* text) { return text ? text : ""; }
} // namespace

void TQDetectLogObject::setEnabled(bool enabled) { g_enabled = enabled; }
bool TQDetectLogObject::isEnabled() { return g_enabled; }

TQDetectLogObject::TQDetectLogObject(const char* source, const char* signature, int line)
    : m_source(source), m_signature(signature), m_line(line), m_logged(g_enabled)
{
    if (!m_logged)
        return;
    // The width pads an empty string: depth 3 gives 6 spaces.
    EngineLog::log("trace %*s> %s (%s:%d)", 2 * t_depth, "", orEmpty(m_signature), orEmpty(m_source), m_line);
    ++t_depth;
}

TQDetectLogObject::~TQDetectLogObject()
{
    if (!m_logged)
        return;
    // Lowered before logging, so the exit line aligns with its entry line.
    --t_depth;
    EngineLog::log("trace %*s< %s (%s:%d)", 2 * t_depth, "", orEmpty(m_signature), orEmpty(m_source), m_line);
}
