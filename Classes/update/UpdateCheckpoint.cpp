// The update road's checkpoints and their one process-wide handler.
#include "UpdateCheckpoint.h"

namespace {
UpdateCheckpoint::Handler g_handler = nullptr;
}

void UpdateCheckpoint::setHandler(Handler handler) { g_handler = handler; }

void UpdateCheckpoint::reach(const char* name)
{
    if (g_handler)
        g_handler(name);
}
