// The build of a battle scene's map, overlay, HUD and dimming window into the scene's members, with the stretch
// rules the map, the overlay and the backdrops are scaled by.
#pragma once

#include "Geometry.h"
#include "ObjectArray.h"

class BattleScene;
class SceneNode;

namespace TQEngine {
class TQImage;
} // namespace TQEngine

class BattleSceneLayout {
public:
    // The HUD node's z order in the UI node, and under the dimming window.
    static constexpr int kHudZOrder = 6;
    static constexpr int kHudUnderMaskZOrder = 1;
    // The bout digits' font.
    static constexpr int kBoutFont = 20;

    // Everything after the scene's base init, in order: the map halves of the checkpoint's map, the overlay with
    // its background object, the HUD (left hidden) and the dimming window. False at the first needed picture or
    // node missing; a failure after the speed button has set the battle's time scale sets it back to 1.0, so a
    // battle that never starts does not leave the game running fast.
    static bool build(BattleScene& scene);

    // Scales the node up, never down, so it covers the size; an axis the node has no extent on stays as it is.
    static void coverSize(SceneNode* node, const Size& size);
    // Scales the node to the size exactly; an axis the node has no extent on stays as it is.
    static void fitSize(SceneNode* node, const Size& size);

private:
    static bool buildMap(BattleScene& scene);
    static bool buildLifeFrames(BattleScene& scene);
    static void buildLifeBars(BattleScene& scene, TQEngine::TQImage* leftFrame, TQEngine::TQImage* rightFrame);
    static bool buildBoutCounter(BattleScene& scene);
    static bool buildButtonsAndQueues(BattleScene& scene);
    static void addQueueIcons(BattleScene& scene, ObjectArray<TQEngine::TQImage>* icons, bool right);
    static bool buildDimmingWindow(BattleScene& scene);
};
