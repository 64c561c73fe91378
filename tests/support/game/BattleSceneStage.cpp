// The battle-scene test stage.
#include "BattleSceneStage.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "StaticTable.h"
#include "TQDigitNode.h"
#include "WindowSkins.h"

#include <algorithm>
#include <cstdint>

// Fills the stage's resource folder with plain pictures for a battle scene, holding back the files
// a test names. This must happen before makeScene(), whose init reads them; run() then hands the
// scene to the director. Sizes of ordinary pictures are kept in points and doubled on writing,
// while the digit fonts are measured directly in pixels.
const Size BattleSceneStage::kLifeFrameSize(100, 20);
const Size BattleSceneStage::kLifeBarSize(90, 10);
const Size BattleSceneStage::kBoutFrameSize(40, 20);
const Size BattleSceneStage::kButtonSize(30, 30);

namespace {
constexpr int kBoutFont = 20;
// The fonts of the lost and the gained life.
constexpr int kLossFont = 5;
constexpr int kGainFont = 6;
// The glyph columns of the digit fonts, in picture pixels.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
} // namespace

const float BattleSceneStage::kDigitHeight = kGlyphHeight;

const std::vector<std::string>& BattleSceneStage::requiredFiles()
{
    // The life bars img8910 to img8914 and the digit fonts are written by the constructor but not
    // listed here, so a loop over this list does not cover them.
    static const std::vector<std::string> files = {"common/map/99.png", "common/map/99_1.png", "img/img402071.png",
                                                   "img/img402072.png", "img/img8915.png",     "img/img8917.png",
                                                   "img/img9104.png",   "img/img7503.png",     "img/img9101.png"};
    return files;
}

BattleSceneStage::BattleSceneStage(const std::vector<std::string>& missing)
{
    // Names are compared whole, folder included: "img/img8912.png" holds that picture back,
    // "img8912.png" matches nothing.
    auto wanted = [&missing](const std::string& file) {
        return std::find(missing.begin(), missing.end(), file) == missing.end();
    };
    const std::vector<std::pair<std::string, Size>> pictures = {
        {"common/map/99.png", Size(kFirstMapWidth, kMapHeight)},
        {"common/map/99_1.png", Size(kSecondMapWidth, kMapHeight)},
        {"img/img402071.png", Size(20, 10)},
        {"img/img402072.png", Size(20, 10)},
        {"img/img8915.png", kLifeFrameSize},
        {"img/img8910.png", kLifeBarSize},
        {"img/img8911.png", kLifeBarSize},
        {"img/img8912.png", kLifeBarSize},
        {"img/img8913.png", kLifeBarSize},
        {"img/img8914.png", kLifeBarSize},
        {"img/img8917.png", kBoutFrameSize},
        {"img/img9104.png", kButtonSize},
        {"img/img7503.png", Size(20, 20)},
        {"img/img9101.png", kButtonSize},
    };
    for (const auto& [file, size] : pictures)
        if (wanted(file))
            writePicture(file, size);
    // Each font is one row of equal columns, and the width follows the digit node's own column
    // count, so the two stay in step. A type with 10 columns would give a picture of 80x12 pixels.
    for (int type : {kBoutFont, kLossFont, kGainFont}) {
        const std::string font = "kernal/digit" + std::to_string(type) + ".png";
        if (wanted(font))
            stage.roots.writePng(font, TQDigitNode::columnCount(type) * kGlyphWidth, kGlyphHeight,
                                 [](int, int) { return 0xffffffffu; });
    }
    const std::vector<std::string>& skins = WindowSkins::requiredFiles();
    // WindowSkins::write() takes a single name to leave out, so the first unwanted skin is looked
    // up here; the empty string makes it write them all.
    const auto skipped = std::find_if(skins.begin(), skins.end(), [&wanted](const std::string& skin) { return !wanted(skin); });
    WindowSkins::write(stage.roots, skipped == skins.end() ? std::string() : *skipped);
}

BattleSceneStage::~BattleSceneStage()
{
    // The members are destroyed after this body, so both singletons go while the director and its
    // running scene still exist.
    BattleMessageProcessor::purgeSingleton();
    StaticTable::purgeSingleton();
}

void BattleSceneStage::writePicture(const std::string& relative, const Size& size) const
{
    // Two pixels per point: the life frame of 100x20 points becomes a picture of 200x40 pixels.
    stage.roots.writePng(relative, saturatingCast<int>(size.width * 2), saturatingCast<int>(size.height * 2),
                         [](int, int) { return 0x806040ffu; });
}

void BattleSceneStage::writeMap(int map, const Size& first, const Size& second) const
{
    writePicture("common/map/" + std::to_string(map) + ".png", first);
    writePicture("common/map/" + std::to_string(map) + "_1.png", second);
}

void BattleSceneStage::run(BattleScene* scene)
{
    stage.director.director()->replaceScene(scene);
    // The director has retained the scene by now. Releasing it before replaceScene() would drop
    // the last reference and destroy it.
    scene->release();
    // replaceScene() only schedules the change; the scene enters when this frame runs.
    stage.director.step();
}
