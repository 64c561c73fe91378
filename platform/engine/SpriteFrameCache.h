// The shared sprite frames, read from sprite-sheet property lists (formats 0, 1 and 2) by frame name.
#pragma once

#include "ObjectDictionary.h"

#include <map>
#include <set>
#include <string>

class SpriteFrame;
class Texture;

class SpriteFrameCache {
public:
    static SpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();
    ~SpriteFrameCache();

    // Reads the sheet; its texture is the "textureFileName" of its metadata beside the property list,
    // else the property list's name with ".png" for ".plist". A sheet read before is not read again.
    // False (nothing added) when the list or its texture cannot be read or the format is unknown.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    // The frames of an already read sheet dictionary. Frames named before keep their first definition
    // (and then count as the sheet's own for removeSpriteFramesFromFile).
    bool addSpriteFramesWithDictionary(StringObjectDictionary* sheet, Texture* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The property list of a sheet, read once and kept, so its frame entries can be read again and again
    // without the file; the cache owns it. Null (nothing kept) when it is not a readable property list.
    // Kept lists go with the frames: every removal below drops them too (the unused-frame purge those only
    // the cache holds).
    StringObjectDictionary* sheetDictionary(const std::string& plist);

    SpriteFrame* spriteFrameByName(const std::string& name) const;
    unsigned int frameCount() const { return static_cast<unsigned int>(m_frames.size()); }

    void removeSpriteFrames();
    // Drops every frame that nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames the sheet defines, so the sheet can be read again.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops every sheet none of whose frames anybody but the cache holds; frames of no sheet stay.
    void removeUnusedSheets();
    bool hasSheet(const std::string& plist) const;

private:
    bool addSheet(const std::string& fullPath, StringObjectDictionary* sheet, Texture* texture);
    bool addFrames(StringObjectDictionary* sheet, Texture* texture, std::set<std::string>* names);
    void forgetSheetsOfRemovedFrames();

    std::map<std::string, SpriteFrame*> m_frames;
    // Full paths of the sheets read, with the names of the frames each one defined.
    std::map<std::string, std::set<std::string>> m_sheets;
    // The kept property lists, by full path.
    std::map<std::string, StringObjectDictionary*> m_dictionaries;
};
