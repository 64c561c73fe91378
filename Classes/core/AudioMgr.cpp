// The game's sounds by number.
#include "AudioMgr.h"

#include "AudioEngine.h"
#include "SharedInstance.h"
#include "TQButton.h"
#include "TQPath.h"
#include "TQString.h"
#include "TQWindow.h"

#include <cstdio>

// Turns a sound number into a file name, resolves it to a full path and hands it to the shared
// audio engine. The forms that take a number build the name and call the path forms, which check
// the music or effect switch before starting a sound and drop names that don't resolve. Pausing,
// resuming, stopping, preloading and volume calls don't look at the switches. The constructor
// hooks the manager into buttons and windows, so a button click comes back as onEffectClicked.
AudioMgr* AudioMgr::_singleton = nullptr;

namespace {
// The file of a sound number, "common/music/<n>.mp3"; every int fits the buffer.
struct SoundFile {
    // The longest number, -2147483648, has 11 characters: 13 + 11 + 4 and the terminator make 29
    // of the 31 bytes.
    explicit SoundFile(int id) { std::snprintf(name, sizeof name, "common/music/%d.mp3", id); }
    char name[31];
};

AudioEngine* audio() { return AudioEngine::sharedEngine(); }

// The full path of a resource, or null.
const char* resolved(const char* path)
{
    // The returned characters belong to the string object found here, so callers pass them on at
    // once and keep no pointer.
    TQString* full = path ? TQPath::getResourceFile(path) : nullptr;
    return full ? full->getData() : nullptr;
}
} // namespace

AudioMgr* AudioMgr::getSingleton()
{
    return SharedInstance<AudioMgr, SharedInstancePolicy<AudioMgr>, &_singleton>::get();
}

AudioMgr::AudioMgr()
{
    TQEngine::TQButton::setEffectOnButtonClicked(this, nodeCallbackSelector(&AudioMgr::onEffectClicked));
    TQEngine::TQWindow::setEffectOnPushClicked(this, nodeCallbackSelector(&AudioMgr::onWindowEffectClicked));
}

void AudioMgr::setEffectSet(bool on)
{
    m_effectOn = on;
    if (!on)
        stopAllEffects();
}

void AudioMgr::setMusicSet(bool on)
{
    // Set before playing, because the path form returns early while the flag is off.
    m_musicOn = on;
    if (on)
        playBackgroundMusic(SoundFile(m_lastMusicId).name);
    else
        stopBackgroundMusic();
}

void AudioMgr::playBackgroundMusic(int id)
{
    // Recorded before the switch is looked at, so a number asked for while music is off is the one
    // that starts when music is turned on.
    m_lastMusicId = id;
    playBackgroundMusic(SoundFile(id).name);
}

void AudioMgr::playBackgroundMusic(const char* path)
{
    if (!m_musicOn)
        return;
    if (const char* full = resolved(path))
        audio()->playBackgroundMusic(full, true);
}

void AudioMgr::stopBackgroundMusic() { audio()->stopBackgroundMusic(true); }

void AudioMgr::pauseBackgroundMusic() { audio()->pauseBackgroundMusic(); }

void AudioMgr::resumeBackgroundMusic() { audio()->resumeBackgroundMusic(); }

bool AudioMgr::isBackgroundMusicPlaying() { return audio()->isBackgroundMusicPlaying(); }

void AudioMgr::setBackgroundMusicVolume(float volume) { audio()->setBackgroundMusicVolume(volume); }

unsigned int AudioMgr::playEffect(int id, bool loop) { return playEffect(SoundFile(id).name, loop); }

unsigned int AudioMgr::playEffect(const char* path, bool loop)
{
    if (!m_effectOn)
        return 0;
    const char* full = resolved(path);
    return full ? audio()->playEffect(full, loop) : 0;
}

unsigned int AudioMgr::playEffect(TQString* path, bool loop)
{
    if (!path || !m_effectOn)
        return 0;
    return audio()->playEffect(path->getData(), loop);
}

void AudioMgr::preloadEffect(int id) { preloadEffect(SoundFile(id).name); }

void AudioMgr::preloadEffect(const char* path)
{
    if (const char* full = resolved(path))
        audio()->preloadEffect(full);
}

void AudioMgr::unloadEffect(int id) { unloadEffect(SoundFile(id).name); }

void AudioMgr::unloadEffect(const char* path)
{
    if (const char* full = resolved(path))
        audio()->unloadEffect(full);
}

void AudioMgr::stopEffect(unsigned int handle) { audio()->stopEffect(handle); }

void AudioMgr::pauseEffect(unsigned int handle) { audio()->pauseEffect(handle); }

void AudioMgr::resumeEffect(unsigned int handle) { audio()->resumeEffect(handle); }

void AudioMgr::stopAllEffects() { audio()->stopAllEffects(); }

void AudioMgr::pauseAllEffects() { audio()->pauseAllEffects(); }

void AudioMgr::resumeAllEffects() { audio()->resumeAllEffects(); }

void AudioMgr::setEffectsVolume(float volume) { audio()->setEffectsVolume(volume); }

void AudioMgr::onEffectClicked(SceneNode*) { getSingleton()->playEffect(kClickEffect, false); }

void AudioMgr::onWindowEffectClicked(SceneNode*) {}
