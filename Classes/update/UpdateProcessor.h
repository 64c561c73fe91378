// The first scene's resource update and the game's start: the game services, the script interface, and the
// script files run a few per frame before the scripts take over.
#pragma once

#include "CHttpClientDelegate.h"
#include "EngineObject.h"
#include "ObjectDictionary.h"
#include "SharedInstance.h"
#include "TQString.h"
#include "TQZipDelegate.h"

#include <deque>
#include <string>

class SceneNode;
class TQMessageBox;

// The number of script files queued when the game started, and the progress steps shown since. Main thread.
extern int max_res;
extern int cur_res;

// Main thread only. The road of the first scene: the first-run extraction of the packed resources, the repeat
// of an unfinished unpack, or the version list; then one archive after another is downloaded and unpacked into
// the download directory, and every road that does not stop start-up ends in startGame.
class UpdateProcessor : public EngineObject, public TQEngine::TQZipDelegate, public CHttpClientDelegate {
public:
    // Makes the extractors of the update (a new TQZip by default); for tests.
    using ExtractorFactory = TQEngine::TQZip* (*)();
    static void setExtractorFactory(ExtractorFactory factory);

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
    // Writes the store file "UnZipInfo": the archive's file name and whether its unpack completed (1) or not (0).
    void saveUnZipInfo(const TQString& name, unsigned char done);

    // The start-up decision: the first-run extraction when "versionCode" is missing or older than the installed
    // application, else the repeat of an unfinished unpack recorded in "UnZipInfo", else connectUpdate.
    void prepareUpdate();
    // Asks the update server for the version list of the channel.
    void connectUpdate();
    // Examines the lowest entry left in the version list: the application prompt, an archive's download (with
    // its prompt when the entry gives a size), or the entry dropped and the next one examined; startGame once
    // nothing is left.
    void checkUpdate();
    // Starts the download of one archive into the download directory.
    void mobileUpdateRes(const TQString& url);
    // Starts the unpack of the named archive of the download directory into it; false for a null name.
    bool unZip(const char* name);

    // The selectors of the prompts and of the unpack-error box; the clicked node is not looked at, except by
    // its tag where the box has two buttons.
    void onAppUpdate(SceneNode* node);
    void onResUpdate(SceneNode* node);
    void doZipUncompressError(SceneNode* button);
    void onContinueUpdate(SceneNode* button);

    // What the download client reports.
    void onHttpGetError(const char* url) override;
    void onHttpGetting(const char* url, int total, int now) override;
    void onHttpSpeed(const char* url, int bytesPerSecond) override;
    void onHttpGetCompleted(const char* url) override;
    // What the extractor reports.
    void onZipUncompressError(TQEngine::TQZip* zip, const char* file) override;
    void onZipUncompressBegin(TQEngine::TQZip* zip, const char* file) override;
    void onZipUncompressing(TQEngine::TQZip* zip, const char* file, int percent) override;
    void onZipUncompressCompleted(TQEngine::TQZip* zip, const char* file) override;

    // The download progress as the update scene shows it: the received and total amounts ("%dK" below
    // 1,049,600 bytes, "%0.2fM" from there on) and the last speed in whole KiB a second.
    static std::string progressText(int total, int now, int speed);
    // received / total, 0 for a total of 0.
    static float progressFraction(int total, int now);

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

    // The installed resources' version: the decimal number that begins the first line of
    // "common/version.txt" (0 when the line begins with none), or 1 when the file is missing.
    int getResVer();
    // The text under name in an entry of the version list; empty when the entry is null (a root value that
    // is not a dictionary reads so), the key is missing or its value is not a text.
    TQString valueForKey(const char* name, StringObjectDictionary* entry);
    // Orders the version list's keys by their leading decimal value, the way atoi reads them but saturating
    // where atoi would overflow: a key without a leading number counts 0.
    static bool check_value(const std::string& left, const std::string& right);

    // The script files still to run, front first.
    const std::deque<TQString>& luaFiles() const { return m_luaFiles; }

private:
    struct Policy : SharedObjectPolicy<UpdateProcessor> {
        static void destroy(UpdateProcessor* processor);
    };
    using Singleton = SharedInstance<UpdateProcessor, Policy, &_singleton>;

    // The file name of an archive's address, its part after the last "/"; a name that is not a plain file name
    // (empty, "." or "..") is refused with a log line.
    static bool archiveName(const std::string& url, std::string& name);
    // The extractor, made (and told to report to this processor) at the first unpack.
    TQEngine::TQZip* extractor();
    // The record of "UnZipInfo"; false when it is missing or cannot be read.
    static bool readUnZipInfo(TQString& name, unsigned char& done);
    // Deletes "UnZipInfo" and the archive it names.
    static void dropUnZipInfo();
    // The list just downloaded to the destination of the url replaces the one held; then checkUpdate.
    void receiveList(const std::string& url);
    // The one-button prompt of the version list, or null when it cannot be shown.
    TQMessageBox* openPrompt(const char* text, void (UpdateProcessor::*selector)(SceneNode*));
    // The end of a download or an unpack that gives up: one log line, then the game starts.
    void giveUp(const std::string& what);
    // Runs one script file; a missing file or one that fails shows the engine's alert.
    void runScriptFile(const TQString& path);
    // One progress step more on the update scene, when it runs.
    void showProgressStep();

    // The update road's state: the extractor (owned, made at the first unpack), the last download speed in
    // bytes per second, the archive and application addresses of the entry decided last, and the parsed
    // version list (owned; null while there is none).
    TQEngine::TQZip* m_zip = nullptr;
    int m_speed = 0;
    TQString m_resUrl;
    TQString m_appUrl;
    // The "sha256" of the entry whose archive was decided last: empty when the list vouches for none.
    std::string m_resDigest;
    // Set when the first-run extraction starts: its end is told from an archive's by this, never by a name.
    bool m_extracting = false;
    // Unpacks that failed in a row; a second failure of a recorded archive deletes it and fetches it again.
    int m_unpackFailures = 0;
    // The script files still to run, front first.
    std::deque<TQString> m_luaFiles;
    StringObjectDictionary* m_versionList = nullptr;
    // The plain text of the file being run, kept so its room serves every file.
    std::vector<unsigned char> m_plaintext;
};
