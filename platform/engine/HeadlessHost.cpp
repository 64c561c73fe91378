// The host's C interface to the loaded copy of the engine.
#include "HeadlessHost.h"

#include "Application.h"
#include "Director.h"
#include "GLView.h"
#include "PathResolver.h"
#include "SoftwareRenderer.h"

namespace {
void setRoot(PathResolver::Root root, const char* directory)
{
    if (directory && *directory)
        PathResolver::shared().setRoot(root, directory);
}
} // namespace

extern "C" {
void qel_headless_set_roots(const char* resources, const char* store, const char* download)
{
    setRoot(PathResolver::Resources, resources);
    setRoot(PathResolver::Store, store);
    setRoot(PathResolver::Download, download);
}

void qel_headless_set_content_scale(float scale) { GLView::sharedOpenGLView()->setContentScaleFactor(scale); }

int qel_headless_step(float seconds)
{
    Director* director = Director::sharedDirector();
    const unsigned long long before = director->getFrameCount();
    director->mainLoop(seconds);
    return director->getFrameCount() != before ? 1 : 0;
}

int qel_headless_has_running_scene() { return Director::sharedDirector()->getRunningScene() ? 1 : 0; }

void qel_headless_enter_background()
{
    if (Application* application = Application::sharedApplication())
        application->didEnterBackground();
}

void qel_headless_enter_foreground()
{
    if (Application* application = Application::sharedApplication())
        application->willEnterForeground();
}

int qel_headless_save_screenshot(const char* path)
{
    return path && SoftwareRenderer::shared()->frame().saveToPng(path) ? 1 : 0;
}
}
