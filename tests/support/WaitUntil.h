// The one bounded wait of the tests that watch another thread: polls a condition until it holds or a
// deadline passes.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// A failure bound only: it answers true as soon as the condition holds, so the bound can be generous
// enough for a loaded sanitizer machine. The condition may do work of its own (step a frame).
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
