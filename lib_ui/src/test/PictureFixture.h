// A running scene at uiScale 1 with the picture tests' sprite sheets in the resource roots, the software renderer
// and a draw recorder attached, and the background loader under the test's hand (manual).
#pragma once

#include "AutoreleasePool.h"
#include "FrameCapture.h"
#include "HeadlessDirector.h"
#include "Image.h"
#include "Scene.h"
#include "SpriteFrameCache.h"
#include "TQAsyncLoadImage.h"
#include "TQAsyncLoader.h"
#include "TempDir.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The letters of the fixture sheet's pictures (lib_ui/src/test/data/make_fixtures.py).
inline const std::vector<uint32_t>& sheetPalette()
{
    static const std::vector<uint32_t> palette = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff,
                                                  0x00ffffff, 0xff00ffff, 0xffffffff, 0xff8000ff};
    return palette;
}

class PictureFixture : public ::testing::Test {
protected:
    explicit PictureFixture(float contentScale = 2) : director(contentScale) {}

    void SetUp() override
    {
        const std::string data = std::string(QEL_SOURCE_DIR) + "/lib_ui/src/test/data/";
        const std::string picture = readWholeFile(data + "sheet.png");
        for (const char* sheet : {"format0", "format1", "format2"}) {
            roots.writeResource(std::string("common/ui/plist/") + sheet + ".plist",
                                readWholeFile(data + sheet + ".plist"));
            roots.writeResource(std::string("common/ui/img/") + sheet + ".png", picture);
        }
        TQAsyncLoader::shared()->setManual(true);
        scene = director.runScene();
    }

    void TearDown() override
    {
        TQAsyncLoader::purgeShared();
        TQAsyncLoadImage::purgeShared();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }

    // Loads every waiting picture and steps the frame that delivers them.
    void arrive()
    {
        for (unsigned int request : TQAsyncLoader::shared()->waitingRequests())
            TQAsyncLoader::shared()->loadNow(request);
        director.step();
    }

    // Steps one frame and answers a copy of what it drew.
    Image drawnFrame()
    {
        director.step();
        return capture.frame();
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    FrameCapture capture;
    Scene* scene = nullptr;
};
