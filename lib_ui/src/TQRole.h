// A character on a map: one frame animation, or a stack of animation layers played in step, standing at a
// position in map units and walking from cell to cell of its map scene along the paths of the grid path finder.
//
// A role is a scene element, not a node: a TQMainScene holds and draws it, or a TQRoleNode hosts it in the scene
// graph. Its sort key follows its y. The group animation advances every frame and the walk every 1/30 s, both
// on the shared Scheduler while the role is started; cleanup stops both, so a role let go is freed and never
// called again.
#pragma once

#include "Color.h"
#include "EnumFrameAnchor.h"
#include "ObjectDictionary.h"
#include "TQAStart.h"
#include "TQHandlerSlot.h"
#include "TQSceneElement.h"

class SceneNode;
class TQAnimation;

namespace TQEngine {

class TQRole;

// A member of a target taking the role an event comes from.
using RoleCallbackSelector = void (EngineObject::*)(TQRole*);
template <class T>
RoleCallbackSelector roleCallbackSelector(void (T::*member)(TQRole*))
{
    return static_cast<RoleCallbackSelector>(member);
}

class TQRole : public TQSceneElement, public TQAStartDelegate {
public:
    // A cell of the map grid.
    struct Cell {
        int x = 0;
        int y = 0;
        bool operator==(const Cell& other) const { return x == other.x && y == other.y; }
    };

    // The movement tick's interval.
    static constexpr float kMoveInterval = 0.033333335f;

    // A new autoreleased role without an animation.
    static TQRole* role();
    // role, then setAnimation.
    static TQRole* roleWithAnimation(TQAnimation* animation);

    TQRole();
    ~TQRole() override;

    // Into the zone's role, or a new autoreleased one: the scene-element part, the steps, the target point, the
    // title node (shared), copies of the single animation and of every layer (started, under the same ids), the
    // group mode, colour and mirror. Handlers, selectors, frame rate, flags and path stay behind.
    EngineObject* copyWithZone(CopyZone* zone) override;

    // A role that changes map scenes drops the path of the old one; a move under way ends at its next tick.
    void setMainScene(TQMainScene* scene) override;
    // Moves the animations (the layers in group mode, the single one in either) and the sort key, (int) y. In
    // group mode without layers nothing moves.
    void setPosition(const Point& position) override;
    void setPosition(int x, int y) override;
    // Starts the single animation, takes the frame rectangles and schedules the group tick; once only.
    void startup() override;
    // Stops the animations, the group tick and the movement tick, and forgets the animation-change selector.
    void cleanup() override;
    // With a main scene, once started: drawEx into the scene's size in pixels.
    void draw() override;
    // Draws the role into an owner box of the size (pixels): the layers in ascending id in group mode, else the
    // single animation, and the title node before the layers or after the single animation.
    void drawEx(const Size& sizeInPixels);

    // The first layer in group mode (null without layers), otherwise the single animation.
    virtual TQAnimation* getAnimation() const;
    // Replaces the single animation (retained; the old one is stopped and let go) and starts the new one at the
    // role's position with its frame rectangles; then the animation-change selector, also for null.
    virtual void setAnimation(TQAnimation* animation);
    // Starts the single animation again in place, without the selector.
    void resetAnimation();
    virtual const Rect& getSourceFrameRect() const { return m_sourceFrameRect; }
    virtual const Rect& getSourceFrameRectInPixels() const { return m_sourceFrameRectInPixels; }
    virtual bool getTransMirror() const { return m_mirror; }
    virtual void setTransMirror(bool mirror) { m_mirror = mirror; }
    virtual const Color4B& getColor() const { return m_color; }
    virtual void setColor(const Color4B& color) { m_color = color; }

    // Hooks for subclasses: before each step's setPosition, when a path starts, when a move ends or stops.
    virtual void willSetPosition(const Point&) {}
    virtual void beginMove() {}
    virtual void endMove() {}
    // Walks to the point (map units): to the point itself when its cell is walkable, else to the centre of the
    // first walkable cell down its column toward the role's row and then along that row toward the role. Nothing
    // happens without a main scene, for a point that is not a number, without such a cell or without a path; a
    // move under way then goes on.
    virtual void moveToPosition(const Point& point);
    // Drops the path, stops the walk and reports its end.
    virtual void stopMove();
    // False without a main scene, otherwise whether the scene lets a character enter the cell.
    bool isValidOfCell(TQAStart* finder, int x, int y) override;

    // Layers: one animation per id, shown in group mode only, drawn and iterated in ascending id.
    // Replaces the layer's animation with a new one from the factory; when none can be made the layer is left
    // empty. The new one is started at the role's position.
    void setAnimationForDisplay(int layerId, int groupId, unsigned int animationId,
                                EnumFrameAnchor anchor = EnumFrameAnchorCenter);
    void removeAnimationWithLayerId(int layerId);
    TQAnimation* getAnimationWithLayerId(int layerId) const;
    void clearAnimationGroup();
    // Sets the mode and starts the play time over.
    void setDisplayUseAnimationGroup(bool group);
    bool getDisplayUseAnimationGroup() const { return m_groupMode; }
    // Frame duration 1 / fps; 0 or a negative rate holds the first frame.
    void setDisplayFps(float fps);
    float getDisplayFps() const { return m_fps; }
    // In group mode with layers, the first layer's frame count as a byte (260 frames count as 4); else 0.
    unsigned int getFramesCount() const;
    // In group mode the number of layers, else 0.
    unsigned int aniGroupLayerCount() const;
    unsigned int getCurrentFrameIndex() const { return m_frameIndex; }
    // Once a cycle has played the layers stay on their last frame. Nothing clears it.
    void setDisplayLastFrameOnCompleted() { m_holdLastFrame = true; }
    // Holds and resumes the group tick.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    // Kept for the scripts; nothing depends on them.
    void setAnimationUseOringinTexture(bool use) { m_useOriginTexture = use; }
    void setDisplayAllAnimationAfterTextureLoaded(bool show) { m_showAllAfterTexturesLoaded = show; }
    // The frame rectangle as the union of the layers' frames; the source rectangles from the first layer.
    void animationGroupSetFrameRect();
    // The group tick: the display-begin events, the frame from the play time, and once a cycle has played the
    // display-end events, on every tick.
    void updateAniGroup(float dt);

    // Code-side events, the target not retained; the code side runs before the script handler.
    void setSelectorOnAnimationChange(EngineObject* target, RoleCallbackSelector selector);
    void setSelectorOnDisplayBegin(EngineObject* target, RoleCallbackSelector selector);
    void setSelectorOnDisplayEnd(EngineObject* target, RoleCallbackSelector selector);
    EngineObject* getTargetOnDisplayBegin() const { return m_beginTarget; }
    RoleCallbackSelector getSelectorOnDisplayBegin() const { return m_beginSelector; }
    EngineObject* getTargetOnDisplayEnd() const { return m_endTarget; }
    RoleCallbackSelector getSelectorOnDisplayEnd() const { return m_endSelector; }
    // Script handlers: display events with (tag), move events with (tag, LuaRoleMoveEvent).
    void luaSetSelectorOnDisplayBegin(int handler) { m_luaDisplayBegin.set(handler); }
    void luaSetSelectorOnDisplayEnd(int handler) { m_luaDisplayEnd.set(handler); }
    void luaSetSelectorOnMove(int handler) { m_luaMove.set(handler); }

    // A plain node the role places above its figure and draws itself; never in the scene graph.
    SceneNode* getTitleNode() const { return m_titleNode; }

    // Movement.
    // The step n, doubled at content scale 1, and the diagonal step (int) √(step² / 2), the square halved in
    // integers; getMoveInterval answers n again.
    void setMoveInterval(int n);
    int getMoveInterval() const;
    int getStep() const { return m_step; }
    int getDiagonalStep() const { return m_diagonalStep; }
    const Point& getTargetPoint() const { return m_targetPoint; }
    bool isMoving() const { return m_moveTicking; }
    // The movement tick: one step toward the next cell of the path, or toward the target point on the last one.
    void updatePos(float dt);
    // One step toward the aim: onto it when it is nearer than a step, else the walkable one of a diagonal, a
    // horizontal and a vertical step that comes nearest (the first listed among equals).
    void nearToPos(const Point& aim);
    // Stops the walk and reports its end; the path stays.
    void moveEnded();
    // The first walkable cell of the L-shaped walk from the target's cell toward the role's: down the target's
    // column to the role's row, then along that row toward the role. The role's own cell is never taken and the
    // walk stays inside the map.
    bool getNearValidCell(const Cell& target, const Cell& from, Cell* out);
    bool isValidOfPos(const Point& point);
    // The point's cell as fractions, (0, 0) without a main scene.
    Point cellOfPos(const Point& point) const;
    bool isPosInCell(const Point& point, int x, int y) const;

private:
    // The cell of a point, truncated toward zero; (0, 0) without a main scene.
    Cell cellAt(const Point& point) const;
    void placeSingleAnimation();
    void fireAnimationChange();
    void fireDisplay(EngineObject* target, RoleCallbackSelector selector, const TQHandlerSlot& handler);
    void scheduleGroupTick();
    // Unschedules both ticks (the scheduler may hold the last reference; the caller guards against that).
    void unscheduleTicks();
    void stopMoveTick();
    void reportMove(int event);
    void dropLayer(int layerId);

    TQAnimation* m_animation = nullptr;
    Rect m_sourceFrameRect;
    Rect m_sourceFrameRectInPixels;
    bool m_mirror = false;
    Color4B m_color = Color4B(255, 255, 255, 255);
    float m_fps = 30;
    float m_frameDuration = 0.033f;
    float m_playTime = 0;
    TQHandlerSlot m_luaMove;
    TQAStart m_pathFinder;
    // Owned by the path finder.
    TQAStartNode* m_currentNode = nullptr;
    int m_step = 6;
    int m_diagonalStep = 4;
    bool m_useOriginTexture = false;
    bool m_holdLastFrame = false;
    bool m_paused = false;
    Point m_targetPoint;
    EngineObject* m_changeTarget = nullptr;
    RoleCallbackSelector m_changeSelector = nullptr;
    SceneNode* m_titleNode;
    bool m_groupMode = false;
    bool m_showAllAfterTexturesLoaded = false;
    unsigned int m_frameIndex = 0;
    ObjectDictionary<int, TQAnimation>* m_layers;
    TQHandlerSlot m_luaDisplayBegin;
    TQHandlerSlot m_luaDisplayEnd;
    EngineObject* m_beginTarget = nullptr;
    RoleCallbackSelector m_beginSelector = nullptr;
    EngineObject* m_endTarget = nullptr;
    RoleCallbackSelector m_endSelector = nullptr;
    bool m_groupTicking = false;
    bool m_moveTicking = false;
};

} // namespace TQEngine
