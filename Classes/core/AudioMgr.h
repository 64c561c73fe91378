// The game's sounds by number: background music and effects from "common/music/<n>.mp3" through the engine's
// audio module, gated by a music switch and an effect switch that only live in memory. Its creation gives every
// button its click sound.
#pragma once

#include "EngineObject.h"

class SceneNode;
class TQString;

class AudioMgr : public EngineObject {
public:
    // The number of the button click sound.
    static constexpr int kClickEffect = 603;

    static AudioMgr* _singleton;
    // Created on first use and never deleted.
    static AudioMgr* getSingleton();

    // Switches on, last music 0; installs the button click sound and the (silent) window enter sound.
    AudioMgr();

    virtual bool getEffectSet() { return m_effectOn; }
    // Off stops every effect.
    virtual void setEffectSet(bool on);
    virtual bool getMusicSet() { return m_musicOn; }
    // Off stops the music and releases it; on plays the music of the last number again, looped.
    virtual void setMusicSet(bool on);
    // The number of the last music asked for, also while music is off.
    virtual int getLastId() { return m_lastMusicId; }

    // Records the number, then plays its file as the path form does.
    void playBackgroundMusic(int id);
    // While music is on and the name resolves: plays it looped.
    void playBackgroundMusic(const char* path);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();
    void setBackgroundMusicVolume(float volume);

    // While effects are on and the name resolves: the engine's handle of the effect, else 0.
    unsigned int playEffect(int id, bool loop = false);
    unsigned int playEffect(const char* path, bool loop = false);
    // The path as it is, unresolved; 0 for null or while effects are off.
    unsigned int playEffect(TQString* path, bool loop = false);
    void preloadEffect(int id);
    void preloadEffect(const char* path);
    void unloadEffect(int id);
    void unloadEffect(const char* path);
    void stopEffect(unsigned int handle);
    void pauseEffect(unsigned int handle);
    void resumeEffect(unsigned int handle);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);

    // The click sound of buttons: effect 603, once.
    void onEffectClicked(SceneNode* node);
    // The enter sound of windows: none.
    void onWindowEffectClicked(SceneNode* node);

private:
    bool m_effectOn = true;
    bool m_musicOn = true;
    int m_lastMusicId = 0;
};
