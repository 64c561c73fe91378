// The platform class's getters on several threads at once while the main thread rewrites the player's record
// every frame, against a recording JNI environment, so that ThreadSanitizer sees every access.
#include "PlatformCallbacks.h"

#include "Global.h"
#include "HeadlessDirector.h"
#include "Utf16Text.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
// The strings the getters made on this thread; a jstring handle is the address of one of them.
thread_local std::vector<std::unique_ptr<std::u16string>> t_made;

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize count)
{
    t_made.push_back(std::make_unique<std::u16string>(reinterpret_cast<const char16_t*>(units), count));
    return reinterpret_cast<jstring>(t_made.back().get());
}

jboolean JNICALL exceptionCheck(JNIEnv*) { return JNI_FALSE; }

// A JNI environment that answers only what the getters ask of it: new strings, and no pending exception.
class RecordingEnv {
public:
    RecordingEnv()
    {
        std::memset(&m_functions, 0, sizeof m_functions);
        m_functions.NewString = &newString;
        m_functions.ExceptionCheck = &exceptionCheck;
        m_env.functions = &m_functions;
    }
    JNIEnv* env() { return &m_env; }
    static std::string text(jstring made) { return Utf16Text::toUtf8(*reinterpret_cast<std::u16string*>(made)); }

private:
    JNINativeInterface_ m_functions;
    JNIEnv m_env;
};

// A record whose every field follows from one number.
_userInfo_ recordOf(int n)
{
    _userInfo_ record;
    record.idAccount = n;
    record.userName =
        "player" + std::to_string(n) + " \xF0\x9F\x98\x80" + std::string(static_cast<size_t>(n % 50), 'x');
    record.serverName = "server" + std::to_string(n);
    record.family = std::string(static_cast<size_t>(n % 90), 'f');
    record.level = n;
    return record;
}

// A text that some whole record holds: the number after its prefix gives the rest.
bool whole(const std::string& text, const char* prefix, std::string _userInfo_::*field)
{
    if (text.empty())
        return true;
    const int n = std::atoi(text.c_str() + std::strlen(prefix));
    return text == recordOf(n).*field;
}
} // namespace

TEST(PlatformGettersThreadTest, FourThreadsReadWholeValuesWhileTheMainThreadRewritesTheRecordEveryFrame)
{
    HeadlessDirector director;
    Global* global = Global::getSingleton();
    director.runScene();
    std::atomic<bool> done {false};
    std::atomic<int> torn {0};
    std::atomic<int> rounds {0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            RecordingEnv recording;
            JNIEnv* env = recording.env();
            while (!done.load()) {
                auto text = [env](jstring (*getter)(JNIEnv*, jclass)) {
                    return RecordingEnv::text(getter(env, nullptr));
                };
                const std::string name = text(&Java_com_qel_platform_PlatformManager_getName);
                const std::string server = text(&Java_com_qel_platform_PlatformManager_getServerName);
                const std::string family = text(&Java_com_qel_platform_PlatformManager_getFamily);
                const std::string title = text(&Java_com_qel_platform_PlatformManager_getServerTitle);
                const std::string gmUrl = text(&Java_com_qel_platform_PlatformManager_getGmUrl);
                const int level = Java_com_qel_platform_PlatformManager_getLevel(env, nullptr);
                const int account = Java_com_qel_platform_PlatformManager_getAccountId(env, nullptr);
                for (auto getter : {&Java_com_qel_platform_PlatformManager_getServerId,
                         &Java_com_qel_platform_PlatformManager_getVipLevel,
                         &Java_com_qel_platform_PlatformManager_getPointMoney,
                         &Java_com_qel_platform_PlatformManager_getCreateTime,
                         &Java_com_qel_platform_PlatformManager_getPower, &Java_com_qel_platform_PlatformManager_getSex,
                         &Java_com_qel_platform_PlatformManager_getFamilyId,
                         &Java_com_qel_platform_PlatformManager_getFamilyPos})
                    if (getter(env, nullptr) != 0)
                        ++torn;
                if (!whole(name, "player", &_userInfo_::userName) ||
                    !whole(server, "server", &_userInfo_::serverName) ||
                    family.find_first_not_of('f') != std::string::npos || !title.empty() || gmUrl != "1" ||
                    level < 0 || account < 0)
                    ++torn;
                ++rounds;
                t_made.clear();
            }
        });
    for (int n = 1; n <= 300; ++n) {
        global->m_userInfo = recordOf(n);
        director.step();
    }
    EXPECT_TRUE(waitUntil([&] { return rounds.load() >= 100; }));
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);

    // After the last frame every getter answers the last record.
    RecordingEnv recording;
    EXPECT_EQ(RecordingEnv::text(Java_com_qel_platform_PlatformManager_getName(recording.env(), nullptr)),
        recordOf(300).userName);
    EXPECT_EQ(Java_com_qel_platform_PlatformManager_getLevel(recording.env(), nullptr), 300);
    t_made.clear();
}
