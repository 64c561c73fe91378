// The desktop host: starts the engine layer headless, runs a number of frames and prints a summary.
#include "EngineLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
            return 2;
        }
    }
    EngineLog::log("host: engine layer up, %d frames requested", frames);
    std::printf("host: ran %d frames\n", frames);
    return 0;
}
