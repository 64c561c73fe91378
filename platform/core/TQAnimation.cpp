// Frame animation clock, placement and drawing.
#include "TQAnimation.h"

#include "Director.h"
#include "SaturatingCast.h"
#include "Scheduler.h"
#include "Texture.h"

#include <cmath>
#include <utility>

namespace {
// A frame's end met within a microsecond counts as met, so n ticks of 1/60 s end n/60 s of frames on tick n.
constexpr double kTolerance = 1e-6;

// Pixels per point. It is asked for on each use, so a changed scale factor applies from the next
// call.
float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }

Rect inPixels(const Rect& points)
{
    const float s = contentScale();
    return Rect(points.origin.x * s, points.origin.y * s, points.size.width * s, points.size.height * s);
}

// Starting and stopping both take the selector from here, so the one unscheduled is the one that
// was scheduled.
ScheduleSelector clockSelector() { return scheduleSelector(&TQAnimation::advance); }

// The tile code of a frame turned or not, mirrored along x and y or not.
unsigned int tileCode(bool turned, bool flipX, bool flipY)
{
    static constexpr unsigned int kUpright[2][2] = {{0, 1}, {2, 3}};
    static constexpr unsigned int kTurned[2][2] = {{6, 7}, {4, 5}};
    // The flags serve as indices: a turned frame flipped only along x gives kTurned[1][0], which
    // is 4.
    return (turned ? kTurned : kUpright)[flipX][flipY];
}
} // namespace

TQAnimation* TQAnimation::create(TQAnimationGroup* group, int groupId, unsigned int animationId, EnumFrameAnchor anchor)
{
    // These checks are what the other methods rely on: the constructor uses group without a test,
    // and the frame count is a divisor in setCurrentFrameIndex and advance, so it must not be 0.
    const TQAnimationGroup::Animation* animation = group ? group->animation(animationId) : nullptr;
    if (!animation || !animation->texture || animation->frames.empty())
        return nullptr;
    auto* made = new TQAnimation(group, groupId, animationId, anchor);
    made->autorelease();
    return made;
}

TQAnimation::TQAnimation(TQAnimationGroup* group, int groupId, unsigned int animationId, EnumFrameAnchor anchor)
    : m_group(group), m_animation(group->animation(animationId)), m_groupId(groupId), m_animationId(animationId),
      m_anchor(anchor == EnumFrameAnchorFoot ? EnumFrameAnchorFoot : EnumFrameAnchorCenter)
{
    // m_animation points to data obtained from the group, so the group is held until the
    // destructor.
    m_group->retain();
}

TQAnimation::~TQAnimation() { m_group->release(); }

void TQAnimation::startup()
{
    m_time = 0;
    m_index = 0;
    m_completed = false;
    m_started = true;
    Scheduler::sharedScheduler()->scheduleSelector(clockSelector(), this, 0, false);
}

void TQAnimation::cleanup()
{
    m_target = nullptr;
    m_selector = nullptr;
    // Last: the clock may hold the only reference.
    stop();
}

void TQAnimation::stop()
{
    if (!m_started)
        return;
    // Cleared before unscheduling, which may drop the last reference; no member may be touched
    // after that call.
    m_started = false;
    Scheduler::sharedScheduler()->unscheduleSelector(clockSelector(), this);
}

bool TQAnimation::hasDuration() const
{
    // A zero, negative, infinite or NaN duration counts as none: the animation then shows frame 0
    // and completes on its first tick.
    const float duration = m_animation->frameDuration;
    return std::isfinite(duration) && duration > 0;
}

void TQAnimation::setSelectorOnComplete(EngineObject* target, ObjectCallbackSelector selector)
{
    // The target is not retained, so it must outlive the animation or be removed, by cleanup or by
    // setting null.
    m_target = target;
    m_selector = selector;
}

void TQAnimation::setCurrentFrameIndex(unsigned char index)
{
    // An index past the end wraps: with 4 frames, 10 becomes 2. The time is moved to the start of
    // that frame so that the next tick goes on from there.
    m_index = index % getFramesCount();
    m_time = hasDuration() ? m_index * static_cast<double>(m_animation->frameDuration) : 0;
}

void TQAnimation::advance(float dt)
{
    m_time += dt;
    const unsigned int count = getFramesCount();
    bool passPlayed = true;
    if (hasDuration()) {
        const auto frame = saturatingCast<unsigned long long>((m_time + kTolerance) / m_animation->frameDuration);
        passPlayed = frame >= count;
        // With 4 frames of 0.1 s, 0.25 s gives frame 2. At 0.4 s the quotient is 4 and the pass is
        // over: an autoremoved animation stays on frame 3, a looping one goes back to 0.
        m_index = passPlayed && m_autoremove ? count - 1 : static_cast<unsigned int>(frame % count);
    } else {
        m_index = 0;
    }
    if (!passPlayed || m_completed)
        return;
    // Set, and the clock stopped, before the callback runs: a callback that calls startup again
    // would otherwise have its fresh start undone. The flag also limits a looping animation to one
    // callback per startup.
    m_completed = true;
    if (m_autoremove)
        stop();
    // The scheduler holds this animation through the call, which may release it.
    if (m_target && m_selector)
        (m_target->*m_selector)(this);
}

Rect TQAnimation::placed(const Size& texels) const
{
    const float s = contentScale();
    const float width = texels.width / s, height = texels.height / s;
    // For 64 × 128 texels at scale 2 and position (100, 200), the size is 32 × 64 points and the
    // left edge 84; the top is 136 for the foot anchor and 168 for the centre.
    const float top = m_anchor == EnumFrameAnchorFoot ? m_position.y - height : m_position.y - height / 2;
    return Rect(m_position.x - width / 2, top, width, height);
}

Rect TQAnimation::getSourceFrameRect() const { return placed(currentFrame().sourceSize); }

Rect TQAnimation::getSourceFrameRectInPixels() const { return inPixels(getSourceFrameRect()); }

Rect TQAnimation::getFrameRect() const
{
    const TQAnimationGroup::Frame& frame = currentFrame();
    // Here the frame's own rectangle is anchored, and neither its offset nor the mirror flag moves
    // it.
    if (m_animation->useFrameRect)
        return placed(frame.rect.size);
    const float s = contentScale();
    const Rect source = placed(frame.sourceSize);
    const float width = frame.rect.size.width / s, height = frame.rect.size.height / s;
    // The offset counts y upwards; these rectangles count downwards.
    float x = source.getMidX() + frame.offset.x / s - width / 2;
    const float y = source.getMidY() - frame.offset.y / s - height / 2;
    // Reflects the rectangle about the vertical line through the position: with the position at
    // 100, edges 110 and 130 become 70 and 90.
    if (m_mirror)
        x = 2 * m_position.x - x - width;
    return Rect(x, y, width, height);
}

Rect TQAnimation::getFrameRectInPixels() const { return inPixels(getFrameRect()); }

TQAnimation* TQAnimation::copy() const
{
    // The twin shares the group and keeps the current frame and time, but not the clock, the
    // completed flag or the callback. Calling startup on it begins again at frame 0.
    auto* twin = new TQAnimation(m_group, m_groupId, m_animationId, m_anchor);
    twin->m_position = m_position;
    twin->m_scale = m_scale;
    twin->m_color = m_color;
    twin->m_mirror = m_mirror;
    twin->m_autoremove = m_autoremove;
    twin->m_index = m_index;
    twin->m_time = m_time;
    twin->autorelease();
    return twin;
}

void TQAnimation::drawEx(const Size& ownerPixels, Texture** texture)
{
    // Cleared first, so the early return below reports that nothing was drawn.
    if (texture)
        *texture = nullptr;
    const TQAnimationGroup::Frame& frame = currentFrame();
    const Rect rect = getFrameRect();
    const Point& p = m_position;
    // Scaled about the position; a negative factor turns the edges round, which mirrors the picture.
    float left = p.x + (rect.getMinX() - p.x) * m_scale.x, right = p.x + (rect.getMaxX() - p.x) * m_scale.x;
    float top = p.y + (rect.getMinY() - p.y) * m_scale.y, bottom = p.y + (rect.getMaxY() - p.y) * m_scale.y;
    // Mirroring and a negative x scale cancel each other out. Both flips must be read before the
    // swaps below put the edges in order.
    const bool flipX = m_mirror != (left > right);
    const bool flipY = top > bottom;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const float s = contentScale();
    const float width = (right - left) * s, height = (bottom - top) * s;
    // Written as a negation so that NaN sizes return too. It also keeps the divisions below from a
    // zero divisor, since a frame without width or height yields an empty box.
    if (!(width > 0 && height > 0))
        return;
    const Rect& texels = frame.rect;
    if (frame.rotated) {
        // Stored turned: the tile's rectangle is the stored one, and its scale runs along the stored sides.
        m_tile.setTextureRect(Rect(texels.origin, Size(texels.size.height, texels.size.width)));
        // An upright frame of 30 × 50 is stored as 50 × 30. Drawn at 60 × 100 pixels, it gets the
        // scale (100 / 50, 60 / 30), which is 2 along both stored sides.
        m_tile.setScale(Point(height / texels.size.height, width / texels.size.width));
    } else {
        m_tile.setTextureRect(texels);
        m_tile.setScale(Point(width / texels.size.width, height / texels.size.height));
    }
    m_tile.setTexture(m_animation->texture);
    m_tile.setTransform(tileCode(frame.rotated, flipX, flipY));
    m_tile.setContentSize(ownerPixels);
    // A code that flips y measures the position from the box's bottom.
    m_tile.setPosition(Point(left * s, flipY ? ownerPixels.height - bottom * s : top * s));
    m_tile.setColor(m_color);
    m_tile.draw();
    if (texture)
        *texture = m_animation->texture;
}
