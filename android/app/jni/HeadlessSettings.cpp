// The host's settings of the loaded copy's update and archive layers.
#include "HeadlessSettings.h"

#include "HttpSettings.h"
#include "TQZip.h"
#include "UpdateCheckpoint.h"

#include <csignal>
#include <string>
#include <unistd.h>

namespace {
// Set before the first nativeInit and only read after, also on the extractor's thread.
std::string& killPoint()
{
    static std::string name;
    return name;
}

// Nothing of the process runs after it: no destructor, flush or exit handler, as when a phone kills the game.
void killAtPoint(const char* name)
{
    if (!name || killPoint() != name)
        return;
    const std::string line = std::string("kill point ") + name + "\n";
    // Unbuffered, so the line is out before the kill.
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // The signal tells the parent enough.
    }
    ::kill(::getpid(), SIGKILL);
    ::pause();
}
} // namespace

extern "C" {
void qel_headless_set_ca_bundle(const char* path) { HttpSettings::shared().caBundle = path ? path : ""; }

void qel_headless_set_expansion_file(const char* path) { TQEngine::TQZip::setExpansionFile(path ? path : ""); }

void qel_headless_set_kill_point(const char* name)
{
    killPoint() = name ? name : "";
    UpdateCheckpoint::setHandler(killPoint().empty() ? nullptr : &killAtPoint);
}
}
