// A node holding a video player on a black background: its position, visibility and size go to the player too,
// and the player's four states reach their script handlers with the node's tag.
#pragma once

#include "EngineNodeHost.h"
#include "TQHandlerSlot.h"

class VideoPlayer;

namespace TQEngine {

class TQVideoNode : public EngineNodeHost {
public:
    static TQRuntimeClass classTQVideoNode;

    // A new node after its init, autoreleased; null when init fails, also when no player can be made.
    static TQVideoNode* video();
    TQVideoNode() = default;
    ~TQVideoNode() override;
    TQVideoNode(const TQVideoNode&) = delete;
    TQVideoNode& operator=(const TQVideoNode&) = delete;

    // The node's init, the player as a child reporting to this node, the black background.
    bool init() override;
    TQRuntimeClass* getRuntimeClass() const override { return &classTQVideoNode; }
    VideoPlayer* getPlayer() const { return m_player; }

    void setFileName(const char* path);
    void play();
    void pause();
    void resume();
    void stop();

    using TQNode::setPosition;
    void setPosition(const Point& position) override;
    void setIsVisible(bool visible) override;
    void setContentSize(const Size& size) override;

    // Each releases its old handler; the handler is called with (tag).
    void luaSetOnPlaying(int handler) { m_onPlaying.set(handler); }
    void luaSetOnPaused(int handler) { m_onPaused.set(handler); }
    void luaSetOnStopped(int handler) { m_onStopped.set(handler); }
    void luaSetOnCompleted(int handler) { m_onCompleted.set(handler); }
    void onPlaying() { m_onPlaying.fire(this); }
    void onPaused() { m_onPaused.fire(this); }
    void onStopped() { m_onStopped.fire(this); }
    void onCompleted() { m_onCompleted.fire(this); }

private:
    TQHandlerSlot m_onPlaying, m_onPaused, m_onStopped, m_onCompleted;
    // A child of this node.
    VideoPlayer* m_player = nullptr;
};

} // namespace TQEngine
