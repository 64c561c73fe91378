// The stage of a battle test: the 667x375-point window (uiScale 1, so a design unit is 1.171875 points), a
// running scene, temporary resource roots with the battle's pictures and effects, and the background loader
// under manual control with every waiting request loaded before each frame, so a skeleton asked for in one
// frame arrives in the next whatever the machine's speed. Its end empties the loaders, caches and factories the
// battle fills.
#pragma once

#include "FigureFixtures.h"
#include "Geometry.h"
#include "HeadlessDirector.h"
#include "TempResourceRoots.h"

#include <string>
#include <vector>

class BattleFigher;
class Scene;

class BattleStage {
public:
    // Points per design unit in the test window.
    static constexpr float kDesignUnit = 1.171875f;

    explicit BattleStage(float contentScale = 1);
    ~BattleStage();
    BattleStage(const BattleStage&) = delete;
    BattleStage& operator=(const BattleStage&) = delete;

    // What the stage does before each frame; a test that sets its own hook calls it first.
    static void loadWaitingRequests();
    // "fight/<group>.png" of width × height pixels.
    void writeFightPicture(const std::string& group, int width, int height) const;
    // The effect skeleton "common/spine/<name>/": its animation "skill0" of the duration, with the events.
    void writeEffect(const std::string& name, float duration, const std::vector<SkeletonEventFixture>& events = {}) const;
    // A fighter of the group on the scene at the position, which is also its origin, on the side; null when its
    // picture does not load.
    BattleFigher* addFighter(const std::string& group, unsigned short side, const Point& position) const;

    TempResourceRoots roots;
    HeadlessDirector director;
    Scene* scene = nullptr;
};
