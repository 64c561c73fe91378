// The headless audio module.
#include "AudioEngine.h"

#include "EngineLog.h"
#include "PathResolver.h"

#include <cmath>
#include <iterator>

namespace {
using Instance = SharedInstance<AudioEngine>;

// A volume the engine can keep: clamped to [0, 1]; the old value stays for a value that is not a number.
void assignVolume(float& slot, float volume)
{
    // Both comparisons below are false for NaN, so without this test it would be stored. Other
    // values are clamped: -0.5 becomes 0 and 1.5 becomes 1.
    if (std::isnan(volume))
        return;
    slot = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
}

const char* loopText(bool loop) { return loop ? "looped" : "once"; }
} // namespace

AudioEngine* AudioEngine::sharedEngine() { return Instance::get(); }

void AudioEngine::end()
{
    // Looks at the instance without asking for one to be made, since an engine that was never used
    // has nothing to end.
    AudioEngine* engine = Instance::peek();
    if (!engine)
        return;
    // Effects and music stop while the instance still exists, so that their log lines come before
    // the purge.
    engine->stopAllEffects();
    engine->stopBackgroundMusic(true);
    Instance::purge();
}

// Answers an empty string for a null path, an empty path and a file that cannot be found, logging
// each case; callers take empty as their sign to give up.
std::string AudioEngine::resolve(const char* path, const char* what)
{
    std::string full = path && *path ? PathResolver::shared().resolve(path) : std::string();
    if (full.empty())
        EngineLog::log("audio: %s file %s not found", what, path ? path : "(null)");
    return full;
}

void AudioEngine::preloadBackgroundMusic(const char* path)
{
    std::string full = resolve(path, "music");
    // Preloading the file already held changes nothing, so music that is playing from it goes on.
    if (full.empty() || full == m_musicFile)
        return;
    // There is one music slot, so preloading another file ends the current music.
    stopBackgroundMusic(true);
    m_musicFile = full;
    EngineLog::log("audio: music %s preloaded", full.c_str());
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop)
{
    std::string full = resolve(path, "music");
    if (full.empty())
        return;
    // Takes over the slot whatever its state: other music is replaced without a stop line, and
    // paused music of the same file counts as playing again.
    m_musicFile = full;
    m_musicLoop = loop;
    m_musicState = EffectState::Playing;
    EngineLog::log("audio: music %s plays %s", full.c_str(), loopText(loop));
}

void AudioEngine::stopBackgroundMusic(bool releaseData)
{
    if (m_musicState != EffectState::None)
        EngineLog::log("audio: music %s stops", m_musicFile.c_str());
    // The file name outlives a stop unless its data are released, so a later preload of the same
    // file finds it still held.
    m_musicState = EffectState::None;
    if (releaseData)
        m_musicFile.clear();
}

void AudioEngine::pauseBackgroundMusic()
{
    if (m_musicState != EffectState::Playing)
        return;
    m_musicState = EffectState::Paused;
    EngineLog::log("audio: music %s pauses", m_musicFile.c_str());
}

void AudioEngine::resumeBackgroundMusic()
{
    // Only paused music resumes; after a stop this does nothing, and playBackgroundMusic is needed
    // to start again.
    if (m_musicState != EffectState::Paused)
        return;
    m_musicState = EffectState::Playing;
    EngineLog::log("audio: music %s resumes", m_musicFile.c_str());
}

void AudioEngine::setBackgroundMusicVolume(float volume) { assignVolume(m_musicVolume, volume); }

void AudioEngine::setEffectsVolume(float volume) { assignVolume(m_effectsVolume, volume); }

// Makes room for one more effect. With a channel free nothing changes; otherwise the first effect
// in the container's order that does not loop is dropped, paused ones included. False means that
// each channel holds a looping effect.
bool AudioEngine::freeChannel()
{
    if (m_effects.size() < kEffectChannels)
        return true;
    for (auto it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (!it->second.loop) {
            EngineLog::log("audio: effect %u gives way", it->first);
            m_effects.erase(it);
            return true;
        }
    }
    return false;
}

unsigned int AudioEngine::playEffect(const char* path, bool loop)
{
    std::string full = resolve(path, "effect");
    if (full.empty())
        return 0;
    // Checked before a handle is taken, so a refused effect uses up no number.
    if (!freeChannel()) {
        EngineLog::log("audio: effect %s refused, every channel loops", full.c_str());
        return 0;
    }
    unsigned int handle = m_nextHandle++;
    // Zero is the answer for failure, so when the unsigned counter wraps round it skips to 1 and
    // no effect gets handle 0.
    if (m_nextHandle == 0)
        m_nextHandle = 1;
    m_effects[handle] = Effect{full, loop, EffectState::Playing};
    EngineLog::log("audio: effect %u %s plays %s", handle, full.c_str(), loopText(loop));
    return handle;
}

// The one place where an effect changes state. An unknown handle, or an effect not in the expected
// state, is passed over without a log line, so pausing twice has the effect of pausing once.
void AudioEngine::setEffectState(unsigned int handle, EffectState from, EffectState to, const char* verb)
{
    auto it = m_effects.find(handle);
    if (it == m_effects.end() || it->second.state != from)
        return;
    it->second.state = to;
    EngineLog::log("audio: effect %u %s", handle, verb);
}

void AudioEngine::pauseEffect(unsigned int handle)
{
    setEffectState(handle, EffectState::Playing, EffectState::Paused, "pauses");
}

void AudioEngine::resumeEffect(unsigned int handle)
{
    setEffectState(handle, EffectState::Paused, EffectState::Playing, "resumes");
}

void AudioEngine::pauseAllEffects()
{
    // pauseEffect changes the state in place and neither adds nor removes entries, so calling it
    // inside the loop leaves the iteration valid.
    for (auto& entry : m_effects)
        pauseEffect(entry.first);
}

void AudioEngine::resumeAllEffects()
{
    // No record is kept of who paused an effect, so one paused on its own earlier resumes here
    // with the rest.
    for (auto& entry : m_effects)
        resumeEffect(entry.first);
}

void AudioEngine::stopEffect(unsigned int handle)
{
    // erase answers how many entries went, so a handle already stopped, or given away to a newer
    // effect, is ignored without a log line.
    if (m_effects.erase(handle))
        EngineLog::log("audio: effect %u stops", handle);
}

void AudioEngine::stopAllEffects()
{
    if (!m_effects.empty())
        EngineLog::log("audio: %u effects stop", effectCount());
    m_effects.clear();
}

void AudioEngine::preloadEffect(const char* path)
{
    std::string full = resolve(path, "effect");
    // insert reports whether the file was new, so a second preload is not logged. Playing does not
    // depend on this set: playEffect takes a file that was not preloaded.
    if (!full.empty() && m_preloadedEffects.insert(full).second)
        EngineLog::log("audio: effect %s preloaded", full.c_str());
}

void AudioEngine::unloadEffect(const char* path)
{
    std::string full = resolve(path, "effect");
    if (full.empty())
        return;
    // Each effect playing or paused from this file ends first, whether or not the file was
    // preloaded. erase answers the following entry, which keeps the loop valid while entries go.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second.file == full ? m_effects.erase(it) : std::next(it);
    if (m_preloadedEffects.erase(full))
        EngineLog::log("audio: effect %s unloaded", full.c_str());
}

bool AudioEngine::isEffectPreloaded(const char* path) const
{
    // Resolves the path directly and not through resolve, so asking about a missing file writes no
    // log line.
    std::string full = path && *path ? PathResolver::shared().resolve(path) : std::string();
    return !full.empty() && m_preloadedEffects.count(full) != 0;
}

AudioEngine::EffectState AudioEngine::effectState(unsigned int handle) const
{
    auto it = m_effects.find(handle);
    // None covers handles that were stopped, gave way or never existed; a caller cannot tell these
    // apart.
    return it == m_effects.end() ? EffectState::None : it->second.state;
}

bool AudioEngine::isEffectLooping(unsigned int handle) const
{
    auto it = m_effects.find(handle);
    return it != m_effects.end() && it->second.loop;
}

std::string AudioEngine::effectFile(unsigned int handle) const
{
    auto it = m_effects.find(handle);
    return it == m_effects.end() ? std::string() : it->second.file;
}
