// The small C interface through which a host program drives the library it loaded as a shared object: the one
// loaded copy's folders, window, frames, lifecycle and screenshot, found with dlsym beside the JNI entry points.
#pragma once

extern "C" {
// The installed-resource, store and download folders (null or "" leaves one as it is). Set before the first
// nativeInit, which makes the path service from them.
void qel_headless_set_roots(const char* resources, const char* store, const char* download);
// Screen pixels per window point, set before the first nativeInit.
void qel_headless_set_content_scale(float scale);
// One frame of the given length; 1 when it was drawn, 0 when the Director's animation is stopped (the
// application is in the background) or the Director has ended.
int qel_headless_step(float seconds);
// 1 while the Director runs a scene.
int qel_headless_has_running_scene();
// The running application enters the background or returns to the foreground, as an activity's pause and
// resume tell it; nothing before the application exists.
void qel_headless_enter_background();
void qel_headless_enter_foreground();
// Saves the last drawn frame as a PNG; 1 when it was written.
int qel_headless_save_screenshot(const char* path);
}
