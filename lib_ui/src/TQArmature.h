// A widget showing an engine armature whose data load in the background: it can be created, placed, turned and
// told what to play at once, and applies all of that when the last of its pending loads arrives. Loading another
// armature by name replaces the figure, keeping its scale (mirror included), position and facing.
#pragma once

#include "CallFunc.h"
#include "EngineNodeHost.h"
#include "TQHandlerSlot.h"
#include "TQString.h"
#include "TargetSelector.h"

class Armature;
class ArmatureAnimation;

namespace TQEngine {

class TQArmature : public EngineNodeHost {
public:
    static TQRuntimeClass classTQArmature;

    // A new widget asking for the armature's data, autoreleased; null for a null name or a failed init. Missing
    // files still give a widget, which stays empty. The scripts' form names the armature only.
    static TQArmature* create(const char* name, EngineObject* target = nullptr, CallFuncSelector selector = nullptr);
    TQArmature() = default;
    ~TQArmature() override;
    TQArmature(const TQArmature&) = delete;
    TQArmature& operator=(const TQArmature&) = delete;

    using TQNode::init;
    bool init(const char* name, EngineObject* target, CallFuncSelector selector);
    TQRuntimeClass* getRuntimeClass() const override { return &classTQArmature; }

    // Another armature: false for a null or the current name and when its files are missing.
    bool setArmatureName(const char* name);
    // Asks for "common/Armature/<name>.png", ".plist" and ".xml"; false when any is missing.
    bool addArmatureFileInfo(const char* name);

    // Kept and replayed on every arrival; played at once when the armature asked for is shown and holds it.
    void play(const char* movement, int loop = -1, int tweenDuration = -1);
    void playByIndex(int index, int loop = -1, int tweenDuration = -1);

    // Only when both are given: kept and handed to every armature shown.
    void setSelectorOnComplete(EngineObject* target, CallFuncSelector selector);
    void setSelectorOnDrawFrame(EngineObject* target, CallFuncSelector selector);
    // Script handlers the animation calls with the movement index and the frame index. 0 is ignored, and the
    // widget never releases them: the scripts hand the same handles to every figure they build.
    void luaSetSelectorOnComplete(int handler);
    void luaSetSelectorOnDrawFrame(int handler);
    // Called when a figure is built (at once when one is shown).
    void setSelectorOnLoadEnd(EngineObject* target, CallFuncSelector selector);
    // Called with (tag) when a figure is built (at once when one is shown); the old handler is released.
    void luaSetSelectorOnLoadEnd(int handler);
    // The animation's speed factor, now and for every figure.
    void setAnimationScale(float factor);

    // Mirrored horizontally (vertically) exactly while set, through the sign of the armature's scale.
    virtual bool getTowardX() const { return m_towardX; }
    virtual void setTowardX(bool toward);
    virtual bool getTowardY() const { return m_towardY; }
    virtual void setTowardY(bool toward);
    // The armature's place inside this node; nothing before a figure is shown.
    void setBindingPoint(const Point& point);
    void addDisplay(const char* boneName, const char* image, int index = 0);
    void changeDisplayByIndex(const char* boneName, int index);
    // Tints the figure shown; later figures are not tinted.
    void setColor(const Color3B& color) override;
    void pause();
    void resume();
    int getMovementCount() const;
    ArmatureAnimation* getAnimation() const;
    Armature* getArmature() const { return m_armature; }

    virtual int getAnimationIndex() const { return m_movementIndex; }
    virtual const std::string& getAnimationName() const { return m_movementName; }
    virtual const TQString& getName() const { return m_name; }
    virtual int getDurationTween() const { return m_tweenDuration; }
    int getPendingLoads() const { return m_pendingLoads; }

    // The loader's delivery, loaded or not.
    void loadArmatureEnd();

private:
    bool isShowingWanted() const { return m_armature && m_loadedName.toStdString() == m_name.toStdString(); }
    void applyFacing(bool toward, bool horizontal);
    void detachArmature();

    bool m_towardX = false, m_towardY = false;
    int m_movementIndex = -1;
    std::string m_movementName;
    TQString m_name;
    int m_tweenDuration = -1;
    TargetSelector<CallFuncSelector> m_onComplete, m_onFrame, m_onLoadEnd;
    int m_luaComplete = 0, m_luaFrame = 0;
    // A child of this node.
    Armature* m_armature = nullptr;
    int m_loop = -1;
    TQString m_loadedName;
    float m_speed = 1;
    int m_pendingLoads = 0;
    TQHandlerSlot m_luaLoadEnd;
};

} // namespace TQEngine
