// The first scene's resource update and the game's start: the game services, the script interface, and the
// script files run a few per frame before the scripts take over.
#pragma once

#include "EngineObject.h"
#include "ObjectDictionary.h"
#include "SharedInstance.h"
#include "TQString.h"

#include <deque>

namespace TQEngine {
class TQZip;
}

// The number of script files queued when the game started, and the progress steps shown since. Main thread.
extern int max_res;
extern int cur_res;

// Main thread only.
class UpdateProcessor : public EngineObject {
public:
    static UpdateProcessor* _singleton;
    // The processor, created when absent.
    static UpdateProcessor* getSingleton() { return Singleton::get(); }
    // Lets the processor go. Its script loader is unscheduled first, so a processor let go while it loads
    // is never called again.
    static void purgeSingleton() { Singleton::purge(); }

    UpdateProcessor();
    ~UpdateProcessor() override;
    UpdateProcessor(const UpdateProcessor&) = delete;
    UpdateProcessor& operator=(const UpdateProcessor&) = delete;

    // Writes the installed application's version code into the store file "versionCode" (one int).
    void saveVersionCode();

    // Hands the game over to the scripts: starts the game services, records the version code, registers the
    // script interface on the shared Lua engine and installs it, reads the script list of
    // "common/config/load_cfg.ini", reads the localised texts again and schedules loadLuaOnTime. Once per
    // process: a later call (a script's second update check ends here) is refused with a log line, since the
    // services, the interface and the scripts run already; what that update brought takes effect at the next
    // launch.
    void startGame();
    // Each frame runs between 0 and 18 of the queued script files, drawn from the installed RandomSource;
    // once the queue is empty it marks the scripts as started, reports "loading_end", calls "luaMain",
    // unschedules itself and calls "LoginHomeCtrl_CheckFiles".
    void loadLuaOnTime(float elapsed);

    // The script files still to run, front first.
    const std::deque<TQString>& luaFiles() const { return m_luaFiles; }

private:
    struct Policy : SharedObjectPolicy<UpdateProcessor> {
        static void destroy(UpdateProcessor* processor);
    };
    using Singleton = SharedInstance<UpdateProcessor, Policy, &_singleton>;

    // Runs one script file; a missing file or one that fails shows the engine's alert.
    void runScriptFile(const TQString& path);
    // One progress step more on the update scene, when it runs.
    void showProgressStep();

    // The update road's state: the extractor (owned, made at the first unpack), the last download speed in
    // bytes per second, the archive and application addresses of the entry decided last, and the parsed
    // version list (owned; null while there is none).
    TQEngine::TQZip* m_zip = nullptr;
    [[maybe_unused]] int m_speed = 0;
    TQString m_resUrl;
    TQString m_appUrl;
    // The script files still to run, front first.
    std::deque<TQString> m_luaFiles;
    StringObjectDictionary* m_versionList = nullptr;
    // The plain text of the file being run, kept so its room serves every file.
    std::vector<unsigned char> m_plaintext;
};
