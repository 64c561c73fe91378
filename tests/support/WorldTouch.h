// One finger at world points (y up from the window's bottom), each event followed by a frame, for tests that
// think in node coordinates rather than in screen points.
#pragma once

#include "Geometry.h"

class HeadlessDirector;
namespace TQEngine {
class TQNode;
}

class WorldTouch {
public:
    explicit WorldTouch(HeadlessDirector& director, int id = 0) : m_director(director), m_id(id) {}

    // Screen points (y down) of a world point.
    static Point screen(float x, float y);

    void press(float x, float y);
    void move(float x, float y);
    void lift(float x, float y);
    // A press and a lift at one world point; at the middle of a node.
    void tap(float x, float y);
    void tapCentreOf(const TQEngine::TQNode* node);

private:
    HeadlessDirector& m_director;
    int m_id;
};
