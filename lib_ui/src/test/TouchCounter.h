// A touch-enabled node that notes how many touches each phase handed it, for tests of the widgets served before
// it (the widgets inside it, or drawn above it) and what they leave of the shared set.
#pragma once

#include "TQNode.h"
#include "TouchSet.h"

#include <vector>

struct TouchCounter : TQEngine::TQNode {
    // A window-sized counter, autoreleased.
    static TouchCounter* make()
    {
        auto* node = new TouchCounter();
        node->autorelease();
        node->init();
        node->setIsTouchEnabled(true);
        return node;
    }
    void ccTouchesBegan(TouchSet* touches, TouchEvent*) override { seenOnBegan.push_back(touches->count()); }
    void ccTouchesMoved(TouchSet* touches, TouchEvent*) override { seenOnMove.push_back(touches->count()); }
    void ccTouchesEnded(TouchSet* touches, TouchEvent*) override { seenOnEnd.push_back(touches->count()); }

    std::vector<unsigned int> seenOnBegan;
    std::vector<unsigned int> seenOnMove;
    std::vector<unsigned int> seenOnEnd;
};
