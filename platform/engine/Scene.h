// The root of what the Director runs: a node the size of the window, placed by its origin.
#pragma once

#include "SceneNode.h"

class Scene : public SceneNode {
public:
    Scene();
    static Scene* node();
};
