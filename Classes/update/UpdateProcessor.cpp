// The update processor's life, the version-code file and the game's start: the services, the script interface
// and the per-frame script loader with its hand-over to the scripts.
#include "UpdateProcessor.h"

#include "DataFile.h"
#include "DeviceManager.h"
#include "Director.h"
#include "EngineAlert.h"
#include "EngineLog.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "LuaEngine.h"
#include "PlatformManager.h"
#include "RandomSource.h"
#include "Scheduler.h"
#include "Scene.h"
#include "ScriptEngineManager.h"
#include "ScriptExport.h"
#include "TQInputStream.h"
#include "TQOutputStream.h"
#include "TQPath.h"
#include "TQZip.h"
#include "UpdateProgressView.h"

#include <cstring>

int max_res = 0;
int cur_res = 0;

UpdateProcessor* UpdateProcessor::_singleton = nullptr;

namespace {
// The script list's lines are read into a buffer of this size, so at most one byte less each.
constexpr unsigned int kLineBuffer = 1024;
// Shorter lines (a carriage return counted) name no file.
constexpr std::size_t kShortestLine = 4;
// A frame runs r - 1 files for r = rand() % 20 of 2 or more.
constexpr int kFrameDraws = 20;

const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Set by the first startGame of the process.
bool g_gameStarted = false;
} // namespace

void UpdateProcessor::Policy::destroy(UpdateProcessor* processor)
{
    // The Scheduler holds what it calls, so the processor would otherwise live on, and load, until the list
    // ends.
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&UpdateProcessor::loadLuaOnTime), processor);
    processor->release();
}

UpdateProcessor::UpdateProcessor() = default;

UpdateProcessor::~UpdateProcessor()
{
    Singleton::forget(this);
    engineSafeRelease(m_zip);
    engineSafeRelease(m_versionList);
}

void UpdateProcessor::saveVersionCode()
{
    TQOutputStream* stream = TQOutputStream::stream();
    if (!stream)
        return;
    stream->writeInt(DeviceManager::getSingleton()->getVersionCode());
    TQString path = TQPath::getSingleton()->m_storePath;
    path.append("versionCode");
    if (!stream->saveToFile(path))
        EngineLog::write("update: the version code could not be saved");
}

void UpdateProcessor::startGame()
{
    if (g_gameStarted) {
        EngineLog::write("update: the game has started already; a second start is refused");
        return;
    }
    g_gameStarted = true;

    engineSafeRelease(m_versionList);
    m_versionList = nullptr;
    LanguageTextParser::purgeSingleton();
    Global::getSingleton()->initialization();
    saveVersionCode();

    LuaEngine* engine = LuaEngine::defaultEngine();
    if (engine)
        tolua_scriptexport_open(engine->luaState());
    ScriptEngineManager::sharedManager()->setScriptEngine(engine);

    TQString* list = TQPath::getResourceFile("common/config/load_cfg.ini");
    if (!list) {
        EngineLog::write("update: common/config/load_cfg.ini is missing; no script runs");
        return;
    }
    if (TQInputStream* stream = TQInputStream::streamWithFile(*list)) {
        char line[kLineBuffer] = {};
        while (stream->readLine(line, kLineBuffer - 1)) {
            if (std::strlen(line) < kShortestLine)
                continue;
            TQString path("common/config/");
            path.append(line);
            path.removeCRLF();
            m_luaFiles.push_back(path);
        }
    }
    cur_res = 0;
    max_res = static_cast<int>(m_luaFiles.size());
    LanguageTextParser::getSingleton();
    showProgressStep();
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&UpdateProcessor::loadLuaOnTime), this, 0,
                                                   false);
}

void UpdateProcessor::loadLuaOnTime(float)
{
    if (m_luaFiles.empty()) {
        Global::getSingleton()->setisInitLua(true);
        PlatformManager::getSingleton()->platformAnalytics("loading_end", "", "");
        ScriptEngine* scripts = ScriptEngineManager::current();
        if (scripts)
            scripts->callGlobalFunction("luaMain");
        Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&UpdateProcessor::loadLuaOnTime), this);
        // Taken again: "luaMain" may have installed another engine.
        scripts = ScriptEngineManager::current();
        if (scripts)
            scripts->callGlobalFunction("LoginHomeCtrl_CheckFiles");
        return;
    }
    if (!LuaEngine::defaultEngine())
        return;
    int countdown = RandomSource::current()->nextInt() % kFrameDraws + 1;
    while (--countdown >= 2 && !m_luaFiles.empty()) {
        runScriptFile(m_luaFiles.front());
        m_luaFiles.pop_front();
        showProgressStep();
    }
}

void UpdateProcessor::runScriptFile(const TQString& path)
{
    TQString* fullPath = TQPath::getResourceFile(path);
    if (!fullPath) {
        EngineAlert::show(path, "lua inexistence");
        return;
    }
    // A file that deciphers to nothing (empty, damaged, another key) fails like a script that does not run.
    if (!DataFile::plaintextOfFile(*fullPath, &m_plaintext)) {
        EngineAlert::show(path, "lua error");
        return;
    }
    std::size_t start = 0;
    if (m_plaintext.size() >= sizeof kByteOrderMark &&
        std::memcmp(m_plaintext.data(), kByteOrderMark, sizeof kByteOrderMark) == 0)
        start = sizeof kByteOrderMark;
    m_plaintext.push_back(0);
    LuaEngine* engine = LuaEngine::defaultEngine();
    int result = engine ? engine->runSource(reinterpret_cast<const char*>(m_plaintext.data() + start)) : 1;
    m_plaintext.clear();
    if (result != 0)
        EngineAlert::show(path, "lua error");
}

void UpdateProcessor::showProgressStep()
{
    auto* view = dynamic_cast<UpdateProgressView*>(Director::sharedDirector()->getRunningScene());
    if (!view)
        return;
    ++cur_res;
    view->showResLabel(cur_res, max_res);
}
