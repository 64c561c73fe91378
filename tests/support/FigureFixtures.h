// Skeletons and frame animations of chosen timing written into temporary resource roots, in the files the
// skeletal runtime and the frame-animation factory read: for tests that play effects and wait for their ends.
#pragma once

#include "TempResourceRoots.h"

#include <string>
#include <vector>

// One event of a skeleton animation: its time from the start, its name and its int value.
struct SkeletonEventFixture {
    float time = 0;
    std::string name;
    int value = 0;
};

struct SkeletonAnimationFixture {
    std::string name;
    float duration = 0;
    std::vector<SkeletonEventFixture> events;
};

// "common/spine/<name>/<name>.json", ".atlas" and ".png": a figure of width × height picture pixels, one
// region filling the picture, and the animations (each drawing that region) with their events.
void writeSkeletonFixture(const TempResourceRoots& roots, const std::string& name,
                          const std::vector<SkeletonAnimationFixture>& animations, int width = 32, int height = 32);

// One animation of a frame-animation group: its id, how many frames of width × height pixels, each shown for
// delay seconds.
struct FrameAnimationFixture {
    unsigned int id = 0;
    int frameCount = 1;
    float delay = 0.1f;
    int width = 16;
    int height = 16;
};

// "common/animation/<group>.plist" with the animations, each on its own picture "<group>_<id>.png" whose frames
// stand side by side, frame i in the grey of 16 × (i + 1).
void writeFrameAnimationFixture(const TempResourceRoots& roots, int group,
                                const std::vector<FrameAnimationFixture>& animations);
