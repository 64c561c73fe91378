// The engine's video player, on a video file of our own: a property list with the film's duration in seconds
// and an optional still picture beside the file, shown over the player's size:
//
//     <plist><dict><key>duration</key><real>3</real><key>picture</key><string>intro.png</string></dict></plist>
//
// Like a device's video view it stands in window points: its position places its bottom-left corner in the
// window, whatever its parent. Play time runs in the Scheduler's tick; every change of state (play, pause,
// resume, stop, and the end once the duration has played) is reported to that state's listener at the next
// tick, in the order the changes happened, on the main thread.
#pragma once

#include "CallFunc.h"
#include "ObjectDictionary.h"
#include "SceneNode.h"
#include "TargetSelector.h"

#include <deque>
#include <string>

class Texture;

class VideoPlayer : public SceneNode {
public:
    enum class State { Idle, Playing, Paused, Stopped, Completed };

    // Autoreleased; null when this machine plays no video.
    static VideoPlayer* create();
    // Whether players can be made (true unless a host or test says otherwise).
    static void setPlaybackAvailable(bool available);
    static bool isPlaybackAvailable();
    ~VideoPlayer() override;

    // Reads the video file; false, with a log line, when it cannot be read, and the player has nothing to play.
    // A player that plays stops first.
    bool setFileName(const std::string& file);
    // What a video file holds: false, with the reason in *error, for settings that are not a video file's.
    struct FileSettings {
        float duration = 0;
        std::string picture; // empty: none
    };
    static bool readSettings(const StringObjectDictionary* settings, FileSettings* out, std::string* error);
    float getDuration() const { return m_duration; }
    // Seconds played.
    float getPlayTime() const { return m_time; }
    State getState() const { return m_state; }

    // From the start (or on from a pause); nothing while playing or without a file.
    void play();
    void pause();
    void resume();
    // Back to the start.
    void stop();

    // The member called with nothing when the state is reported; Idle has none. Targets are not retained (a
    // target clears its listeners before it goes); each is held through its call.
    void setStateListener(State state, EngineObject* target, CallFuncSelector selector);

    void update(float dt) override;
    void draw() override;

private:
    VideoPlayer() = default;
    void change(State state);

    static constexpr int kReportedStates = 4;
    TargetSelector<CallFuncSelector> m_listeners[kReportedStates];
    std::deque<State> m_reports;
    State m_state = State::Idle;
    float m_duration = 0;
    float m_time = 0;
    bool m_hasFile = false;
    Texture* m_picture = nullptr;
};
