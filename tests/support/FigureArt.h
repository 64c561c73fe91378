// The skeleton, armature and particle files the figure widgets' tests load, written into temporary resource
// roots, and the loader driven by hand: skeletons "hero" and "ogre" (64 × 96, animations "walk" of 0.5 s and
// "idle" of 0.1 s), armatures "knight" and "ghost" (120 × 100 and 40 × 40, movements "attack" and "idle") and
// the sparks.
#pragma once

#include "TQAsyncLoader.h"
#include "TempResourceRoots.h"

#include <cstdint>
#include <string>

inline void writeSkeleton(const TempResourceRoots& roots, const std::string& name)
{
    const std::string folder = "common/spine/" + name + "/";
    roots.writePng(folder + name + ".png", 64, 48, [](int, int) { return 0x3366ccffu; });
    roots.writeResource(folder + name + ".atlas", "picture = " + name + ".png\nstand = 0, 0, 32, 48\n");
    roots.writeResource(folder + name + ".json", R"({"width": 64, "height": 96, "animations": [
        {"name": "walk", "duration": 0.5, "frames": ["stand"]}, {"name": "idle", "duration": 0.1}]})");
}

inline void writeArmature(const TempResourceRoots& roots, const std::string& name, const std::string& description)
{
    const std::string base = "common/Armature/" + name;
    roots.writePng(base + ".png", 16, 8, [](int, int) { return 0x808080ffu; });
    roots.writeResource(base + ".plist",
                        "<plist><dict><key>frames</key><dict><key>" + name + "-body.png</key><dict><key>frame</key>"
                        "<string>{{0,0},{8,8}}</string></dict><key>" + name + "-arm.png</key><dict><key>frame"
                        "</key><string>{{8,0},{8,8}}</string></dict></dict><key>metadata</key><dict><key>format"
                        "</key><integer>2</integer></dict></dict></plist>");
    roots.writeResource(base + ".xml", description);
}

inline void writeArmatures(const TempResourceRoots& roots)
{
    writeArmature(roots, "knight", R"(<armature width="120" height="100">
        <bone name="body" x="60" y="10"><display image="knight-body.png"/></bone>
        <bone name="arm" x="90" y="50" z="1"><display image="knight-arm.png"/></bone>
        <movement name="attack" frameDuration="0.1" loop="0"><frame/><frame><bone name="arm" rotation="40"/></frame>
        </movement>
        <movement name="idle" frameDuration="0.5"><frame/></movement></armature>)");
    writeArmature(roots, "ghost", R"(<armature width="40" height="40">
        <bone name="body"><display image="ghost-body.png"/></bone>
        <movement name="idle" frameDuration="0.5"><frame/></movement>
        <movement name="float" frameDuration="0.5"><frame/></movement></armature>)");
}

// "fx/spark.plist": an effect of 0.2 s, ten particles of 0.1 s at 100 a second, from yellow (size 3) to
// half-transparent red (size 1).
inline void writeSparks(const TempResourceRoots& roots)
{
    roots.writeResource("fx/spark.plist",
                        "<plist><dict><key>duration</key><real>0.2</real><key>count</key><integer>10</integer>"
                        "<key>lifespan</key><real>0.1</real><key>rate</key><real>100</real><key>startColor</key>"
                        "<string>255, 255, 0, 255</string><key>endColor</key><string>255, 0, 0, 128</string>"
                        "<key>startSize</key><real>3</real><key>endSize</key><real>1</real></dict></plist>");
}

// Requests waiting in the loader, under its manual control.
inline unsigned int waitingRequest(std::size_t index) { return TQAsyncLoader::shared()->waitingRequests().at(index); }
inline std::size_t waitingCount() { return TQAsyncLoader::shared()->waitingRequests().size(); }
inline void loadAllWaiting()
{
    for (unsigned int request : TQAsyncLoader::shared()->waitingRequests())
        TQAsyncLoader::shared()->loadNow(request);
}
