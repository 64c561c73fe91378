// The desktop host: opens the headless window, runs a demo scene for a number of frames at 1/60 s, replays the
// input given on the command line, logs the calls into the Java stand-ins and prints a summary. The scene is the
// game's scene: the demo picture and layer, with a window pushed onto its stack above them.
#include "AndroidStartup.h"
#include "Application.h"
#include "AudioMgr.h"
#include "DemoBusy.h"
#include "DemoDialogs.h"
#include "DemoFigures.h"
#include "DemoLayer.h"
#include "DemoLists.h"
#include "DemoMap.h"
#include "DemoMotion.h"
#include "DemoPicture.h"
#include "DemoScroll.h"
#include "DemoStack.h"
#include "DemoWidgets.h"
#include "Director.h"
#include "EngineLog.h"
#include "GLView.h"
#include "HostOptions.h"
#include "HostStandIns.h"
#include "HttpSettings.h"
#include "JavaVirtualMachine.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SoftwareRenderer.h"
#include "TQBaseScene.h"
#include "TQDragNode.h"
#include "TQPath.h"
#include "TQZip.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {
constexpr float kFrameTime = 1.0f / 60;

class HostApplication : public Application {
public:
    bool didFinishLaunching() override
    {
        Director* director = Director::sharedDirector();
        director->setOpenGLView(GLView::sharedOpenGLView());
        director->setProjection(Director::Projection::TwoD);
        director->setAnimationInterval(1.0 / 60);
        director->setDepthTest(false);
        director->setHighResolutionEnabled(true);
        TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::scene();
        if (!scene)
            return false;
        if (DemoPicture* picture = DemoPicture::create())
            scene->addChild(picture);
        // The images, batched and not, the digit nodes and the progress bars.
        if (DemoWidgets* widgets = DemoWidgets::create())
            scene->addChild(widgets);
        // The list box, the table box, the tabs and the radio group.
        if (DemoLists* lists = DemoLists::create())
            scene->addChild(lists);
        // The spinner, and a coin an action node moves.
        if ((m_motion = DemoMotion::create()))
            scene->addChild(m_motion);
        // A map character walking round the blocked cells of a small map.
        if ((m_map = DemoMap::create()))
            scene->addChild(m_map);
        m_layer = DemoLayer::create();
        scene->addChild(m_layer);
        // Buttons click with their sound from here on.
        AudioMgr::getSingleton();
        m_stack = DemoStack::create(scene);
        engineSafeRetain(m_stack);
        m_scroll = DemoScroll::create(scene);
        engineSafeRetain(m_scroll);
        m_figures = DemoFigures::create(scene);
        engineSafeRetain(m_figures);
        // A notice, a line of dialogue, a guide over the window's first button, then a message box.
        if ((m_dialogs = DemoDialogs::create(scene)))
            scene->addChild(m_dialogs);
        // Over everything, near the end of a run: the busy overlay with its text and spinner.
        if ((m_busy = DemoBusy::create()))
            scene->addChild(m_busy);
        director->runWithScene(scene);
        return true;
    }
    ~HostApplication() override
    {
        engineSafeRelease(m_stack);
        engineSafeRelease(m_scroll);
        engineSafeRelease(m_figures);
    }
    const DemoLayer* layer() const { return m_layer; }
    const DemoStack* stack() const { return m_stack; }
    const DemoScroll* scroll() const { return m_scroll; }
    const DemoFigures* figures() const { return m_figures; }
    const DemoMotion* motion() const { return m_motion; }
    const DemoBusy* busy() const { return m_busy; }
    const DemoMap* map() const { return m_map; }
    const DemoDialogs* dialogs() const { return m_dialogs; }

private:
    DemoLayer* m_layer = nullptr;
    DemoStack* m_stack = nullptr;
    DemoScroll* m_scroll = nullptr;
    DemoFigures* m_figures = nullptr;
    DemoMotion* m_motion = nullptr;
    DemoBusy* m_busy = nullptr;
    DemoMap* m_map = nullptr;
    DemoDialogs* m_dialogs = nullptr;
};

void deliver(const HostOptions::InputStep& step, float contentScale)
{
    GLView* view = GLView::sharedOpenGLView();
    int id = 0;
    float x = step.point.x * contentScale;
    float y = step.point.y * contentScale;
    switch (step.kind) {
    case HostOptions::InputKind::Touch:
        view->handleTouches(step.phase, 1, &id, &x, &y);
        break;
    case HostOptions::InputKind::Text:
        view->handleInsertText(step.text);
        break;
    case HostOptions::InputKind::DeleteBackward:
        view->handleDeleteBackward();
        break;
    }
}
// Every log line goes to standard error, and with --log also to the file.
void installLog(const std::string& path)
{
    if (path.empty())
        return;
    auto file = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*file) {
        std::fprintf(stderr, "host: cannot open the log file %s\n", path.c_str());
        return;
    }
    EngineLog::setSink([file](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        *file << line << '\n';
        file->flush();
    });
}

// The resource folder defaults to the built demo resources; the store and download folders default to the
// per-user data folder, outside the source tree.
void installFolders(const HostOptions& options)
{
    TQPath* paths = TQPath::getSingleton();
    paths->setResourcePath(options.resources().empty() ? QEL_DEMO_RESOURCES : options.resources().c_str());
    if (!options.store().empty()) {
        paths->setStorePath(options.store().c_str());
        paths->setDownloadPath((options.store() + "/download").c_str());
    }
    EngineLog::log("host: resources %s, store %s", paths->m_resourcePath.getData(),
                   paths->m_storePath.getData());
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    if (!options.parse(argc, argv)) {
        std::fprintf(stderr, "%s\n%s\n", options.error().c_str(), HostOptions::usage(argv[0]).c_str());
        return 2;
    }
    installLog(options.logFile());
    installFolders(options);
    TQEngine::TQZip::setExpansionFile(options.obb());
    if (!options.caBundle().empty())
        HttpSettings::shared().caBundle = options.caBundle();
    // The Android side first, as on a phone: the VM with the game's Java classes, then the library's entry points.
    if (!AndroidStartup::start(JavaVirtualMachine::start(QEL_PLATFORM_JAR, {})) || !HostStandIns::answer(options)) {
        std::fprintf(stderr, "host: the Java side did not start\n");
        return 1;
    }
    HostStandIns standIns;
    GLView* view = GLView::sharedOpenGLView();
    view->setFrameSize(static_cast<float>(options.width()), static_cast<float>(options.height()));
    view->setContentScaleFactor(options.contentScale());
    SoftwareRenderer::shared()->attachToDirector();

    HostApplication application;
    if (!application.run()) {
        std::fprintf(stderr, "host: the application did not launch\n");
        return 1;
    }
    Director* director = Director::sharedDirector();
    for (int frame = 1; frame <= options.frames(); ++frame) {
        for (const HostOptions::InputStep& step : options.input())
            if (step.frame == frame)
                deliver(step, director->getContentScaleFactor());
        director->mainLoop(kFrameTime);
        standIns.logNewCalls();
    }

    Size points = director->getWinSize();
    const DemoLayer* layer = application.layer();
    std::printf("host: ran %llu frames at %dx%d pixels, content scale %g, window %gx%g points\n",
                director->getFrameCount(), options.width(), options.height(),
                static_cast<double>(director->getContentScaleFactor()), static_cast<double>(points.width),
                static_cast<double>(points.height));
    std::printf("host: timer fired %d times, %d touch events, marker at (%g, %g), typed \"%s\"\n",
                layer->timerFirings(), layer->touchEvents(), static_cast<double>(layer->marker()->getPosition().x),
                static_cast<double>(layer->marker()->getPosition().y), layer->typedText().c_str());
    if (const DemoStack* stack = application.stack()) {
        const TQEngine::TQDragNode* dragNode = stack->dragNode();
        std::printf("host: window stack: %d button clicks, %d drags, drag node at (%g, %g)%s\n", stack->clicks(),
                    stack->drags(), static_cast<double>(dragNode->getPosition().x),
                    static_cast<double>(dragNode->getPosition().y),
                    dragNode->getStatus() == TQEngine::DragNodeStatusDragIng ? ", held" : "");
    }
    if (const DemoScroll* scroll = application.scroll())
        std::printf("host: scrolling: %s\n", scroll->summary().c_str());
    if (const DemoFigures* figures = application.figures())
        std::printf("host: figures: %s\n", figures->summary().c_str());
    if (const DemoMotion* motion = application.motion())
        std::printf("host: motion: %s\n", motion->summary().c_str());
    if (const DemoBusy* busy = application.busy())
        std::printf("host: busy overlay: %s\n", busy->summary().c_str());
    if (const DemoMap* map = application.map())
        std::printf("host: map: %s\n", map->summary().c_str());
    if (const DemoDialogs* dialogs = application.dialogs())
        std::printf("host: dialogues: %s\n", dialogs->summary().c_str());
    int status = 0;
    if (!options.screenshot().empty()) {
        // The last drawn frame, as the window showed it.
        if (SoftwareRenderer::shared()->frame().saveToPng(options.screenshot())) {
            std::printf("host: screenshot saved to %s\n", options.screenshot().c_str());
        } else {
            std::fprintf(stderr, "host: the screenshot %s could not be written\n", options.screenshot().c_str());
            status = 1;
        }
    }
    SoftwareRenderer::purgeShared();
    Director::purgeSharedDirector();
    Scheduler::purgeSharedScheduler();
    GLView::purgeSharedOpenGLView();
    return status;
}
