// The armature runtime's loaded data: each armature's description by name, and the sprite sheets of their
// bone displays in a frame cache of the runtime's own, apart from the shared SpriteFrameCache.
#pragma once

#include "SpriteFrameCache.h"

#include <map>
#include <string>

class ArmatureData;
class SpriteFrame;
class Texture;

class ArmatureDataManager {
public:
    static ArmatureDataManager* sharedArmatureDataManager();
    static void purgeArmatureDataManager();
    ArmatureDataManager() = default;
    ~ArmatureDataManager();
    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // Keeps the description under the name and reads the display sheet (a sprite-sheet property list) with the
    // texture. False, with a log line and nothing kept, when either cannot be read. A name loaded again is
    // replaced.
    bool addArmatureFileInfo(const std::string& name, const std::string& plistPath, Texture* texture,
                             const std::string& description);
    // The description loaded under the name, or null.
    ArmatureData* getArmatureData(const std::string& name) const;
    // A display picture of the runtime's sheets, or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const { return m_frames.spriteFrameByName(name); }
    bool hasSheet(const std::string& plistPath) const { return m_frames.hasSheet(plistPath); }

    // Drops the sheets no display uses any more, and the descriptions that came with them (they load again).
    void removeUnusedSheets();

private:
    struct Loaded {
        ArmatureData* data = nullptr; // held
        std::string plistPath;
    };
    std::map<std::string, Loaded> m_loaded;
    SpriteFrameCache m_frames;
};
