// The course of a battle scene from its opening to its end: the states and their entries, the opening effect, the
// combat-power intro, the modes, the skip and speed buttons and everything the end of a battle restores.
#pragma once

class BattleScene;
class SceneNode;

namespace TQEngine {
class TQButton;
class TQImage;
} // namespace TQEngine

class BattleSceneCourse {
public:
    // Stands for every picture, animation and banner of the intro, so the end finds what is still running.
    static constexpr int kIntroTag = 16000;

    // The bodies of the scene's operations of the same names.
    static void setState(BattleScene& scene, unsigned char state);
    static void setMode(BattleScene& scene, unsigned char mode);
    static void setSkip(BattleScene& scene, bool skip);
    static void showEnter(BattleScene& scene);
    static void showCombat(BattleScene& scene);
    static void onStartCombat(BattleScene& scene, SceneNode* panel);
    static bool isHoldDown(const BattleScene& scene);
    static TQEngine::TQImage* getSexIcon(unsigned int sex);
    static void showDialogue(BattleScene& scene, int plot);
    static void onSkipClicked(BattleScene& scene);
    static bool isCanSkip(const BattleScene& scene);
    static void onAcceleration(BattleScene& scene, SceneNode* node);
    static void onBattleEnd(BattleScene& scene, bool skipped);
    static void releaseBuff(BattleScene& scene);
    static void releaseUi(BattleScene& scene);

    // The intro is over (or cannot be shown): the HUD shows, its animation leaves the preload list and the acts
    // begin. Nothing after the end.
    static void endIntro(BattleScene& scene);

private:
    // The sex icon of a side: the sex picture below 11, else the pet's icon.
    static TQEngine::TQImage* sideIcon(unsigned int value);
    // Every node of the intro still on the UI node leaves it.
    static void removeIntro(BattleScene& scene);
    // The animations still running on the UI node and an open quick-time window leave it; the cut-in and duel
    // count as over.
    static void removePending(BattleScene& scene);
};
