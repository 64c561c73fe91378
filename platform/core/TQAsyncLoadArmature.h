// Background armature loading: the picture is decoded and the description read on the loader's worker; on the
// main thread the picture joins the TextureCache, and a description sink (the engine's ArmatureDataManager
// unless another is installed) takes the description with the property list and the texture of its display
// sheet. The target's member is called, loaded or not, so a widget counting its pending loads never waits for
// ever.
#pragma once

#include "CallFunc.h"

#include <functional>
#include <string>

class Texture;

class TQAsyncLoadArmature {
public:
    // Takes an armature description (the XML text) under the armature's name (the description file's name
    // without folder and ".xml"), with its display sheet's property list and texture; answers false when it
    // cannot read them.
    using DescriptionSink = std::function<bool(const std::string& name, const std::string& plistPath, Texture* texture,
                                               const std::string& description)>;

    static TQAsyncLoadArmature* shared();
    static void purgeShared();
    // The sink is the armature runtime's.
    TQAsyncLoadArmature();

    // Replaces the sink; without one the descriptions are read and dropped.
    void setDescriptionSink(DescriptionSink sink) { m_sink = std::move(sink); }
    // The armature name of a description file.
    static std::string armatureName(const std::string& xmlPath);

    // Answers the request number (0 for a null argument, which is ignored).
    unsigned int loadArmature(const char* imagePath, const char* plistPath, const char* xmlPath, EngineObject* target,
                              CallFuncSelector selector);

private:
    friend class ArmatureJob;
    DescriptionSink m_sink;
};
