// The picture-widget demo.
#include "DemoWidgets.h"

#include "DemoLayout.h"
#include "TQAsyncLoader.h"
#include "TQDigitNode.h"
#include "TQImage.h"
#include "TQImageBatchNode.h"
#include "TQProgressBar.h"

using namespace TQEngine;

namespace {
const Color4B kWhite(255, 255, 255, 255);
constexpr const char* kSheet = "demo";

// A row of frames at twice their size, from x (points): the trimmed gem, the rotated sword upright and upside
// down, the shield.
void addFrames(TQNode* parent, float x)
{
    const struct {
        const char* name;
        bool flipY;
        float x;
    } frames[] = {{"gem", false, 0}, {"sword", false, 110}, {"sword", true, 160}, {"shield", false, 210}};
    for (const auto& f : frames)
        if (TQImage* image = TQImage::imageWithFile(kSheet, f.name)) {
            image->setFlipY(f.flipY);
            image->setScale(2);
            image->setPosition(demoPlace(x + f.x, 600));
            parent->addChild(image);
        }
}

void addBar(TQNode* parent, int valueLook, unsigned int value, float y)
{
    if (TQProgressBar* bar = TQProgressBar::barWithType(5, valueLook)) {
        bar->setContentSize(Size(demoPlace(560, 0).x, 40));
        bar->setMaxValue(100);
        bar->setValue(value);
        bar->setPosition(demoPlace(387, y));
        parent->addChild(bar);
    }
}

void addDigits(TQNode* parent, const char* text, int font, const Color4B& tint, const Point& at)
{
    if (TQDigitNode* digits = TQDigitNode::digitWithNumer(text, font, tint)) {
        digits->setScale(2);
        digits->setPosition(demoPlace(at.x, at.y));
        parent->addChild(digits);
    }
}
} // namespace

DemoWidgets* DemoWidgets::create() { return autoreleasedAfterInit(new DemoWidgets()); }

bool DemoWidgets::init()
{
    if (!TQNode::init())
        return false;
    // What is drawn must not hang on the worker's timing: the sheet's picture is read here, at once, and
    // arrives at the first frame.
    TQAsyncLoader* loader = TQAsyncLoader::shared();
    loader->setManual(true);
    // Top left: plain images; top right: the same frames batched on the sheet's picture.
    addFrames(this, 20);
    if (TQImageBatchNode* batch = TQImageBatchNode::newImageBatchNode("common/ui/img/demo.png")) {
        addFrames(batch, 1020);
        addChild(batch);
    }
    addBar(this, 1, 70, 690);
    addBar(this, 2, 35, 630);
    addDigits(this, "1:05", 19, kWhite, Point(400, 90));
    addDigits(this, "+250", 3, Color4B(120, 255, 140, 255), Point(560, 90));
    addDigits(this, "-37", 11, Color4B(255, 110, 90, 255), Point(720, 90));
    addDigits(this, "75%", 4, kWhite, Point(860, 90));
    addDigits(this, "12/30", 12, kWhite, Point(400, 20));
    addDigits(this, "2048", 7, kWhite, Point(600, 20));
    for (unsigned int request : loader->waitingRequests())
        loader->loadNow(request);
    loader->setManual(false);
    return true;
}
