// The fighters of a battle scene off the act queue: the queue buttons of the fighter records, the waiting figures,
// the set-up of a joining fighter and its red-level size.
#pragma once

#include "Color.h"
#include "Geometry.h"

#include <string>

class BattleFigher;
class BattleScene;
class MsgFht;

namespace TQEngine {
class TQButton;
class TQImage;
} // namespace TQEngine

class BattleSceneRoster {
public:
    // What a fighter record's template (pets_template for kind 0, monster_template for kind 1) gives.
    struct Template {
        unsigned int icon = 0;
        int star = 0;
        int element = 0;
        std::string group;
        int attacks[3] = {0, 0, 0};
        int deathSound = 0;
        int engravingSound = 0;
        int engravingId = 0;
    };
    // False, leaving the template as it is, for another kind or a missing template record.
    static bool readTemplate(const MsgFht& record, Template& out);

    // The star pictures of a count: the tier's file and how many of it, at most five.
    struct StarRow {
        const char* file;
        unsigned int count;
    };
    static StarRow starRow(unsigned int stars);
    // The name label's colour for a template's star.
    static Color4B nameColor(int star);
    // The name shown for the record on its side: the owner's name in brackets after it on the left, before it on
    // the right; the name alone without an owner.
    static std::string nameText(const std::string& name, const std::string& owner, unsigned short side);

    // The bodies of the scene's addMsgFht and showWaitFht.
    static void addMsgFht(BattleScene& scene, MsgFht* record);
    static BattleFigher* showWaitFht(BattleScene& scene, const char* group, int star, unsigned short side,
                                     unsigned short slot);
    // The record's queue button on the icon: the template's picture with its level, grade, stars, frame, element
    // and glow; nothing without a picture for the icon.
    static void addQueueButton(BattleScene& scene, TQEngine::TQImage* queueIcon, const MsgFht& record,
                               const Template& entry);
    // Where the waiting figure of a side's slot stands.
    static Point waitingPosition(const BattleScene& scene, unsigned short side, unsigned short slot);
    // Where a side's active fighter stands.
    static Point activePosition(const BattleScene& scene, unsigned short side);

    // The joining fighter of the record made or changed, set up and made the side's active fighter, the info
    // button and the name label set; false when the join cannot be shown.
    static bool join(BattleScene& scene, const MsgFht& record);
    // The foot effect of the red level and the size of the template at that level; nothing below level 1.
    static void setRedLvScale(int templateId, int redLevel, BattleFigher* fighter);

private:
    static void addStars(TQEngine::TQButton* button, unsigned int stars);
};
