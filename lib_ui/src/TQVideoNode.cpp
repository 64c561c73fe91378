// The video node.
#include "TQVideoNode.h"

#include "VideoPlayer.h"

namespace TQEngine {

// Wraps one VideoPlayer as a child node and passes playback, file, position, visibility and size
// calls on to it. init creates the player and hooks four of its states to this node; the
// destructor unhooks the same four. The position, visibility and size setters update the node
// first and then give the player the same value. Until init has created the player, those setters
// change the node alone and the playback calls do nothing.
TQ_RUNTIME_CLASS_RECORD(TQVideoNode, TQNode);

namespace {
using State = VideoPlayer::State;
}

TQVideoNode* TQVideoNode::video() { return autoreleasedAfterInit(new TQVideoNode()); }

// The player reports to this node; once the node goes, it reports to nobody and runs no more.
TQVideoNode::~TQVideoNode()
{
    if (!m_player)
        return;
    // The listeners go before the player is removed, so a state change caused by the removal
    // cannot call into a node that is being destroyed.
    for (State state : {State::Playing, State::Paused, State::Stopped, State::Completed})
        m_player->setStateListener(state, nullptr, nullptr);
    if (m_player->getParent() == this)
        m_player->removeFromParentAndCleanup(true);
}

bool TQVideoNode::init()
{
    if (!TQNode::init())
        return false;
    VideoPlayer* player = VideoPlayer::create();
    if (!player)
        return false;
    m_player = player;
    // A state hooked here must also be in the destructor's list, or the player could keep a
    // pointer to a destroyed node.
    player->setStateListener(State::Playing, this, callFuncSelector(&TQVideoNode::onPlaying));
    player->setStateListener(State::Paused, this, callFuncSelector(&TQVideoNode::onPaused));
    player->setStateListener(State::Stopped, this, callFuncSelector(&TQVideoNode::onStopped));
    player->setStateListener(State::Completed, this, callFuncSelector(&TQVideoNode::onCompleted));
    addChild(player);
    setBackgroundColor(Color4B(0, 0, 0, 255));
    return true;
}

void TQVideoNode::setFileName(const char* path)
{
    if (m_player && path)
        m_player->setFileName(path);
}

void TQVideoNode::play()
{
    if (m_player)
        m_player->play();
}

void TQVideoNode::pause()
{
    if (m_player)
        m_player->pause();
}

void TQVideoNode::resume()
{
    if (m_player)
        m_player->resume();
}

void TQVideoNode::stop()
{
    if (m_player)
        m_player->stop();
}

void TQVideoNode::setPosition(const Point& position)
{
    TQNode::setPosition(position);
    if (m_player)
        m_player->setPosition(position);
}

void TQVideoNode::setIsVisible(bool visible)
{
    TQNode::setIsVisible(visible);
    if (m_player)
        m_player->setIsVisible(visible);
}

void TQVideoNode::setContentSize(const Size& size)
{
    TQNode::setContentSize(size);
    if (m_player)
        m_player->setContentSize(size);
}

} // namespace TQEngine
