// The native alert box. Headless, it logs the alert and records it, so tests and the host can see it.
#pragma once

#include <string>
#include <vector>

class EngineAlert {
public:
    struct Shown {
        std::string message;
        std::string title;
    };

    static void show(const char* message, const char* title);
    static std::vector<Shown> shownAlerts();
    static void clear();
};
