// The small C interface through which a host program drives the library it loaded as a shared object: the one
// loaded copy's folders, window, log, frames, input, lifecycle, screenshot and live objects, found with dlsym beside the JNI
// entry points.
#pragma once

extern "C" {
// The installed-resource, store and download folders (null or "" leaves one as it is). Set before the first
// nativeInit, which makes the path service from them.
void qel_headless_set_roots(const char* resources, const char* store, const char* download);
// Screen pixels per window point, set before the first nativeInit.
void qel_headless_set_content_scale(float scale);
// Every line the loaded copy logs goes to the sink (with the context given) instead of standard error; a null
// sink restores standard error.
typedef void (*qel_headless_log_sink)(const char* line, void* context);
void qel_headless_set_log_sink(qel_headless_log_sink sink, void* context);
// One frame of the given length; 1 when it was drawn, 0 when the Director's animation is stopped (the
// application is in the background) or the Director has ended.
int qel_headless_step(float seconds);
// 1 while the Director's animation runs (frames are wanted): not in the background, not once it has ended.
int qel_headless_is_animating();
// The frames the Director has drawn.
unsigned long long qel_headless_frame_count();
// 1 while the Director runs a scene.
int qel_headless_has_running_scene();
// One touch (id 0) in screen points, y down from the window's top left, delivered at the next frame: phase 0
// begins it, 1 moves it, 2 ends it, 3 cancels it; any other phase is ignored.
void qel_headless_touch(int phase, float x, float y);
// Text typed into the control that has the keyboard (UTF-8), and the delete key, delivered at the next frame.
void qel_headless_insert_text(const char* text);
void qel_headless_delete_backward();
// The running application enters the background or returns to the foreground, as an activity's pause and
// resume tell it; nothing before the application exists.
void qel_headless_enter_background();
void qel_headless_enter_foreground();
// Saves the last drawn frame as a PNG; 1 when it was written.
int qel_headless_save_screenshot(const char* path);
// How many engine objects (nodes, textures, actions and every other kind) exist now.
unsigned long long qel_headless_live_objects();
}
