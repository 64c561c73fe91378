// Finding the loaded library's C interface with dlsym.
#include "LoadedLibrary.h"

#include <dlfcn.h>

namespace {
// Fills a table of function pointers from a library the process has already loaded, so calls
// through it reach that running copy. find takes a handle, passes each exported name and its
// member through findName, and closes the handle. The pointer type comes from the member alone, so
// a name paired with the wrong member still compiles.
template <typename Function>
bool findName(void* handle, const char* name, Function& function, const std::function<void(const std::string&)>& log)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function)
        log(std::string("the loaded library has no ") + name);
    return function != nullptr;
}
} // namespace

bool LoadedLibrary::find(const char* path, const std::function<void(const std::string&)>& log)
{
    // RTLD_NOLOAD makes dlopen return null instead of loading a second copy. In that case nothing
    // is logged and the members stay as they were.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    bool all = findName(handle, "qel_headless_set_roots", setRoots, log);
    // The lookup stands left of && so it runs even after an earlier miss; the other way round, the
    // first missing name would leave the rest null and unlogged.
    all = findName(handle, "qel_headless_set_content_scale", setContentScale, log) && all;
    all = findName(handle, "qel_headless_set_log_sink", setLogSink, log) && all;
    all = findName(handle, "qel_headless_set_ca_bundle", setCaBundle, log) && all;
    all = findName(handle, "qel_headless_set_expansion_file", setExpansionFile, log) && all;
    all = findName(handle, "qel_headless_set_kill_point", setKillPoint, log) && all;
    all = findName(handle, "qel_headless_step", step, log) && all;
    all = findName(handle, "qel_headless_is_animating", isAnimating, log) && all;
    all = findName(handle, "qel_headless_frame_count", frameCount, log) && all;
    all = findName(handle, "qel_headless_has_running_scene", hasRunningScene, log) && all;
    all = findName(handle, "qel_headless_touch", touch, log) && all;
    all = findName(handle, "qel_headless_insert_text", insertText, log) && all;
    all = findName(handle, "qel_headless_delete_backward", deleteBackward, log) && all;
    all = findName(handle, "qel_headless_enter_background", enterBackground, log) && all;
    all = findName(handle, "qel_headless_enter_foreground", enterForeground, log) && all;
    all = findName(handle, "qel_headless_save_screenshot", saveScreenshot, log) && all;
    all = findName(handle, "qel_headless_live_objects", liveObjects, log) && all;
    all = findName(handle, "qel_headless_lua_heap_bytes", luaHeapBytes, log) && all;
    // The VM keeps its own reference; this one only looked the names up.
    dlclose(handle);
    return all;
}
