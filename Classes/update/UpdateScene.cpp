// The update scene: logos, background, the download and unpack bar, the waiting text and the script-loading bar.
#include "UpdateScene.h"

#include "DesignUnits.h"
#include "Director.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "LocalizedFormat.h"
#include "PlatformManager.h"
#include "Scheduler.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQNode.h"
#include "TQPath.h"
#include "UpdateProcessor.h"

#include <algorithm>
#include <cstdio>
#include <string>

using TQEngine::TQImage;
using TQEngine::TQLabel;
using TQEngine::TQNode;

namespace {
const Color4B kTextColour {255, 255, 255, 255};
const Color4B kOutlineColour {30, 43, 55, 255};
// The percentage text takes one integer and then one text, and fits a buffer of 64 bytes with its end.
constexpr std::size_t kPercentTextLimit = 63;

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

float windowWidth() { return Director::sharedDirector()->getWinSize().width; }

// The full path of a picture, or null when it is not found.
const char* found(const char* name)
{
    const TQString* path = TQPath::getResourceFile(name);
    return path ? path->getData() : nullptr;
}

// Counts by searching again one character after each hit, so overlapping matches count too; find
// reports no further hit with a negative position.
int countOf(const std::string& haystack, const char* needle)
{
    const TQString whole(haystack.c_str());
    int hits = 0;
    for (int at = whole.find(needle, 0); at >= 0; at = whole.find(needle, at + 1))
        ++hits;
    return hits;
}
} // namespace

UpdateScene::~UpdateScene() { UpdateProcessor::purgeSingleton(); }

TQLabel* UpdateScene::makeLabel(const char* words)
{
    TQLabel* label =
        TQLabel::labelWithStringFont(words, kFontName, static_cast<float>(Global::fontSizeMake(12)));
    if (!label)
        return nullptr;
    label->setColor(kTextColour);
    label->setDoubleRenderWithColor(kOutlineColour);
    return label;
}

// The larger of the two ratios fills both directions and lets the picture overhang in one. A 480 x
// 480 picture on a 960 x 640 node has the ratios 2 and 1.33, is scaled by 2 to 960 x 960 and
// sticks out 160 above and below. Callers check the UI node first, since it is used here without a
// test.
void UpdateScene::coverUINode(TQImage* picture)
{
    TQNode* ui = getUINode();
    const Size area = ui->getContentSize();
    const Size size = picture->getContentSize();
    picture->setAnchorPoint(Point(0.5f, 0.5f));
    picture->setPosition(Point(area.width * 0.5f, area.height * 0.5f));
    picture->setScale(std::max(area.width / size.width, area.height / size.height));
    ui->addChild(picture);
}

bool UpdateScene::init()
{
    if (!TQBaseScene::init() || !getUINode())
        return false;
    const char* path = found("img/loading.png");
    TQImage* picture = path ? TQImage::imageWithFile(path) : nullptr;
    if (!picture)
        return false;
    m_background = picture;
    coverUINode(m_background);
    // Hidden until onInitUpdate, so the logos play without it.
    m_background->setIsVisible(false);
    return true;
}

void UpdateScene::onEnter()
{
    TQBaseScene::onEnter();
    initAni();
}

// The counter picks the name: 0 gives "img/logo.png", 1 gives "img/logo_1.png", and so on without
// gaps, since the first missing number ends the sequence. It rises before the lookup, so with two
// logos present it ends at 3. Each way out that shows no logo goes through onInitUpdate; otherwise
// start-up would stop here.
void UpdateScene::initAni()
{
    if (!getUINode()) {
        onInitUpdate();
        return;
    }
    char name[64];
    if (m_logoCount == 0)
        std::snprintf(name, sizeof name, "img/logo.png");
    else
        std::snprintf(name, sizeof name, "img/logo_%d.png", m_logoCount);
    ++m_logoCount;
    const char* path = found(name);
    if (!path) {
        onInitUpdate();
        return;
    }
    // The old logo goes once the next one's file is found, so the last logo is still a child of
    // the UI node when the sequence ends, and onInitUpdate hides it. The pointer is cleared at
    // once because onInitUpdate tests it if the next picture fails to load.
    if (m_logo) {
        m_logo->removeFromParentAndCleanup(true);
        m_logo = nullptr;
    }
    m_logo = TQImage::imageWithFile(path);
    if (!m_logo) {
        onInitUpdate();
        return;
    }
    coverUINode(m_logo);
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&UpdateScene::onShowAni), this, kLogoSeconds,
                                                   false);
}

void UpdateScene::onShowAni(float)
{
    // Unscheduling comes before initAni, which schedules this same selector for the next logo. The
    // other way round, the new timer would be cancelled and the sequence would stop after the
    // second logo.
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&UpdateScene::onShowAni), this);
    initAni();
}

void UpdateScene::onInitUpdate()
{
    if (m_logo)
        m_logo->setIsVisible(false);
    if (m_background)
        m_background->setIsVisible(true);
    PlatformManager* platform = PlatformManager::getSingleton();
    if (platform->isSDK())
        platform->platformUpDate();
    // Creates the processor when absent. The background is already visible by now, because
    // prepareUpdate may report progress or go on to start the game.
    UpdateProcessor::getSingleton()->prepareUpdate();
}

// Builds the panel, its frame, the fill and the text on first need and finds the last three again
// by tag, so later calls just change the picture area and the words. A part that could not be made
// is tried again at the next call.
void UpdateScene::showDownLoadInfo(float fraction, const TQString& words)
{
    if (!m_downloadPanel) {
        // Only the UI node keeps what the scene makes; without one nothing made would outlive the frame.
        if (!getUINode())
            return;
        m_downloadPanel = TQNode::node();
        if (!m_downloadPanel)
            return;
        m_downloadPanel->setPosition(Point(windowWidth() * 0.5f, DesignUnits::y(15)));
        getUINode()->addChild(m_downloadPanel);
    }
    // showWaiting and showResLabel hide the panel, so each progress report has to bring it back.
    m_downloadPanel->setIsVisible(true);
    auto* frame = static_cast<TQImage*>(m_downloadPanel->getChildByTag(kFrameTag));
    if (!frame) {
        const char* path = found("update/img7010.png");
        frame = path ? TQImage::imageWithFile(path) : nullptr;
        if (!frame)
            return;
        frame->setTag(kFrameTag);
        frame->setAnchorPoint(Point(0.5f, 0.5f));
        m_downloadPanel->addChild(frame);
    }
    const Size size = frame->getContentSize();
    if (const char* fillPath = found("update/img7011.png")) {
        // The fill is cropped, not stretched: with a frame 400 wide, a fraction of 0.25 shows the
        // left 100 of the picture. Its anchor on the left edge makes it grow to the right.
        const Rect shown(0, 0, size.width * fraction, size.height);
        if (auto* fill = static_cast<TQImage*>(frame->getChildByTag(kFillTag))) {
            fill->setImage(fillPath, shown, false);
        } else if ((fill = TQImage::imageWithFile(fillPath, shown))) {
            fill->setTag(kFillTag);
            fill->setAnchorPoint(Point(0, 0.5f));
            fill->setPosition(Point(0, size.height * 0.5f));
            frame->addChild(fill);
        }
    }
    if (auto* label = static_cast<TQLabel*>(frame->getChildByTag(kTextTag))) {
        label->setText(words.getData());
        return;
    }
    if (TQLabel* label = makeLabel(words.getData())) {
        label->setTag(kTextTag);
        label->setAnchorPoint(Point(0.5f, 0.5f));
        label->setPosition(Point(size.width * 0.5f, DesignUnits::y(20)));
        frame->addChild(label);
    }
}

void UpdateScene::showUnZipInfo(unsigned int percent)
{
    // At 0 a text without a number is shown; from 1 on the number follows the other text, so 37
    // ends in "37%" with the bar at 0.37.
    TQString words(percent == 0 ? text("str4401") : text("str5159"));
    if (percent != 0)
        words.append(percent).append("%");
    showDownLoadInfo(static_cast<float>(percent) / 100, words);
}

void UpdateScene::showWaiting(bool show)
{
    if (m_waitingLabel)
        m_waitingLabel->setIsVisible(show);
    Scheduler* scheduler = Scheduler::sharedScheduler();
    if (!show) {
        scheduler->unscheduleSelector(scheduleSelector(&UpdateScene::onShowWaitinLabel), this);
        return;
    }
    // Called directly so the text appears now instead of after the first half second; it also
    // creates the label when there is none.
    onShowWaitinLabel(0);
    if (m_downloadPanel)
        m_downloadPanel->setIsVisible(false);
    scheduler->scheduleSelector(scheduleSelector(&UpdateScene::onShowWaitinLabel), this, kWaitingStepSeconds,
                                false);
}

void UpdateScene::onShowWaitinLabel(float)
{
    if (!m_waitingLabel) {
        if (!getUINode())
            return;
        m_waitingLabel = makeLabel(text("str5086"));
        if (!m_waitingLabel)
            return;
        m_waitingLabel->setPosition(Point(windowWidth() * 0.5f - DesignUnits::x(40), DesignUnits::y(30)));
        getUINode()->addChild(m_waitingLabel);
    }
    const char* dot = text("str5087");
    // The label's own text is the step counter: 0, 1, 2 and 3 dots, then back to 0, a round of
    // four steps or 2 seconds. This relies on "str5086" not containing the dot text itself, which
    // would be counted as well.
    const int dots = countOf(m_waitingLabel->getText(), dot);
    std::string next = text("str5086");
    if (dots < 3)
        for (int i = 0; i <= dots; ++i)
            next += dot;
    m_waitingLabel->setText(next.c_str());
}

void UpdateScene::showResLabel(int step, int total)
{
    step = std::min(step, total);
    // Widened before multiplying, since step * 100 overflows an int once step passes 21,474,836.
    // The result is cut down, so 3 of 8 gives 37.
    const int percent = total == 0 ? 0 : static_cast<int>(static_cast<long long>(step) * 100 / total);
    const std::string words =
        LocalizedFormat::format(text("str6015"),
                                {LocalizedFormat::Argument::integer(percent), LocalizedFormat::Argument::text("%")},
                                kPercentTextLimit);
    TQNode* ui = getUINode();
    if (m_loadingLabel) {
        m_loadingLabel->setText(words.c_str());
    } else {
        // The script-loading display takes the place of the other two; this runs until its label
        // exists, after which calls just change the text.
        if (m_waitingLabel)
            m_waitingLabel->setIsVisible(false);
        if (m_downloadPanel)
            m_downloadPanel->setIsVisible(false);
        m_loadingLabel = ui ? makeLabel(words.c_str()) : nullptr;
        if (m_loadingLabel) {
            m_loadingLabel->setAnchorPoint(Point(0.5f, 0));
            m_loadingLabel->setPosition(Point(windowWidth() * 0.5f, DesignUnits::y(30)));
            ui->addChild(m_loadingLabel);
        }
    }
    // Without a positive total there is no ratio to draw, so the percentage text stands alone.
    if (total < 1 || !ui)
        return;
    // Frame, fill and tip are each made when still missing, so one that failed is tried again at
    // the next step. Fill and tip are children of the frame and are placed in its coordinates.
    if (!m_loadingBarFrame)
        if (const char* path = found("img/img7010.png"))
            if ((m_loadingBarFrame = TQImage::imageWithFile(path))) {
                m_loadingBarFrame->setAnchorPoint(Point(0.5f, 0));
                m_loadingBarFrame->setPosition(Point(windowWidth() * 0.5f, DesignUnits::y(15)));
                ui->addChild(m_loadingBarFrame);
            }
    const char* fillPath = found("img/img7018.png");
    if (!m_loadingBarFill && fillPath && m_loadingBarFrame)
        if ((m_loadingBarFill = TQImage::imageWithFile(fillPath))) {
            const Size frame = m_loadingBarFrame->getContentSize();
            // Measured while the fill still has its full width: a 380 wide fill in a 400 wide
            // frame starts at x = 10. Later cropping moves its right end and leaves this left edge
            // alone.
            m_loadingBarFill->setPosition(
                Point((frame.width - m_loadingBarFill->getContentSize().width) * 0.5f, frame.height * 0.5f));
            m_loadingBarFill->setAnchorPoint(Point(0, 0.5f));
            m_loadingBarFrame->addChild(m_loadingBarFill);
        }
    if (!m_loadingBarTip && m_loadingBarFrame)
        if (const char* path = found("img/img7019.png"))
            if ((m_loadingBarTip = TQImage::imageWithFile(path))) {
                m_loadingBarTip->setAnchorPoint(Point(0, 0.5f));
                m_loadingBarFrame->addChild(m_loadingBarTip);
            }
    if (!fillPath || !m_loadingBarFrame || !m_loadingBarFill || !m_loadingBarTip)
        return;
    const float ratio = std::min(static_cast<float>(step) / static_cast<float>(total), 1.0f);
    const Size frame = m_loadingBarFrame->getContentSize();
    m_loadingBarFill->setImage(fillPath, Rect(0, 0, ratio * frame.width, m_loadingBarFill->getContentSize().height),
                               false);
    // The tip is anchored on its left edge, so half its width is taken off to centre it on the
    // progress point. For 3 of 8 in a 400 wide frame that point is 150, and a 20 wide tip sits at
    // x = 140.
    m_loadingBarTip->setPosition(
        Point(ratio * frame.width - m_loadingBarTip->getContentSize().width * 0.5f, frame.height * 0.5f));
}
