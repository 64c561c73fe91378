// Launch, background and foreground of the game.
#include "GameApplication.h"

#include "AudioMgr.h"
#include "Director.h"
#include "GLView.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "PlatformManager.h"
#include "PlatformRunLock.h"
#include "RandomSource.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQDataTransThread.h"
#include "TQPath.h"
#include "TQTcpClient.h"
#include "UpdateScene.h"
#include "WallClock.h"

// Launch sets up the engine's singletons, then gives the Director an update scene to run.
// Background and foreground mirror each other: the sound goes quiet before the Director stops, and
// the Director resumes before the music does. The return then calls at most one Lua global, chosen
// from the state of the main server connection.
bool GameApplication::didFinishLaunching()
{
    RandomSource::current()->seed(static_cast<std::uint64_t>(WallClock::current()->wholeSeconds()));
    Director* director = Director::sharedDirector();
    director->setOpenGLView(GLView::sharedOpenGLView());
    director->setProjection(Director::Projection::TwoD);
    director->setAnimationInterval(1.0 / 60);
    director->setDepthTest(false);
    PlatformRunLock::getSingleton()->init();
    director->setHighResolutionEnabled(true);
    TQPath::getSingleton()->m_language = "en";
    // Made here, on the engine thread, so that no Android thread ever makes them; the settings are read once
    // and the player's record published before any getter can ask.
    Global::getSingleton();
    LanguageTextParser::getSingleton();
    Global::publishUserInfo();

    // The reference from new is released at once if init fails; otherwise it goes to the
    // autorelease pool.
    auto* scene = new UpdateScene();
    if (!scene->init()) {
        scene->release();
        return false;
    }
    scene->autorelease();
    PlatformManager::getSingleton()->platformAnalytics("app_start", "", "");
    director->runWithScene(scene);
    return true;
}

void GameApplication::didEnterBackground()
{
    if (AudioMgr::getSingleton()->getMusicSet())
        AudioMgr::getSingleton()->pauseBackgroundMusic();
    // Effects are stopped, not paused, so unlike the music they do not come back on the return.
    if (AudioMgr::getSingleton()->getEffectSet())
        AudioMgr::getSingleton()->stopAllEffects();
    Director::sharedDirector()->pause();
    Director::sharedDirector()->stopAnimation();
}

void GameApplication::willEnterForeground()
{
    Director::sharedDirector()->resume();
    Director::sharedDirector()->startAnimation();
    if (AudioMgr::getSingleton()->getMusicSet())
        AudioMgr::getSingleton()->resumeBackgroundMusic();
    if (!Global::getSingleton()->getisInitLua())
        return;
    // With no host or port there is no server to return to, so neither Lua global is called.
    const TQDataTransThread* connection = Global::getMainTrans();
    if (connection->m_host.isEmpty() || connection->m_port == 0)
        return;
    // All three must hold, and the client pointer is tested before it is used: a running thread
    // with a null client counts as not connected and leads to Connect_ReSume.
    const bool connected =
        connection->isRunning() && connection->m_tcpClient && connection->m_tcpClient->connected();
    if (ScriptEngine* scripts = ScriptEngineManager::sharedManager()->getScriptEngine())
        scripts->callGlobalFunction(connected ? "TimeMgr_ReSume" : "Connect_ReSume");
}
