// Each showcase drawn alone on the demo resources in the window it was laid out for (1334x750 points and pixels),
// some frames into its run, and compared with its checked-in reference picture within the tolerance
// (scripts/update-references.sh regenerates them).
#include "DemoBusy.h"
#include "DemoDialogs.h"
#include "DemoFigures.h"
#include "DemoLists.h"
#include "DemoMap.h"
#include "DemoMotion.h"
#include "DemoPicture.h"
#include "DemoScroll.h"
#include "DemoStack.h"
#include "DemoWidgets.h"
#include "FrameCapture.h"
#include "GLView.h"
#include "HeadlessDirector.h"
#include "Image.h"
#include "PoolDrainingTest.h"
#include "ReferencePicture.h"
#include "TQBaseScene.h"
#include "TQPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Adds the showcase to the scene; answers what must live as long as the scene (null when it could not be made).
using MakeShowcase = EngineObject* (*)(TQEngine::TQBaseScene* scene);

template <typename Node>
EngineObject* addNode(TQEngine::TQBaseScene* scene)
{
    Node* node = Node::create();
    if (node)
        scene->addChild(node);
    return node;
}

struct Showcase {
    const char* name;
    MakeShowcase make;
    // Frames drawn before the picture is taken.
    int frames = 60;
};

const Showcase kShowcases[] = {
    {"picture", &addNode<DemoPicture>},
    {"widgets", &addNode<DemoWidgets>},
    {"lists", &addNode<DemoLists>},
    {"motion", &addNode<DemoMotion>},
    {"map", &addNode<DemoMap>},
    // The overlay shows from 70 frames in.
    {"busy", &addNode<DemoBusy>, 90},
    {"stack", [](TQEngine::TQBaseScene* scene) -> EngineObject* { return DemoStack::create(scene); }},
    {"scroll", [](TQEngine::TQBaseScene* scene) -> EngineObject* { return DemoScroll::create(scene); }},
    {"figures", [](TQEngine::TQBaseScene* scene) -> EngineObject* { return DemoFigures::create(scene); }},
    {"dialogs",
        [](TQEngine::TQBaseScene* scene) -> EngineObject* {
            DemoDialogs* dialogs = DemoDialogs::create(scene);
            if (dialogs)
                scene->addChild(dialogs);
            return dialogs;
        }},
};

class ShowcaseScreenshotTest : public PoolDrainingTest, public ::testing::WithParamInterface<Showcase> {
protected:
    void SetUp() override { TQPath::getSingleton()->setResourcePath(QEL_DEMO_RESOURCES); }
};

TEST_P(ShowcaseScreenshotTest, DrawsItsReferencePicture)
{
    const Showcase& showcase = GetParam();
    // Released after the Director has gone, since a showcase is the target of its window's callbacks.
    struct Kept {
        EngineObject* object = nullptr;
        ~Kept()
        {
            if (object)
                object->release();
        }
    } kept;
    HeadlessDirector headless;
    headless.view()->setFrameSize(1334, 750);
    FrameCapture capture;
    TQEngine::TQBaseScene* scene = TQEngine::TQBaseScene::scene();
    ASSERT_NE(scene, nullptr);
    kept.object = showcase.make(scene);
    ASSERT_NE(kept.object, nullptr) << showcase.name << " could not be made";
    kept.object->retain();
    headless.runScene(scene);
    headless.step(showcase.frames - 1);
    const Image& frame = capture.frame();
    EXPECT_EQ(frame.getWidth(), 1334);
    EXPECT_EQ(frame.getHeight(), 750);
    EXPECT_EQ(ReferencePicture::differenceFromFile(frame,
                  std::string(QEL_SOURCE_DIR) + "/host/showcases/test/reference/" + showcase.name + ".png", {}),
        "");
}

INSTANTIATE_TEST_SUITE_P(Showcases, ShowcaseScreenshotTest, ::testing::ValuesIn(kShowcases),
    [](const ::testing::TestParamInfo<Showcase>& info) { return std::string(info.param.name); });
} // namespace
