// The C interface of the library the Java VM loaded, found by name in that one copy (never a second one).
#pragma once

#include "HeadlessHost.h"
#include "HeadlessSettings.h"

#include <functional>
#include <string>

struct LoadedLibrary {
    decltype(&qel_headless_set_roots) setRoots = nullptr;
    decltype(&qel_headless_set_content_scale) setContentScale = nullptr;
    decltype(&qel_headless_set_log_sink) setLogSink = nullptr;
    decltype(&qel_headless_set_ca_bundle) setCaBundle = nullptr;
    decltype(&qel_headless_set_expansion_file) setExpansionFile = nullptr;
    decltype(&qel_headless_set_kill_point) setKillPoint = nullptr;
    decltype(&qel_headless_step) step = nullptr;
    decltype(&qel_headless_is_animating) isAnimating = nullptr;
    decltype(&qel_headless_frame_count) frameCount = nullptr;
    decltype(&qel_headless_has_running_scene) hasRunningScene = nullptr;
    decltype(&qel_headless_touch) touch = nullptr;
    decltype(&qel_headless_insert_text) insertText = nullptr;
    decltype(&qel_headless_delete_backward) deleteBackward = nullptr;
    decltype(&qel_headless_enter_background) enterBackground = nullptr;
    decltype(&qel_headless_enter_foreground) enterForeground = nullptr;
    decltype(&qel_headless_save_screenshot) saveScreenshot = nullptr;
    decltype(&qel_headless_live_objects) liveObjects = nullptr;
    decltype(&qel_headless_lua_heap_bytes) luaHeapBytes = nullptr;

    // Looks every name up in the copy already loaded from the path; false when it is not loaded or lacks a name
    // (each missing name is logged).
    bool find(const char* path, const std::function<void(const std::string&)>& log);
};
