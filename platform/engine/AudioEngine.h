// The engine's audio module, headless: background music and sound effects by file, with their state kept
// (playing, paused, looping, volumes, handles) and every sound logged; no sound device is needed.
#pragma once

#include "SharedInstance.h"

#include <map>
#include <set>
#include <string>

class AudioEngine {
public:
    // Effects that can sound at once; a further one takes the channel of the oldest effect played once.
    static constexpr unsigned int kEffectChannels = 32;

    enum class EffectState { None, Playing, Paused };

    static AudioEngine* sharedEngine();
    // Stops everything and frees the shared engine.
    static void end();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Names are resolved like every resource name (download, resources, store; nothing escapes the roots). A
    // name that does not resolve plays nothing and changes nothing.
    void preloadBackgroundMusic(const char* path);
    // Replaces the music that plays.
    void playBackgroundMusic(const char* path, bool loop = false);
    // With releaseData the music's file is forgotten too, so nothing is left to preload or replay.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return m_musicState == EffectState::Playing; }
    bool isBackgroundMusicPaused() const { return m_musicState == EffectState::Paused; }
    bool isBackgroundMusicLooping() const { return m_musicLoop; }
    // The resolved file of the music loaded, or "".
    const std::string& backgroundMusicFile() const { return m_musicFile; }
    // Volumes lie in [0, 1]; a value outside is clamped, a value that is not a number is ignored.
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // A new handle (never 0) for the effect, or 0 when the name does not resolve or every channel holds a
    // looped effect.
    unsigned int playEffect(const char* path, bool loop = false);
    void pauseEffect(unsigned int handle);
    void pauseAllEffects();
    void resumeEffect(unsigned int handle);
    void resumeAllEffects();
    void stopEffect(unsigned int handle);
    void stopAllEffects();
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);
    void preloadEffect(const char* path);
    // Stops every effect of the file and forgets its preload.
    void unloadEffect(const char* path);

    bool isEffectPreloaded(const char* path) const;
    // An effect played once keeps its channel until it is stopped or its channel is taken.
    EffectState effectState(unsigned int handle) const;
    bool isEffectLooping(unsigned int handle) const;
    // The resolved file of a sounding effect, or "".
    std::string effectFile(unsigned int handle) const;
    unsigned int effectCount() const { return static_cast<unsigned int>(m_effects.size()); }

private:
    struct Effect {
        std::string file;
        bool loop;
        EffectState state;
    };

    friend struct SharedInstancePolicy<AudioEngine>;
    AudioEngine() = default;
    static std::string resolve(const char* path, const char* what);
    // A free channel, or false when every one holds a looped effect.
    bool freeChannel();
    void setEffectState(unsigned int handle, EffectState from, EffectState to, const char* verb);

    std::string m_musicFile;
    bool m_musicLoop = false;
    EffectState m_musicState = EffectState::None;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    std::set<std::string> m_preloadedEffects;
    // By handle, so the oldest effect comes first.
    std::map<unsigned int, Effect> m_effects;
    unsigned int m_nextHandle = 1;
};
