// A playing frame animation: the frames of one animation of a group file, advanced by the Scheduler's tick (so
// the time scale applies), standing on a position by its anchor and drawn into its owner's box.
//
// Positions and rectangles are in points in the owner's box, y downwards from its top-left corner; `drawEx`
// takes the owner's size in pixels to draw there. A frame of w × h picture pixels is w × h divided by the
// content scale factor in points.
#pragma once

#include "Color.h"
#include "EngineObject.h"
#include "EnumFrameAnchor.h"
#include "Geometry.h"
#include "ObjectCallbackSelector.h"
#include "TQAnimationGroup.h"
#include "TQTile.h"

class Texture;

class TQAnimation : public EngineObject {
public:
    // The animation of the id in the group, autoreleased, not started, on frame 0 at (0, 0); null when the group
    // has no such animation or its picture has not loaded.
    static TQAnimation* create(TQAnimationGroup* group, int groupId, unsigned int animationId, EnumFrameAnchor anchor);

    TQAnimation(const TQAnimation&) = delete;
    TQAnimation& operator=(const TQAnimation&) = delete;
    ~TQAnimation() override;

    // Plays from the first frame (again, when already playing); the clock advances from the next tick.
    void startup();
    // Stops, and forgets the completion target, so a stopped animation never calls back. The playing clock
    // holds the animation, so one that nothing else holds goes here.
    void cleanup();
    bool isStarted() const { return m_started; }

    const Point& getPosition() const { return m_position; }
    void setPosition(const Point& position) { m_position = position; }

    // The rectangle the current frame covers, unscaled: with the frame rectangle in use the frame stands on the
    // position by the anchor (centred on it, or its bottom centre on it); otherwise the source box does, with the
    // frame inside it at its offset. Mirrored about the position when mirroring.
    Rect getFrameRect() const;
    Rect getFrameRectInPixels() const;
    bool getUseFrameRect() const { return m_animation->useFrameRect; }
    // The current frame's untrimmed source box standing on the position by the anchor.
    Rect getSourceFrameRect() const;
    Rect getSourceFrameRectInPixels() const;

    // Drawn scale about the position; a negative factor mirrors along its axis.
    const Point& getScale() const { return m_scale; }
    void setScale(const Point& scale) { m_scale = scale; }
    const Color4B& getColor() const { return m_color; }
    void setColor(const Color4B& color) { m_color = color; }
    // Horizontal mirror about the position.
    bool getTransMirror() const { return m_mirror; }
    void setTransMirror(bool mirror) { m_mirror = mirror; }
    // Set, the animation stops on its last frame once the first pass has played; otherwise it loops.
    bool getAutoremoveOnComplete() const { return m_autoremove; }
    void setAutoremoveOnComplete(bool autoremove) { m_autoremove = autoremove; }
    // Shows the frame (taken modulo the frame count) and carries the clock on from its start.
    void setCurrentFrameIndex(unsigned char index);
    unsigned int getCurrentFrameIndex() const { return m_index; }
    // Called once, with this animation, after the last frame of the first pass. The target is not retained.
    void setSelectorOnComplete(EngineObject* target, ObjectCallbackSelector selector);

    unsigned int getFramesCount() const { return static_cast<unsigned int>(m_animation->frames.size()); }
    float getFrameDuration() const { return m_animation->frameDuration; }
    int getGroupId() const { return m_groupId; }
    unsigned int getAnimationId() const { return m_animationId; }
    EnumFrameAnchor getAnchor() const { return m_anchor; }
    // An independent copy (autoreleased) in the same state, not started and without a completion target.
    TQAnimation* copy() const;

    // Draws the current frame in the current node space into an owner box of the size (pixels) and answers the
    // texture drawn through `texture` when it is not null (null when nothing was drawn).
    void drawEx(const Size& ownerPixels, Texture** texture);

    // The clock's step (a Scheduler selector).
    void advance(float dt);

private:
    TQAnimation(TQAnimationGroup* group, int groupId, unsigned int animationId, EnumFrameAnchor anchor);

    const TQAnimationGroup::Frame& currentFrame() const { return m_animation->frames[m_index]; }
    // A box of the picture size standing on the position by the anchor, in points.
    Rect placed(const Size& texels) const;
    bool hasDuration() const;
    void stop();

    TQAnimationGroup* m_group;
    const TQAnimationGroup::Animation* m_animation;
    int m_groupId;
    unsigned int m_animationId;
    EnumFrameAnchor m_anchor;
    Point m_position;
    Point m_scale = Point(1, 1);
    Color4B m_color = Color4B(255, 255, 255, 255);
    bool m_mirror = false;
    bool m_autoremove = false;
    bool m_started = false;
    bool m_completed = false;
    unsigned int m_index = 0;
    double m_time = 0;
    EngineObject* m_target = nullptr;
    ObjectCallbackSelector m_selector = nullptr;
    // What drawEx hands the renderer, kept so a frame makes no allocation.
    TQTile m_tile;
};
