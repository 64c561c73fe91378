// Armature descriptions and display sheets.
#include "ArmatureDataManager.h"

#include "ArmatureData.h"
#include "EngineLog.h"
#include "SharedInstance.h"

ArmatureDataManager* ArmatureDataManager::sharedArmatureDataManager()
{
    return SharedInstance<ArmatureDataManager>::get();
}

void ArmatureDataManager::purgeArmatureDataManager() { SharedInstance<ArmatureDataManager>::purge(); }

ArmatureDataManager::~ArmatureDataManager()
{
    for (auto& entry : m_loaded)
        engineSafeRelease(entry.second.data);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& name, const std::string& plistPath,
                                              Texture* texture, const std::string& description)
{
    auto* data = new ArmatureData();
    std::string error;
    // The description is parsed first because that touches nothing shared: a bad one is refused
    // before the frame cache is changed.
    if (!data->parse(description.data(), description.size(), &error)) {
        EngineLog::log("armature: the description of %s cannot be read: %s", name.c_str(), error.c_str());
        data->release();
        return false;
    }
    if (!m_frames.addSpriteFramesWithFile(plistPath, texture)) {
        EngineLog::log("armature: the display sheet %s cannot be read", plistPath.c_str());
        data->release();
        return false;
    }
    // A new name creates an entry with null data here; a known name still has its old description,
    // whose reference is given up next. Armatures built from the old one hold it themselves and
    // keep playing it.
    Loaded& loaded = m_loaded[name];
    engineSafeRelease(loaded.data);
    loaded.data = data; // the creation reference
    loaded.plistPath = plistPath;
    return true;
}

ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto found = m_loaded.find(name);
    return found == m_loaded.end() ? nullptr : found->second.data;
}

void ArmatureDataManager::removeUnusedSheets()
{
    m_frames.removeUnusedSheets();
    // A description stays while its sheet does, so two names loaded with the same sheet path are
    // kept or dropped together.
    for (auto entry = m_loaded.begin(); entry != m_loaded.end();) {
        if (m_frames.hasSheet(entry->second.plistPath)) {
            ++entry;
            continue;
        }
        // Taken out before the erase, which destroys the entry. The erase answers the next entry,
        // so the loop does not advance in this branch.
        ArmatureData* data = entry->second.data;
        entry = m_loaded.erase(entry);
        engineSafeRelease(data);
    }
}
