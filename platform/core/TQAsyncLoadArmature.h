// Background armature loading: the picture is decoded and the property list and description read on the
// loader's worker; on the main thread the picture becomes a texture, the property list's frames join the
// SpriteFrameCache, the description goes to the armature runtime, and the target's member is called,
// loaded or not, so a widget counting its pending loads never waits for ever.
#pragma once

#include "CallFunc.h"

#include <functional>
#include <string>

class TQAsyncLoadArmature {
public:
    // Takes an armature description (the XML text) with the picture path it belongs to; answers false
    // when it cannot read it.
    using DescriptionSink = std::function<bool(const std::string& imagePath, const std::string& description)>;

    static TQAsyncLoadArmature* shared();
    static void purgeShared();

    // Installed by the armature runtime; without one the descriptions are read and dropped.
    void setDescriptionSink(DescriptionSink sink) { m_sink = std::move(sink); }

    // Answers the request number (0 for a null argument, which is ignored).
    unsigned int loadArmature(const char* imagePath, const char* plistPath, const char* xmlPath, EngineObject* target,
                              CallFuncSelector selector);

private:
    friend class ArmatureJob;
    DescriptionSink m_sink;
};
