// Killing the child at its named point.
#include "KillPoint.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

const char* const KillPoint::kVariable = "QEL_KILL_POINT";

void KillPoint::reached(const char* name)
{
    const char* wanted = std::getenv(kVariable);
    if (!wanted || !name || std::strcmp(wanted, name) != 0)
        return;
    const std::string line = std::string("kill point ") + name + "\n";
    // Unbuffered, so the runner sees the line even though the process never flushes again.
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // The kill below tells the runner enough.
    }
    ::kill(::getpid(), SIGKILL);
    ::pause();
}
