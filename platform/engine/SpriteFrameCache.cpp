// Sprite-sheet reading: format 0 gives numbers per frame, formats 1 and 2 rectangle texts, 2 adds rotation.
#include "SpriteFrameCache.h"

#include "EngineLog.h"
#include "EngineString.h"
#include "EraseAndRelease.h"
#include "FileUtils.h"
#include "SharedInstance.h"
#include "SpriteFrame.h"
#include "TextureCache.h"

namespace {
// Loading a sheet finds its property list and texture, then addFrames turns the entries into
// frames held by name, and addSheet records which names the sheet supplied. Those records let a
// sheet be skipped when asked for again and let its frames be removed together. They must not
// outlive the frames: removals by name or by lack of use end in forgetSheetsOfRemovedFrames, since
// a recorded sheet with a frame gone would not be read again. The cache holds one reference to
// each frame and each kept property list, so a retain count of 1 means that nobody else holds it.
std::string text(StringObjectDictionary* dictionary, const char* key)
{
    auto* value = dynamic_cast<EngineString*>(dictionary->objectForKey(key));
    return value ? value->getString() : std::string();
}

// A missing key, or a value that is not an EngineString, counts as 0, so an incomplete entry still
// gives a frame.
float number(StringObjectDictionary* dictionary, const char* key)
{
    auto* value = dynamic_cast<EngineString*>(dictionary->objectForKey(key));
    return value ? value->floatValue() : 0.0f;
}

// Null both when the key is missing and when its value is not a dictionary, so callers need one
// test.
StringObjectDictionary* child(StringObjectDictionary* dictionary, const char* key)
{
    return dynamic_cast<StringObjectDictionary*>(dictionary->objectForKey(key));
}

// A new frame with one reference, or null for a format this reader does not know.
SpriteFrame* frameFrom(StringObjectDictionary* entry, int format, Texture* texture)
{
    auto* frame = new SpriteFrame();
    if (format == 0) {
        Rect rect(number(entry, "x"), number(entry, "y"), number(entry, "width"), number(entry, "height"));
        Point offset(number(entry, "offsetX"), number(entry, "offsetY"));
        Size original(number(entry, "originalWidth"), number(entry, "originalHeight"));
        frame->initWithTexture(texture, rect, false, offset, original);
        return frame;
    }
    if (format == 1 || format == 2) {
        Rect rect = RectFromString(text(entry, "frame"));
        // The key is consulted for format 2 alone; a format 1 entry stays upright even if it has
        // one.
        bool rotated = format == 2 && EngineString(text(entry, "rotated")).boolValue();
        Point offset = PointFromString(text(entry, "offset"));
        Size original = SizeFromString(text(entry, "sourceSize"));
        frame->initWithTexture(texture, rect, rotated, offset, original);
        // Has to follow initWithTexture, which resets this rectangle to the frame's own size at
        // the origin.
        if (entry->objectForKey("sourceColorRect"))
            frame->setSourceColorRectInPixels(RectFromString(text(entry, "sourceColorRect")));
        return frame;
    }
    frame->release();
    return nullptr;
}

// Keeps the slash, so a file name can be appended directly: "/art/ui.plist" gives "/art/". A path
// without a slash gives an empty string.
std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::sharedSpriteFrameCache() { return SharedInstance<SpriteFrameCache>::get(); }

void SpriteFrameCache::purgeSharedSpriteFrameCache() { SharedInstance<SpriteFrameCache>::purge(); }

// Gives back the references to the frames and to the kept property lists.
SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    if (full.empty()) {
        EngineLog::log("SpriteFrameCache: %s not found", plist.c_str());
        return false;
    }
    // Sheets are known by full path, so different spellings that resolve to the same file are read
    // once.
    if (m_sheets.count(full))
        return true;
    StringObjectDictionary* sheet = FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(full.c_str());
    if (!sheet) {
        EngineLog::log("SpriteFrameCache: %s is not a readable sprite sheet", plist.c_str());
        return false;
    }
    std::string textureFile;
    if (StringObjectDictionary* metadata = child(sheet, "metadata"))
        textureFile = text(metadata, "textureFileName");
    if (textureFile.empty()) {
        textureFile = full;
        size_t dot = textureFile.rfind('.');
        // The dot must lie after the last slash, or a dot in a directory name would cut the path:
        // "/art/ui.plist" becomes "/art/ui.png", while "/art.v/ui" just gains the ending.
        if (dot != std::string::npos && dot > textureFile.rfind('/'))
            textureFile.erase(dot);
        textureFile += ".png";
    } else {
        textureFile = directoryOf(full) + textureFile;
    }
    Texture* texture = TextureCache::sharedTextureCache()->addImage(textureFile);
    if (!texture) {
        EngineLog::log("SpriteFrameCache: the texture of %s cannot be loaded", plist.c_str());
        return false;
    }
    return addSheet(full, sheet, texture);
}

// The texture is loaded first, so a failure leaves the frames and the sheet records untouched.
// Unlike the form without a texture, this one reads the list even when the sheet is already
// recorded.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile)
{
    Texture* texture = TextureCache::sharedTextureCache()->addImage(textureFile);
    if (!texture) {
        EngineLog::log("SpriteFrameCache: %s cannot be loaded", textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture)
{
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    StringObjectDictionary* sheet = full.empty() ? nullptr : FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(full.c_str());
    if (!sheet) {
        EngineLog::log("SpriteFrameCache: %s is not a readable sprite sheet", plist.c_str());
        return false;
    }
    return addSheet(full, sheet, texture);
}

// Without a path there is nothing to record, so these frames belong to no sheet and
// removeUnusedSheets passes over them.
bool SpriteFrameCache::addSpriteFramesWithDictionary(StringObjectDictionary* sheet, Texture* texture)
{
    return addFrames(sheet, texture, nullptr);
}

// Records the sheet only after addFrames succeeded; otherwise a failed sheet would count as read.
// Names are merged into an existing record, so reading a sheet again loses none.
bool SpriteFrameCache::addSheet(const std::string& fullPath, StringObjectDictionary* sheet, Texture* texture)
{
    std::set<std::string> names;
    if (!addFrames(sheet, texture, &names))
        return false;
    m_sheets[fullPath].insert(names.begin(), names.end());
    return true;
}

bool SpriteFrameCache::addFrames(StringObjectDictionary* sheet, Texture* texture, std::set<std::string>* names)
{
    StringObjectDictionary* frames = sheet ? child(sheet, "frames") : nullptr;
    if (!frames || !texture)
        return false;
    // A sheet without metadata is read as format 0.
    int format = 0;
    if (StringObjectDictionary* metadata = child(sheet, "metadata"))
        format = EngineString(text(metadata, "format")).intValue();
    // Checked before the loop so that an unknown format adds no frame at all.
    if (format < 0 || format > 2) {
        EngineLog::log("SpriteFrameCache: sheet format %d is not supported", format);
        return false;
    }
    for (const auto& entry : frames->data()) {
        auto* frameEntry = dynamic_cast<StringObjectDictionary*>(entry.second);
        if (!frameEntry)
            continue;
        if (!m_frames.count(entry.first)) {
            SpriteFrame* frame = frameFrom(frameEntry, format, texture);
            if (!frame)
                continue;
            m_frames[entry.first] = frame; // the cache keeps the creation reference
        }
        // Noted even when the frame was there before, so the sheet's record covers each name it
        // relies on.
        if (names)
            names->insert(entry.first);
    }
    return true;
}

// A name already in use keeps its frame, and the new one is then not retained.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame || m_frames.count(name))
        return;
    frame->retain();
    m_frames[name] = frame;
}

StringObjectDictionary* SpriteFrameCache::sheetDictionary(const std::string& plist)
{
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    if (full.empty())
        return nullptr;
    // Kept lists are separate from m_sheets: having one does not mean that its frames were added.
    // A failed read is not remembered, so the next call tries the file again.
    auto kept = m_dictionaries.find(full);
    if (kept != m_dictionaries.end())
        return kept->second;
    StringObjectDictionary* sheet = FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(full.c_str());
    if (!sheet)
        return nullptr;
    sheet->retain();
    m_dictionaries[full] = sheet;
    return sheet;
}

// Adds no reference. A caller that keeps the frame must retain it, which also protects it from the
// removals of unused frames.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const
{
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrames()
{
    m_sheets.clear();
    eraseAndReleaseAll(m_frames);
    eraseAndReleaseAll(m_dictionaries);
}

// Frames go before the sheet records are checked, because that check looks for names no longer in
// m_frames. A sheet with 10 frames of which one was unused is forgotten, while its other 9 frames
// stay.
void SpriteFrameCache::removeUnusedSpriteFrames()
{
    eraseAndReleaseIf(m_frames, [](const SpriteFrame* held) { return held->retainCount() == 1; });
    eraseAndReleaseIf(m_dictionaries, [](const StringObjectDictionary* held) { return held->retainCount() == 1; });
    forgetSheetsOfRemovedFrames();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    if (eraseAndReleaseKey(m_frames, name))
        forgetSheetsOfRemovedFrames();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    eraseAndReleaseKey(m_dictionaries, full);
    auto sheet = m_sheets.find(full);
    if (sheet == m_sheets.end())
        return;
    std::set<std::string> names;
    // Takes the names out first, since erasing the record destroys its set.
    names.swap(sheet->second);
    m_sheets.erase(sheet);
    for (const auto& name : names)
        eraseAndReleaseKey(m_frames, name);
}

void SpriteFrameCache::removeUnusedSheets()
{
    std::set<std::string> unused;
    for (auto sheet = m_sheets.begin(); sheet != m_sheets.end();) {
        bool used = false;
        for (const auto& name : sheet->second) {
            auto frame = m_frames.find(name);
            // One frame held elsewhere is enough to keep the whole sheet; a name no longer in
            // m_frames does not count as a use.
            used = used || (frame != m_frames.end() && frame->second->retainCount() > 1);
        }
        if (used) {
            ++sheet;
            continue;
        }
        // The names are copied before the record goes. None of these frames is held outside the
        // cache, or the sheet would have counted as used.
        unused.insert(sheet->second.begin(), sheet->second.end());
        sheet = m_sheets.erase(sheet);
    }
    for (const auto& name : unused)
        eraseAndReleaseKey(m_frames, name);
    // A used sheet that shared a frame name with an unused one has lost it and is read again when asked for.
    forgetSheetsOfRemovedFrames();
}

bool SpriteFrameCache::hasSheet(const std::string& plist) const
{
    return m_sheets.count(FileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str())) != 0;
}

// A sheet that lost a frame is read again when asked for, so its frames come back.
void SpriteFrameCache::forgetSheetsOfRemovedFrames()
{
    for (auto it = m_sheets.begin(); it != m_sheets.end();) {
        bool complete = true;
        for (const auto& name : it->second)
            if (!m_frames.count(name)) {
                complete = false;
                break;
            }
        // erase returns the following element, so the loop continues without touching the removed
        // one.
        it = complete ? std::next(it) : m_sheets.erase(it);
    }
}
