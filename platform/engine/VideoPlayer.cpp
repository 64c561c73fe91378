// Video files, play time and state reports.
#include "VideoPlayer.h"

#include "Autoreleased.h"
#include "Director.h"
#include "DrawContext.h"
#include "EngineLog.h"
#include "FileUtils.h"
#include "HeldReference.h"
#include "PropertyList.h"
#include "Quad.h"
#include "Texture.h"
#include "TextureCache.h"

#include <vector>

namespace {
// Runs a small state machine over a play clock; no film is decoded, and draw shows only the still
// picture. setFileName loads the duration and picture, and until it succeeds play does nothing but
// log. The control methods pass through change, which sets the state at once and queues a report.
// update advances the clock, completes the film at its duration, then calls the listeners for the
// queued reports.
bool g_playbackAvailable = true;
// Longer than any film.
constexpr double kLongest = 1e6;

// Idle (0) has no slot, so the states shift down by one: Playing (1) uses slot 0, Completed (4)
// slot 3. Idle would give -1, so it must never reach here: setStateListener turns it away and
// change is never given it.
int listenerIndex(VideoPlayer::State state) { return static_cast<int>(state) - 1; }

// Keeps the final slash so a file name can be appended directly: "a/b.plist" gives "a/", and a
// path with no slash gives an empty string.
std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

VideoPlayer* VideoPlayer::create()
{
    if (!g_playbackAvailable)
        return nullptr;
    VideoPlayer* player = autoreleased(new VideoPlayer());
    player->scheduleUpdate();
    return player;
}

void VideoPlayer::setPlaybackAvailable(bool available) { g_playbackAvailable = available; }

bool VideoPlayer::isPlaybackAvailable() { return g_playbackAvailable; }

VideoPlayer::~VideoPlayer() { engineSafeRelease(m_picture); }

bool VideoPlayer::readSettings(const StringObjectDictionary* settings, FileSettings* out, std::string* error)
{
    if (!settings) {
        *error = "it is not a property list";
        return false;
    }
    double duration = 0;
    if (!PropertyList::numberForKey(settings, "duration", &duration) || duration < 0 || duration > kLongest) {
        *error = "it has no duration from 0 to a million seconds";
        return false;
    }
    const std::string* picture = PropertyList::textForKey(settings, "picture");
    // A missing picture key is fine; a key that is there but gives no text, or empty text, fails
    // the whole file.
    if (settings->objectForKey("picture") && (!picture || picture->empty())) {
        *error = "its picture is not a file name";
        return false;
    }
    // Written only after every check has passed, so a failed read leaves *out as it was.
    out->duration = static_cast<float>(duration);
    out->picture = picture ? *picture : std::string();
    return true;
}

bool VideoPlayer::setFileName(const std::string& file)
{
    // The old film is stopped and dropped before the new file is read, so after a failure
    // m_hasFile stays false and nothing of the old picture is shown.
    stop();
    m_hasFile = false;
    m_time = 0;
    engineClear(m_picture);
    FileSettings read;
    std::string error;
    if (!readSettings(FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(file.c_str()), &read, &error)) {
        EngineLog::log("video: %s cannot be read: %s", file.c_str(), error.c_str());
        return false;
    }
    if (!read.picture.empty()) {
        std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(file.c_str());
        Texture* texture = TextureCache::sharedTextureCache()->addImage(directoryOf(full) + read.picture);
        if (!texture) {
            EngineLog::log("video: the picture %s of %s cannot be loaded", read.picture.c_str(), file.c_str());
            return false;
        }
        engineAssign(m_picture, texture);
    }
    m_duration = read.duration;
    m_hasFile = true;
    return true;
}

void VideoPlayer::play()
{
    if (!m_hasFile) {
        EngineLog::log("video: nothing to play");
        return;
    }
    if (m_state == State::Playing)
        return;
    // Only a paused film keeps its time. After Completed the clock still stands at the duration,
    // so without this reset a replay would end at its first tick.
    if (m_state != State::Paused)
        m_time = 0;
    change(State::Playing);
}

void VideoPlayer::pause()
{
    if (m_state == State::Playing)
        change(State::Paused);
}

void VideoPlayer::resume()
{
    if (m_state == State::Paused)
        change(State::Playing);
}

void VideoPlayer::stop()
{
    if (m_state != State::Playing && m_state != State::Paused)
        return;
    m_time = 0;
    change(State::Stopped);
}

// Each change queues its own entry, so play followed by pause within one tick reports Playing and
// then Paused, not just the last state.
void VideoPlayer::change(State state)
{
    m_state = state;
    m_reports.push_back(state);
}

void VideoPlayer::setStateListener(State state, EngineObject* target, CallFuncSelector selector)
{
    if (state == State::Idle)
        return;
    m_listeners[listenerIndex(state)] = {target, selector};
}

void VideoPlayer::update(float dt)
{
    if (m_state == State::Playing) {
        m_time += dt;
        if (m_time >= m_duration) {
            // The last tick usually overshoots: with a duration of 3, 2.9 plus 0.25 gives 3.15,
            // which is cut back to 3.
            m_time = m_duration;
            change(State::Completed);
        }
    }
    // What a listener changes is reported at the next tick.
    std::vector<State> reports(m_reports.begin(), m_reports.end());
    // The loop runs over a copy because a listener may call play or stop, which appends to
    // m_reports and would invalidate iterators into it.
    m_reports.clear();
    // A listener may drop the last outside reference to this player, whose m_listeners the loop
    // still reads.
    HeldReference self(this);
    for (State state : reports)
        m_listeners[listenerIndex(state)].call();
}

void VideoPlayer::draw()
{
    if (!m_picture)
        return;
    const float scale = Director::sharedDirector()->getContentScaleFactor();
    const Point& at = getPosition();
    DrawContext::setNodeTransform(AffineTransform::translation(at.x, at.y));
    const Size& size = getContentSize();
    const Color4B colour(getColor(), getOpacity());
    Quad quad;
    // The quad's y runs up while the texture's second coordinate runs down, so the top corners
    // take 0 and the bottom ones 1.
    quad.tl = {{0, size.height * scale}, colour, {0, 0}};
    quad.bl = {{0, 0}, colour, {0, 1}};
    quad.tr = {{size.width * scale, size.height * scale}, colour, {1, 0}};
    quad.br = {{size.width * scale, 0}, colour, {1, 1}};
    DrawContext::drawQuads(m_picture, &quad, 1);
}
