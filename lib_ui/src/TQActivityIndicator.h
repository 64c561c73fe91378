// The busy overlay: while shown it lies over the running scene and takes every touch, with an optional line of
// text in the middle and, when initialised, the busy spinner; it closes itself after the seconds it was shown for.
#pragma once

#include "SharedInstance.h"
#include "TQNode.h"

class TQAnimation;

namespace TQEngine {

class TQLabel;

class TQActivityIndicator : public TQNode {
public:
    // The indicator the game's services and the scripts share: made with the constructor alone (no spinner) at
    // its first use; only the scripts' purge lets go of it.
    static TQActivityIndicator* _singleton;
    static TQActivityIndicator* getSingleton();
    static void purgeSingleton();

    // No spinner, no label, the size (0, 0).
    TQActivityIndicator() = default;
    ~TQActivityIndicator() override;
    TQActivityIndicator(const TQActivityIndicator&) = delete;
    TQActivityIndicator& operator=(const TQActivityIndicator&) = delete;

    // The spinner (frame animation 58010 of group 58010), started, and the node's init. False when the spinner
    // cannot be made or another initialised indicator lives.
    bool init() override;

    // showWithText without a text.
    void show(float seconds);
    // Moves the indicator to the top of the running scene (nothing without one), takes touches, and closes it
    // after the seconds, replacing a close already pending; a non-empty text shows in the middle, an empty or
    // null one shows none.
    void showWithText(const char* text, float seconds);
    // Cancels the pending close; a shown indicator stops taking touches and leaves its parent with clean-up.
    void close();
    // The pending close, after the seconds given to showWithText.
    void closeAfter30Second(float elapsed);

    // A targeted delegate at the smallest priority, swallowing what it claims.
    void registerWithTouchDispatcher() override;
    // Claims every touch.
    bool ccTouchBegan(Touch* touch, TouchEvent* event) override;
    // The node's fill, then the spinner above the middle.
    void draw() override;

    TQAnimation* getAnimation() const { return m_animation; }
    TQLabel* getLabel() const { return m_label; }

private:
    using Singleton = SharedInstance<TQActivityIndicator, SharedObjectPolicy<TQActivityIndicator>, &_singleton>;

    TQAnimation* m_animation = nullptr;
    TQLabel* m_label = nullptr;
    // This indicator's init succeeded, so only its end lets another one initialise.
    bool m_initialised = false;
};

} // namespace TQEngine
