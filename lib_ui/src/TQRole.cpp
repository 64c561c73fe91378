// The map character: its animations, its drawing and its walk over the map grid.
#include "TQRole.h"

#include "Director.h"
#include "DrawContext.h"
#include "LuaRoleMoveEvent.h"
#include "SaturatingCast.h"
#include "Scheduler.h"
#include "SceneNode.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TQDetectLogObject.h"
#include "TQMainScene.h"
#include "UiMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace TQEngine {

namespace {
// Shows a map character, either as one animation or as a group of keyed layers, and walks it over
// the map's cells. Two scheduler ticks drive it: updateAniGroup advances a frame index that drawEx
// hands to the layers, and updatePos follows the path nodes. A walk starts in moveToPosition,
// which settles on a passable cell and asks the path finder for a path; each tick then picks an
// aim and nearToPos makes one step toward it. Steps go through setPosition, which carries the
// animations and the frame rectangle along.
float contentScale() { return Director::sharedDirector()->getContentScaleFactor(); }
bool atContentScaleOne() { return contentScale() == 1.0f; }

// The step for an interval (doubled at content scale 1) and its diagonal, (int) √(step² / 2) with the square
// halved in integers; in 64 bits and held to int, so no interval overflows.
void stepsFor(long long interval, int* step, int* diagonal)
{
    // An interval of 6 at content scale 1 gives a step of 12 and a diagonal of 8, from √72; at
    // another scale it gives 6 and 4, from √18. Holding the step to half the int range keeps its
    // square within 64 bits.
    const long long s = std::clamp(atContentScaleOne() ? interval * 2 : interval,
                                   static_cast<long long>(std::numeric_limits<int>::min() / 2),
                                   static_cast<long long>(std::numeric_limits<int>::max() / 2));
    *step = static_cast<int>(s);
    *diagonal = saturatingCast<int>(std::sqrt(static_cast<double>(s * s / 2)));
}
} // namespace

// Autoreleased and not started: the caller has to retain it to keep it and call startup to make it
// run.
TQRole* TQRole::role()
{
    auto* made = new TQRole();
    made->autorelease();
    return made;
}

TQRole* TQRole::roleWithAnimation(TQAnimation* animation)
{
    TQRole* made = role();
    made->setAnimation(animation);
    return made;
}

// The title node and the layer dictionary are made here and held for the role's whole life, so the
// other methods use them without a null test.
TQRole::TQRole() : m_titleNode(new SceneNode()), m_layers(new ObjectDictionary<int, TQAnimation>())
{
    stepsFor(6, &m_step, &m_diagonalStep);
}

TQRole::~TQRole()
{
    // Only a scheduler that is going away can still list this role; it lets go of it first.
    unscheduleTicks();
    // The title node is drawn by hand and not as a child, so its exit and clean-up are run here.
    if (m_titleNode->getIsRunning())
        m_titleNode->onExit();
    m_titleNode->cleanup();
    m_titleNode->release();
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
    // The layers are cleaned up while the dictionary still holds them; its release may let go of
    // them.
    for (const auto& layer : m_layers->data())
        static_cast<TQAnimation*>(layer.second)->cleanup();
    m_layers->release();
}

EngineObject* TQRole::copyWithZone(CopyZone* zone)
{
    // The caller may pass in an object to fill, for instance one of a derived class. One that is
    // not a role gives null before anything is changed.
    TQRole* copy = zone && zone->object ? dynamic_cast<TQRole*>(zone->object) : nullptr;
    if (zone && zone->object && !copy)
        return nullptr;
    if (copy == this)
        return this;
    if (!copy)
        copy = role();
    // The position first, so the copied single animation stands where this role stands.
    copy->TQSceneElement::setPosition(getPosition());
    copy->m_step = m_step;
    copy->m_diagonalStep = m_diagonalStep;
    copy->m_targetPoint = m_targetPoint;
    // Shared, not copied: both roles draw the same title node, and drawEx places it anew before
    // each visit.
    engineAssign(copy->m_titleNode, m_titleNode);
    copy->setAnimation(m_animation ? m_animation->copy() : nullptr);
    // An object passed in may bring layers of its own, which would otherwise mix with the copied
    // ones.
    copy->clearAnimationGroup();
    for (const auto& layer : m_layers->data()) {
        TQAnimation* animation = static_cast<TQAnimation*>(layer.second)->copy();
        copy->m_layers->setObject(animation, layer.first);
        animation->startup();
    }
    copy->m_groupMode = m_groupMode;
    copy->animationGroupSetFrameRect();
    copy->m_color = m_color;
    copy->m_mirror = m_mirror;
    // Handing the copy on makes the base fill in its part on this same object.
    CopyZone into;
    into.object = copy;
    TQSceneElement::copyWithZone(&into);
    return copy;
}

void TQRole::setMainScene(TQMainScene* scene)
{
    // The path was found on the old scene's grid. The nodes belong to the path finder, so
    // m_currentNode has to be dropped along with them; the next updatePos then finds no node and
    // ends the walk.
    if (scene != getMainScene() && m_currentNode) {
        m_pathFinder.clearNodes();
        m_currentNode = nullptr;
    }
    TQSceneElement::setMainScene(scene);
}

void TQRole::setPosition(const Point& position)
{
    const bool layered = m_layers->count() != 0;
    // In group mode without layers the call has no effect and the old position stays.
    if (m_groupMode && !layered)
        return;
    bool placed = false;
    if (m_groupMode) {
        for (const auto& layer : m_layers->data())
            static_cast<TQAnimation*>(layer.second)->setPosition(position);
        animationGroupSetFrameRect();
        placed = true;
    }
    // The single animation is moved in group mode too, so it stands in the right place after a
    // change of mode. Where both exist, its rectangle replaces the bounds of the layers.
    if (m_animation) {
        m_animation->setPosition(position);
        setFrameRect(m_animation->getFrameRect());
        setFrameRectInPixels(m_animation->getFrameRectInPixels());
        placed = true;
    }
    if (placed)
        setSortKey(saturatingCast<int>(position.y));
    TQSceneElement::setPosition(position);
}

void TQRole::setPosition(int x, int y) { TQSceneElement::setPosition(x, y); }

// Needs m_animation to be set. The rectangles are read after the animation has started and moved,
// so they describe the role's present place.
void TQRole::placeSingleAnimation()
{
    m_animation->startup();
    m_animation->setPosition(getPosition());
    setFrameRect(m_animation->getFrameRect());
    setFrameRectInPixels(m_animation->getFrameRectInPixels());
    m_titleNode->setContentSize(getFrameRect().size);
}

void TQRole::startup()
{
    // A second call on a started role keeps the play time and does not schedule the tick again.
    if (!isStarted()) {
        if (m_animation)
            placeSingleAnimation();
        m_titleNode->setContentSize(getFrameRect().size);
        animationGroupSetFrameRect();
        m_playTime = 0;
        scheduleGroupTick();
    }
    TQSceneElement::startup();
}

void TQRole::cleanup()
{
    if (isStarted()) {
        for (const auto& layer : m_layers->data())
            static_cast<TQAnimation*>(layer.second)->cleanup();
        if (m_animation)
            m_animation->cleanup();
    }
    TQSceneElement::cleanup();
    m_changeTarget = nullptr;
    m_changeSelector = nullptr;
    // Last, and held meanwhile: the scheduler may hold the only reference.
    retain();
    unscheduleTicks();
    release();
}

void TQRole::draw()
{
    TQMainScene* scene = getMainScene();
    // The scene gives the size to draw in, so without one nothing is drawn here; drawEx itself can
    // be called without a scene.
    if (scene && isStarted())
        drawEx(scene->getSceneSize() * contentScale());
}

void TQRole::drawEx(const Size& sizeInPixels)
{
    const Point at = getPosition();
    const Size frame = getFrameRect().size;
    TQMainScene* scene = getMainScene();
    const float sceneHeight = scene ? scene->getSceneSize().height : 0;
    if (m_groupMode) {
        if (m_layers->count() != 0)
            m_titleNode->setContentSize(frame);
        // Map y runs down and node y runs up, hence the subtraction. In a scene 600 high, a role
        // at (100, 200) with a frame of 40 by 80 puts the title at (80, 480), half a frame to the
        // left and one frame height up.
        m_titleNode->setPosition(scene ? Point(at.x - 0.5f * frame.width, sceneHeight - at.y + frame.height)
                                       : Point(0, frame.height));
        // In group mode the title is drawn before the layers and so lies under them; with a single
        // animation it is drawn last and lies on top.
        m_titleNode->visitInside(DrawContext::nodeTransform());
        // Indices past a byte wrap, as the layers count their frames in bytes.
        const auto index = static_cast<unsigned char>(m_frameIndex);
        for (const auto& layer : m_layers->data()) {
            auto* animation = static_cast<TQAnimation*>(layer.second);
            // Mirror, frame and colour are set again at each draw, which keeps the layers in step
            // and overrides values set on one layer directly.
            animation->setTransMirror(m_mirror);
            animation->setCurrentFrameIndex(index);
            animation->setColor(m_color);
            animation->drawEx(sizeInPixels, nullptr);
        }
        return;
    }
    if (m_animation) {
        m_animation->setColor(m_color);
        m_animation->setTransMirror(m_mirror);
        m_animation->drawEx(sizeInPixels, nullptr);
        m_titleNode->setContentSize(frame);
    }
    // Adds a gap that follows the UI scale: at scale 1 the title of the example above stands at y
    // 482.
    const float lift = uiScale().y;
    m_titleNode->setPosition(scene ? Point(at.x - 0.5f * frame.width, sceneHeight - at.y + frame.height + 2 * lift)
                                   : Point(0, frame.height + 25 * lift));
    m_titleNode->visitInside(DrawContext::nodeTransform());
}

TQAnimation* TQRole::getAnimation() const
{
    if (!m_groupMode)
        return m_animation;
    // The first layer in the dictionary's order stands for the whole group; its frame count sets
    // the length of the group's run.
    const auto& layers = m_layers->data();
    return layers.empty() ? nullptr : static_cast<TQAnimation*>(layers.begin()->second);
}

void TQRole::setAnimation(TQAnimation* animation)
{
    m_frameIndex = 0;
    // Retained before the old one is released, so setting the animation already in use does not
    // destroy it.
    engineSafeRetain(animation);
    if (m_animation) {
        m_animation->cleanup();
        m_animation->release();
    }
    m_animation = animation;
    if (animation)
        placeSingleAnimation();
    fireAnimationChange();
}

void TQRole::resetAnimation()
{
    if (m_animation)
        placeSingleAnimation();
}

void TQRole::setAnimationForDisplay(int layerId, int groupId, unsigned int animationId, EnumFrameAnchor anchor)
{
    // The old layer goes even when the factory then makes no animation; in that case the change
    // callback is not called.
    dropLayer(layerId);
    TQAnimation* animation = TQAnimationFactory::getSingleton()->generateAnimationFormPlist(groupId, animationId, anchor);
    if (!animation)
        return;
    m_layers->setObject(animation, layerId);
    animation->startup();
    // Moved before the bounds are computed, so the union below includes the layer at the role's
    // place.
    animation->setPosition(getPosition());
    animationGroupSetFrameRect();
    m_titleNode->setContentSize(getFrameRect().size);
    fireAnimationChange();
}

void TQRole::dropLayer(int layerId)
{
    TQAnimation* animation = m_layers->objectForKey(layerId);
    if (!animation)
        return;
    // Cleaned up first, as removing it may drop the last reference.
    animation->cleanup();
    m_layers->removeObjectForKey(layerId);
}

void TQRole::removeAnimationWithLayerId(int layerId) { dropLayer(layerId); }

TQAnimation* TQRole::getAnimationWithLayerId(int layerId) const { return m_layers->objectForKey(layerId); }

void TQRole::clearAnimationGroup()
{
    for (const auto& layer : m_layers->data())
        static_cast<TQAnimation*>(layer.second)->cleanup();
    m_layers->removeAllObjects();
    m_frameIndex = 0;
}

void TQRole::setDisplayUseAnimationGroup(bool group)
{
    m_groupMode = group;
    // The count restarts, so the next tick of a group begins again at the first frame.
    m_playTime = 0;
}

void TQRole::setDisplayFps(float fps)
{
    m_fps = fps;
    // 20 frames a second gives 0.05 seconds a frame. A rate of 0 gives an infinite duration, which
    // holds the group at frame 0 and never ends its run.
    m_frameDuration = 1 / fps;
}

unsigned int TQRole::getFramesCount() const
{
    if (!m_groupMode || m_layers->count() == 0)
        return 0;
    // Counted in a byte, as in updateAniGroup: 260 frames read as 4.
    return static_cast<unsigned char>(getAnimation()->getFramesCount());
}

unsigned int TQRole::aniGroupLayerCount() const { return m_groupMode ? m_layers->count() : 0; }

void TQRole::animationGroupSetFrameRect()
{
    const auto& layers = m_layers->data();
    // Without layers the last rectangle stays.
    if (layers.empty())
        return;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const auto& layer : layers) {
        auto* animation = static_cast<TQAnimation*>(layer.second);
        const Rect r = animation->getFrameRect();
        // The first layer seeds the limits; starting from zeros would pull the map's origin into
        // the bounds. It alone gives the source rectangles. Layers spanning x 10 to 50 and 30 to
        // 90 give bounds at x 10, 80 wide.
        if (first) {
            minX = r.getMinX();
            minY = r.getMinY();
            maxX = r.getMaxX();
            maxY = r.getMaxY();
            m_sourceFrameRect = animation->getSourceFrameRect();
            m_sourceFrameRectInPixels = animation->getSourceFrameRectInPixels();
            first = false;
            continue;
        }
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
    }
    const Rect bounds(minX, minY, std::fabs(maxX - minX), std::fabs(maxY - minY));
    const float s = contentScale();
    setFrameRect(bounds);
    setFrameRectInPixels(Rect(bounds.origin.x * s, bounds.origin.y * s, bounds.size.width * s, bounds.size.height * s));
}

void TQRole::updateAniGroup(float dt)
{
    // The play time stands still meanwhile, so a paused group goes on from where it stopped.
    if (!m_groupMode || m_paused || m_layers->count() == 0)
        return;
    const unsigned char frames = static_cast<unsigned char>(getAnimation()->getFramesCount());
    fireDisplay(m_beginTarget, m_beginSelector, m_luaDisplayBegin);
    m_playTime += dt;
    // With 4 frames of 0.05 seconds, a play time of 0.12 gives frame 2, and 0.23 gives 4, which
    // wraps to 0.
    m_frameIndex = saturatingCast<unsigned int>(m_playTime / m_frameDuration);
    // An empty animation would make this a division by zero.
    if (frames != 0)
        m_frameIndex %= frames;
    if (m_playTime >= m_frameDuration * frames) {
        // The play time is not reset here, so the last frame stays held on later ticks too.
        if (frames != 0 && m_holdLastFrame)
            m_frameIndex = frames - 1u;
        fireDisplay(m_endTarget, m_endSelector, m_luaDisplayEnd);
    }
}

void TQRole::fireDisplay(EngineObject* target, RoleCallbackSelector selector, const TQHandlerSlot& handler)
{
    // The native callback comes before the script handler.
    if (target && selector)
        (target->*selector)(this);
    handler.callWithInt(getTag());
}

void TQRole::fireAnimationChange()
{
    if (m_changeTarget && m_changeSelector)
        (m_changeTarget->*m_changeSelector)(this);
}

// The target is kept as a plain pointer, not retained, so it must outlive its use here or be
// replaced by null.
void TQRole::setSelectorOnAnimationChange(EngineObject* target, RoleCallbackSelector selector)
{
    m_changeTarget = target;
    m_changeSelector = selector;
}

void TQRole::setSelectorOnDisplayBegin(EngineObject* target, RoleCallbackSelector selector)
{
    m_beginTarget = target;
    m_beginSelector = selector;
}

void TQRole::setSelectorOnDisplayEnd(EngineObject* target, RoleCallbackSelector selector)
{
    m_endTarget = target;
    m_endSelector = selector;
}

void TQRole::scheduleGroupTick()
{
    // The flag tells unscheduleTicks that there is a tick to remove.
    m_groupTicking = true;
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&TQRole::updateAniGroup), this, 0, false);
}

void TQRole::unscheduleTicks()
{
    // The flags are copied and cleared before the scheduler is called. If its release destroys the
    // role, the destructor's own call then finds nothing left to remove.
    const bool group = m_groupTicking;
    const bool move = m_moveTicking;
    m_groupTicking = false;
    m_moveTicking = false;
    if (group)
        Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQRole::updateAniGroup), this);
    if (move)
        Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQRole::updatePos), this);
}

// Movement.

void TQRole::setMoveInterval(int n) { stepsFor(n, &m_step, &m_diagonalStep); }

// Undoes the doubling of stepsFor: an interval of 6 stored as a step of 12 reads as 6 again.
int TQRole::getMoveInterval() const { return atContentScaleOne() ? m_step / 2 : m_step; }

// The path finder calls this for cells during a search, and the walk uses it for its own steps, so
// both follow the same mask. Without a scene no cell is valid.
bool TQRole::isValidOfCell(TQAStart*, int x, int y)
{
    TQMainScene* scene = getMainScene();
    return scene && !scene->isPassMaskCell(x, y);
}

TQRole::Cell TQRole::cellAt(const Point& point) const
{
    TQMainScene* scene = getMainScene();
    if (!scene)
        return Cell();
    const Size cell = scene->getCellSize();
    // With cells 64 wide, x 130 is in column 2.
    return Cell{saturatingCast<int>(point.x / cell.width), saturatingCast<int>(point.y / cell.height)};
}

bool TQRole::isValidOfPos(const Point& point)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    const Cell cell = cellAt(point);
    return isValidOfCell(&m_pathFinder, cell.x, cell.y);
}

Point TQRole::cellOfPos(const Point& point) const
{
    TQMainScene* scene = getMainScene();
    if (!scene)
        return Point();
    const Size cell = scene->getCellSize();
    // Unlike cellAt this keeps the fraction: x 96 in cells 64 wide gives 1.5.
    return Point(point.x / cell.width, point.y / cell.height);
}

bool TQRole::isPosInCell(const Point& point, int x, int y) const
{
    return getMainScene() && cellAt(point) == Cell{x, y};
}

// Looks for a passable cell in an L from the target to the role and takes the first one. For a
// target at (8, 3) and a role at (5, 6) it tries column 8 in rows 3 to 6, then row 6 in columns 7
// and 6. When none fits it returns false and leaves out untouched.
bool TQRole::getNearValidCell(const Cell& target, const Cell& from, Cell* out)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    TQMainScene* scene = getMainScene();
    if (!scene)
        return false;
    const Size map = scene->getMapSize();
    const int columns = saturatingCast<int>(map.width);
    const int rows = saturatingCast<int>(map.height);
    // Cells outside the map are refused anyway: each leg walks only its stretch inside the map, so a target far
    // off the map costs no more than one on it.
    const auto test = [&](int x, int y) {
        if (!isValidOfCell(&m_pathFinder, x, y))
            return false;
        *out = Cell{x, y};
        return true;
    };
    // Down the target's column toward the role's row; in the role's own column the role's row is left out, so
    // the role's cell is never taken.
    if (target.x >= 0 && target.x < columns) {
        // With target and role in the same row this is -1 and only the target's own cell is tried;
        // if the column is the same too, the range is empty.
        const int dy = target.y < from.y ? 1 : -1;
        // The last row walked, held to the map (in 64 bits, as the role's row may be the largest int).
        const long long last = std::clamp(target.x == from.x ? static_cast<long long>(from.y) - dy
                                                             : static_cast<long long>(from.y),
                                          -1LL, static_cast<long long>(rows));
        int y = std::clamp(target.y, -1, rows);
        // A start outside the map moves to the edge it would enter by: row -5 walking down starts
        // at row 0. A start that leads away from the map fails the loop's test at once.
        if (dy > 0 ? y < 0 : y >= rows)
            y = dy > 0 ? 0 : rows - 1;
        for (; dy > 0 ? y <= last && y < rows : y >= last && y >= 0; y += dy)
            if (test(target.x, y))
                return true;
    }
    // In the same column the second leg has no cells, and a role outside the map's rows has no row
    // to search.
    if (target.x == from.x || from.y < 0 || from.y >= rows)
        return false;
    // Then along the role's row toward the role, up to the cell beside it.
    const int dx = target.x < from.x ? 1 : -1;
    // The corner cell belonged to the first leg, so this one starts beside it. The step points
    // toward the role, so it cannot overflow.
    int x = target.x + dx;
    if (dx > 0 ? x < 0 : x >= columns)
        x = dx > 0 ? 0 : columns - 1;
    for (; dx > 0 ? x < std::min(from.x, columns) : x > std::max(from.x, -1); x += dx)
        if (test(x, from.y))
            return true;
    return false;
}

void TQRole::moveToPosition(const Point& point)
{
    TQMainScene* scene = getMainScene();
    // A point that is not a number has a cell (its coordinates count as 0) but could never be reached.
    if (!scene || std::isnan(point.x) || std::isnan(point.y))
        return;
    Cell target = cellAt(point);
    const Cell from = cellAt(getPosition());
    Point aim = point;
    // A passable cell keeps the exact point asked for. A replacement cell is aimed at its centre:
    // with cells of 64 by 32, cell (3, 2) gives (224, 80).
    if (!isValidOfCell(&m_pathFinder, target.x, target.y)) {
        Cell near;
        if (!getNearValidCell(target, from, &near))
            return;
        target = near;
        const Size cell = scene->getCellSize();
        aim = Point(cell.width * target.x + cell.width * 0.5f, cell.height * target.y + cell.height * 0.5f);
    }
    // Set before the search, which relies on the delegate's isValidOfCell and on the map's size.
    m_pathFinder.m_delegate = this;
    m_pathFinder.m_mapWidth = saturatingCast<int>(scene->getMapSize().width);
    m_pathFinder.m_mapHeight = saturatingCast<int>(scene->getMapSize().height);
    // The target's cell is passed first and the role's second. updatePos follows next from the
    // role's end, taking the node without a next as the target's.
    TQAStartNode* path = m_pathFinder.findPath(target.x, target.y, from.x, from.y);
    // No path: a move under way keeps its own path and target.
    if (!path)
        return;
    // The script handlers below may let go of this role.
    retain();
    m_targetPoint = aim;
    m_currentNode = path;
    beginMove();
    // The first step is made at once instead of after the first interval.
    updatePos(0);
    reportMove(LuaRoleMoveBeing);
    Scheduler* scheduler = Scheduler::sharedScheduler();
    // A walk already under way has this tick scheduled; removing it first leaves a single one,
    // with its interval started anew.
    scheduler->unscheduleSelector(scheduleSelector(&TQRole::updatePos), this);
    scheduler->scheduleSelector(scheduleSelector(&TQRole::updatePos), this, kMoveInterval, false);
    m_moveTicking = true;
    release();
}

void TQRole::updatePos(float)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    // The exact comparison works because nearToPos puts the role on the aim itself once it is
    // within a step.
    if (getPosition() == m_targetPoint || !m_currentNode) {
        moveEnded();
        return;
    }
    // On the last node the role heads for the exact target, not for the centre of the cell.
    if (!m_currentNode->next) {
        nearToPos(m_targetPoint);
        return;
    }
    TQMainScene* scene = getMainScene();
    if (!scene)
        return;
    const Cell here = cellAt(getPosition());
    // A node counts as reached as soon as the role is inside its cell. The test above ensures that
    // there is a next one.
    if (here == Cell{m_currentNode->x, m_currentNode->y})
        m_currentNode = m_currentNode->next;
    const Size cell = scene->getCellSize();
    Point aim(cell.width * m_currentNode->x + cell.width * 0.5f, cell.height * m_currentNode->y + cell.height * 0.5f);
    // In the node's column the role keeps its own x and walks straight, without drifting to the
    // centre: at x 70 in a column from 64 to 128 it aims at 70, not 96. Rows work the same way
    // with y.
    if (here.x == m_currentNode->x)
        aim.x = getPosition().x;
    else if (here.y == m_currentNode->y)
        aim.y = getPosition().y;
    nearToPos(aim);
}

void TQRole::nearToPos(const Point& aim)
{
    TQDetectLogObject trace(__FILE__, __PRETTY_FUNCTION__, __LINE__);
    const Point at = getPosition();
    // Less than a step away, the role lands exactly on the aim; a full step would overshoot and
    // swing around it.
    if (at.distance(aim) < static_cast<float>(m_step)) {
        willSetPosition(aim);
        setPosition(aim);
        return;
    }
    const float d = static_cast<float>(m_diagonalStep);
    const float s = static_cast<float>(m_step);
    // Three places are enough: at most one diagonal, one horizontal and one vertical step are
    // offered.
    Point candidates[3];
    int count = 0;
    const auto offer = [&](const Point& p) {
        // A step into a blocked cell is never a candidate, so the role can slide along an obstacle
        // with one of the others.
        if (isValidOfPos(p))
            candidates[count++] = p;
    };
    // From (100, 100) to (200, 150) with steps 12 and 8 the offers are (108, 108), (112, 100) and
    // (100, 112). The diagonal wins, about 101.1 from the aim against 101.2 and 107.
    if (at.x < aim.x && at.y < aim.y)
        offer(Point(at.x + d, at.y + d));
    else if (at.x < aim.x && at.y > aim.y)
        offer(Point(at.x + d, at.y - d));
    else if (at.x > aim.x && at.y > aim.y)
        offer(Point(at.x - d, at.y - d));
    else if (at.x > aim.x && at.y < aim.y)
        offer(Point(at.x - d, at.y + d));
    if (at.x < aim.x)
        offer(Point(at.x + s, at.y));
    else if (at.x > aim.x)
        offer(Point(at.x - s, at.y));
    if (at.y > aim.y)
        offer(Point(at.x, at.y - s));
    else if (at.y < aim.y)
        offer(Point(at.x, at.y + s));
    // With every way blocked the role stands still for this tick; the walk is not ended and the
    // next tick tries again.
    if (count == 0)
        return;
    // Nearest first; equal distances keep the order above.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && candidates[j].distance(aim) < candidates[j - 1].distance(aim); --j)
            std::swap(candidates[j], candidates[j - 1]);
    // Announced before the position changes, as in the landing case above.
    willSetPosition(candidates[0]);
    setPosition(candidates[0]);
}

void TQRole::stopMoveTick()
{
    // Without a running tick the scheduler is left alone.
    if (!m_moveTicking)
        return;
    m_moveTicking = false;
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&TQRole::updatePos), this);
}

void TQRole::reportMove(int event) { m_luaMove.callWithTwoInts(getTag(), event); }

void TQRole::moveEnded()
{
    // Held because the scheduler or the script handler may let go of the last other reference.
    retain();
    // The tick stops before the end is reported, so a handler that starts a new walk keeps the
    // tick it has just scheduled.
    stopMoveTick();
    endMove();
    reportMove(LuaRoleMoveEnd);
    release();
}

void TQRole::stopMove()
{
    m_pathFinder.clearNodes();
    // The node was freed with the path and must not be followed again. The role stays where it is,
    // and the end is reported even when no walk was under way.
    m_currentNode = nullptr;
    moveEnded();
}

} // namespace TQEngine
