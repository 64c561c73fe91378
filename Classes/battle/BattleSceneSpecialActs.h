// The acts of a battle scene with a show of their own: the engraving cut-in with its quick-time window, the duel
// and the help fighter's entrance.
#pragma once

#include "Geometry.h"
#include "__MSG_ACT__.h"

#include <string>

class BattleFigher;
class BattleScene;
class SceneNode;

class BattleSceneSpecialActs {
public:
    // The scales that stretch the node over the size, each cut to a whole number; an axis the node has no extent
    // on keeps its scale.
    static void scaleToWhole(SceneNode* node, const Size& size);
    // "fight/<group>.png" when the name fits the limit (in bytes, the end included), else "".
    static std::string portraitFile(const std::string& group, std::size_t limit);
    // Where the help fighter of the side stands: beside the side's active fighter, or where that one would stand.
    static Point helpPosition(const BattleScene& scene, const BattleFigher& help, unsigned short side);

    // The bodies of the scene's operations of the same names.
    static void runQteOp(BattleScene& scene, unsigned short slot, unsigned short side);
    static void onPrepareQte(BattleScene& scene, SceneNode* node);
    static void startQte(BattleScene& scene, unsigned short side);
    static void onQteOpCompleted(BattleScene& scene);
    static void endQte(BattleScene& scene, unsigned short side);

    static void runFhtDual(BattleScene& scene, const __MSG_ACT__& act);
    static void onPrepareDual(BattleScene& scene, SceneNode* node);
    static void onStartDual(BattleScene& scene, SceneNode* fighter);
    static void onDualBoom(BattleScene& scene, SceneNode* node);

    static void runFhtHelp(BattleScene& scene, const __MSG_ACT__& act);
    static void onStartHelp(BattleScene& scene, SceneNode* node);

private:
    // The cut-in's portrait and title on the cut-in; false when either is missing.
    static bool addCutInPieces(BattleScene& scene, BattleFigher& fighter, unsigned short side);
    // The fighters back at their places, the clash's pieces and the dimming gone, and the act ended: once a duel.
    static void endDual(BattleScene& scene);
};
