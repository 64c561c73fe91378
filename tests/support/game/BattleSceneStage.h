// The stage of a battle-scene test: the battle stage, a recording script engine, and every picture a scene's set-up
// reads (map 99, the HUD, the window skins, the bout digits' font), with scenes made as the battle processor makes
// them, and the fonts of the life digits. Pictures are written at twice their size in points, the art scale of the
// test window.
#pragma once

#include "BattleMessageProcessor.h"
#include "BattleScene.h"
#include "BattleStage.h"
#include "Geometry.h"
#include "RecordingScriptEngine.h"

#include <string>
#include <vector>

class BattleSceneStage {
public:
    // The sizes in points of the default map's halves (map 99, which a checkpoint without a record shows).
    static constexpr float kFirstMapWidth = 400;
    static constexpr float kSecondMapWidth = 300;
    static constexpr float kMapHeight = 200;
    // The life frame, each life bar, the bout frame and the skip and speed buttons' pictures, in points.
    static const Size kLifeFrameSize;
    static const Size kLifeBarSize;
    static const Size kBoutFrameSize;
    static const Size kButtonSize;
    // The height in points of the bout and life digits.
    static const float kDigitHeight;

    // The files without which a scene's init fails, relative to the resource folder.
    static const std::vector<std::string>& requiredFiles();
    // Writes every file but the ones named (relative names, such as "img/img8912.png" or a window skin).
    explicit BattleSceneStage(const std::vector<std::string>& missing = {});
    // Frees the battle processor and the design tables before the stage ends the running scene.
    ~BattleSceneStage();
    BattleSceneStage(const BattleSceneStage&) = delete;
    BattleSceneStage& operator=(const BattleSceneStage&) = delete;

    // A picture of width × height points.
    void writePicture(const std::string& relative, const Size& size) const;
    // "common/map/<map>.png" and "common/map/<map>_1.png".
    void writeMap(int map, const Size& first, const Size& second) const;

    // A scene made as the battle processor makes it: stored in the processor, then its init. The test holds its
    // one reference; null when the init fails, the scene then released (which clears the processor's scene).
    template <class Scene = BattleScene>
    Scene* makeScene()
    {
        auto* scene = new Scene();
        BattleMessageProcessor::getSingleton()->setBattleScene(scene);
        if (scene->init())
            return scene;
        scene->release();
        return nullptr;
    }
    // The scene replaces the running one, the Director taking over the test's reference, and one frame runs,
    // after which it has entered.
    void run(BattleScene* scene);

    RecordingScriptEngine script;
    BattleStage stage;
};
