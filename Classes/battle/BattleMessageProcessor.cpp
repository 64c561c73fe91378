// The battle processor's state and the speed factor of a battle.
#include "BattleMessageProcessor.h"

#include "BattleCommand.h"
#include "BattleMode.h"
#include "BattleScene.h"
#include "Director.h"
#include "EngineLog.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "MsgFht.h"
#include "ScriptEngineManager.h"
#include "StaticTable.h"
#include "TQActivityIndicator.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQFile.h"
#include "TQInputStream.h"
#include "TQMessageBox.h"
#include "TQMessageCenter.h"
#include "TQPath.h"
#include "TableCell.h"
#include "TableGlobalConfig.h"
#include "__MSG_ACT__.h"
#include "__MSG_BATTLE__.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <system_error>
#include <vector>
#include <filesystem>

// Carries battle data to one running scene from two sources: live messages, which reach the
// process methods as registered commands, and stored files, whose records playReport feeds through
// those same methods. A begin record makes or reuses the scene, and fighters and acts count only
// while there is one. A report that cannot be played is asked for from the server, gathered in a
// part file, renamed when its end arrives and then replayed. The scene pointer may be cleared
// while a scene starts or takes an act, so the code tests it again after such calls.
BattleMessageProcessor* BattleMessageProcessor::_singleton = nullptr;

namespace {
const int kNormalSpeedKey = 8005;
const int kFasterSpeedKeyBase = 10114;
const unsigned short kReportPiece = 3;
// lookReport writes this same sub-code into its request, so it both asks for a report and closes
// its download.
const unsigned short kReportEnd = 4;
// Paths are formatted into buffers of this size; a name that does not fit uncut is refused.
const std::size_t kPathBuffer = 128;
const char kReportFolder[] = "report/";
const char kGuideFolder[] = "common/guide/";

// A plain file name that fits the folder's path uncut: letters, digits, "_", "-" and ".", not starting with
// ".", so no name reaches outside its folder or names a hidden or cut file.
bool isPlainName(const char* name, const char* folder)
{
    if (!name || !*name || name[0] == '.')
        return false;
    const std::string text(name);
    // The comparison leaves room for the ending zero: with "report/" (7 characters) a name of 120
    // gives 127 and passes, while one of 121 gives 128 and is refused.
    if (std::char_traits<char>::length(folder) + text.size() >= kPathBuffer)
        return false;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// Gives an empty text when there is no store folder, which the callers take as "nowhere to write".
// The name is joined on as it is, with no separator added.
std::string reportStorePath(const std::string& name)
{
    const std::string folder = Global::storePath("report").getData();
    return folder.empty() ? std::string() : folder + name;
}

void showNotFound()
{
    TQMessageBox::newMessageBox(LanguageTextParser::getSingleton()->valueOfKey("str3056"), EnumShowMessageType_OK, nullptr);
}

// Null for a null message or one of another class; every handler returns at once on that.
TQDataTransStream* streamOf(EngineObject* message) { return dynamic_cast<TQDataTransStream*>(message); }

// A factor the scheduler can run by: above 0 and within a float's range (NaN fails both tests, infinity the
// second); else 1.0.
float usableFactor(double factor)
{
    // The range is tested on the double, before the cast, because converting a value beyond a
    // float's range is undefined.
    return factor > 0.0 && factor <= FLT_MAX ? static_cast<float>(factor) : 1.0f;
}
} // namespace

void BattleMessageProcessor::purgeSingleton() { Singleton::purge(); }

BattleMessageProcessor::BattleMessageProcessor()
{
    TQMessageCenter* center = TQMessageCenter::shared();
    center->registCommand(BattleCommandBegin, this, &BattleMessageProcessor::processMessageBattle);
    center->registCommand(BattleCommandFighters, this, &BattleMessageProcessor::processMessageFht);
    center->registCommand(BattleCommandActs, this, &BattleMessageProcessor::processMessageAct);
    center->registCommand(BattleCommandReport, this, &BattleMessageProcessor::processMessageReport);
    // An empty path must not reach removeDir, so the folder is only handed over when there is one.
    const std::string cache = Global::storePath("report").getData();
    if (!cache.empty())
        Global::removeDir(cache.c_str(), false);
}

BattleMessageProcessor::~BattleMessageProcessor()
{
    // Unregistered first, so that no message can reach a processor that is already being taken
    // apart. The scene is not released here, since the processor holds no reference to it.
    TQMessageCenter::shared()->unregistCommandForTarget(this);
    dropPendingDownload();
    engineSafeRelease(m_result);
}

void BattleMessageProcessor::processMessageBattle(EngineObject* message)
{
    TQDataTransStream* stream = streamOf(message);
    if (!stream)
        return;
    unsigned short status = 0;
    *stream >> status;
    if (stream->readFailed() || status != 0)
        return;
    // The record is read whole and checked before anything is done with it, so a message cut short
    // neither makes a scene nor changes a running one.
    const __MSG_BATTLE__ battle(*stream);
    if (stream->readFailed())
        return;
    processActionBeginBattle(battle);
}

void BattleMessageProcessor::processActionBeginBattle(const __MSG_BATTLE__& battle)
{
    TQEngine::TQActivityIndicator::getSingleton()->close();
    // A begin message during a battle keeps the scene and only gives it the new values.
    if (!m_battleScene) {
        // Stored before init, which may look the processor's scene up.
        m_battleScene = new BattleScene();
        // A local pointer, since init may lead to the member being cleared; the failure path below
        // still needs the scene to release it.
        BattleScene* scene = m_battleScene;
        if (!scene->init()) {
            // The scene's destruction clears the pointer as any scene's end does.
            scene->release();
            m_battleScene = nullptr;
            return;
        }
        Director* director = Director::sharedDirector();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        // Gives up the reference from new; from here the director keeps the scene alive. If it did
        // not, the scene's end has cleared the member, which the next test catches.
        scene->release();
        if (!m_battleScene)
            return;
    }
    // The first act after a begin message gets number 1, also when the scene is reused.
    m_actCounter = 0;
    BattleScene* scene = m_battleScene;
    scene->preloadAnis();
    scene->setMode(battle.mode);
    scene->setLName(battle.leftName);
    scene->setRName(battle.rightName);
    scene->setLGuardLv(battle.leftGuardLevel);
    scene->setRGuardLv(battle.rightGuardLevel);
    scene->setLeftSex(battle.leftSex);
    scene->setRightSex(battle.rightSex);
    scene->setLCombat(battle.leftCombat);
    scene->setRCombat(battle.rightCombat);
    // Called last, so that scripts find the mode, names and levels of the new battle already in
    // the scene.
    ScriptEngineManager::callGlobal("onBeginBattle");
}

void BattleMessageProcessor::processMessageFht(EngineObject* message)
{
    TQDataTransStream* stream = streamOf(message);
    // Tested before reading, because readMessage makes fighter objects that nobody would take over
    // without a scene.
    if (!stream || !m_battleScene)
        return;
    std::vector<MsgFht*> fighters;
    MsgFht::readMessage(*stream, fighters);
    for (MsgFht* fighter : fighters)
        m_battleScene->addMsgFht(fighter);
}

void BattleMessageProcessor::processMessageAct(EngineObject* message)
{
    TQDataTransStream* stream = streamOf(message);
    if (!stream || !m_battleScene)
        return;
    std::vector<__MSG_ACT__> acts;
    __MSG_ACT__::readMessage(*stream, acts);
    for (__MSG_ACT__& act : acts) {
        // The scene may end (and clear the pointer) while it takes an act.
        if (!m_battleScene)
            return;
        // Numbers run on across messages: after a begin, a message of three acts gets 1 to 3 and a
        // following one of two gets 4 and 5.
        act.sequence = ++m_actCounter;
        m_battleScene->addMsgAct(act);
    }
}

void BattleMessageProcessor::processMessageReport(EngineObject* message)
{
    TQDataTransStream* stream = streamOf(message);
    // A pending name is the sign that a download runs; it is set in lookReport alone.
    if (!stream || m_pendingReport.empty())
        return;
    unsigned short subCode = 0;
    *stream >> subCode;
    if (stream->readFailed())
        return;
    if (subCode == kReportPiece) {
        unsigned short count = 0;
        const unsigned char* bytes = stream->readData(count);
        // A piece that cannot be read is passed over and the download stays pending.
        if (bytes)
            appendDownload(bytes, count);
    } else if (subCode == kReportEnd) {
        finishDownload();
    }
}

void BattleMessageProcessor::dropPendingDownload()
{
    if (m_pendingReport.empty())
        return;
    const std::string part = reportStorePath(m_pendingReport + ".part");
    if (!part.empty())
        TQFile::deleteFile(part.c_str());
    // Name and size are cleared together: the empty name stops later pieces, and size 0 makes the
    // next download start its file afresh.
    m_pendingReport.clear();
    m_pendingSize = 0;
}

void BattleMessageProcessor::appendDownload(const unsigned char* bytes, unsigned short count)
{
    const std::string part = reportStorePath(m_pendingReport + ".part");
    if (part.empty()) {
        dropPendingDownload();
        return;
    }
    // Tested before the write, so the part file never grows past the cap. With 4194000 bytes held,
    // a piece of 400 would make 4194400, above 4194304, and ends the download; reaching the cap
    // exactly is allowed.
    if (m_pendingSize + count > kMaxReportSize) {
        // Logged before the drop, which clears the name.
        EngineLog::log("BattleMessageProcessor: report \"%s\" passes %zu bytes; dropped", m_pendingReport.c_str(),
                       kMaxReportSize);
        dropPendingDownload();
        showNotFound();
        return;
    }
    // The first piece starts the file afresh, so nothing of an earlier file stays in it.
    if (m_pendingSize == 0)
        TQFile::deleteFile(part.c_str());
    // A failed write ends the download without a notice to the player, unlike passing the cap.
    if (!writeFileData(part.c_str(), reinterpret_cast<const char*>(bytes), count)) {
        dropPendingDownload();
        return;
    }
    m_pendingSize += count;
}

void BattleMessageProcessor::finishDownload()
{
    // Copied, since the member is cleared below while the name is still needed for the rename and
    // the replay.
    const std::string name = m_pendingReport;
    const std::string part = reportStorePath(name + ".part");
    const std::string whole = reportStorePath(name);
    // Cleared before the replay, so the finished download no longer counts as pending whatever the
    // replay sets off.
    m_pendingReport.clear();
    m_pendingSize = 0;
    if (part.empty() || whole.empty())
        return;
    std::error_code error;
    // Only a finished download gets the report's own name, so a half-loaded file is not found as a
    // report. The error code form is used so that a failure does not throw.
    std::filesystem::rename(part, whole, error);
    if (error) {
        TQFile::deleteFile(part.c_str());
        EngineLog::log("BattleMessageProcessor: report \"%s\" not stored: %s", name.c_str(), error.message().c_str());
    }
    // Without a new request, so a report that still cannot be played ends in the notice instead of
    // an endless round of downloads. This also runs after a failed rename.
    lookReport(name.c_str(), false);
}

void BattleMessageProcessor::lookReport(const char* name, bool request)
{
    m_report = name ? name : "";
    const bool plain = isPlainName(name, kReportFolder);
    // The name is tested first, so a refused one never becomes a path.
    if (plain && playReport((kReportFolder + m_report).c_str())) {
        // Set after the replay, because the begin record has put its own mode into the scene.
        // There may be no scene, for example when the file held no begin record.
        if (m_battleScene)
            m_battleScene->setMode(BattleModeReport);
        return;
    }
    if (plain && request) {
        // A new request replaces the pending one.
        dropPendingDownload();
        m_pendingReport = m_report;
        TQDataTransStream* ask = new TQDataTransStream(BattleCommandReport);
        *ask << kReportEnd << TQString(m_report.c_str());
        if (m_sender)
            m_sender(ask);
        else
            Global::getMainTrans()->transData(ask);
        // Gives up this method's own reference; a sender that needs the stream after its call has
        // to retain it.
        ask->release();
        return;
    }
    showNotFound();
}

void BattleMessageProcessor::guideReport(const char* name, unsigned char mode)
{
    m_report = name ? name : "";
    // No download is tried for a tutorial; the scripts are told instead, so they can go on.
    if (isPlainName(name, kGuideFolder) && playReport((kGuideFolder + m_report).c_str())) {
        if (m_battleScene)
            m_battleScene->setMode(mode);
        return;
    }
    ScriptEngineManager::callGlobal("onGuideReportEnd");
}

bool BattleMessageProcessor::playReport(const char* path)
{
    const TQString* resolved = TQPath::getResourceFile(nullptr, path);
    if (!resolved)
        return false;
    const std::string full = resolved->getData();
    std::error_code error;
    const auto size = std::filesystem::file_size(full, error);
    if (error || size == 0 || size > kMaxReportSize)
        return false;
    TQInputStream* file = TQInputStream::streamWithFile(full.c_str());
    if (!file || file->getRemainSize() == 0)
        return false;
    // Retained, since a dispatched record may drain the autorelease pool (a scene replaced mid-replay).
    file->retain();
    bool dispatched = false;
    bool whole = true;
    while (file->getRemainSize() > 0) {
        // Taken before the length is read, so that size - left in the log is the byte where the
        // record starts.
        const unsigned int left = file->getRemainSize();
        // A single byte left over cannot hold a length; it becomes 0 and so counts as a bad
        // record.
        const unsigned short length = left >= 2 ? file->readUShort() : 0;
        if (length < 2 || static_cast<unsigned int>(length - 2) > file->getRemainSize()) {
            EngineLog::log("BattleMessageProcessor: report \"%s\" has a bad record at byte %u; replay stopped",
                           path, static_cast<unsigned int>(size - left));
            whole = false;
            break;
        }
        // The length counts its own two bytes: a record of length 6 has 4 more, the command and a
        // two-byte body.
        std::vector<unsigned char> bytes(length - 2u);
        file->readData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        TQDataTransStream* record = new TQDataTransStream();
        record->write(bytes.data(), static_cast<unsigned short>(bytes.size()));
        // Reading the command moves the stream on to the body, where the handlers start. Other
        // commands, report pieces among them, are skipped.
        switch (record->readCommand()) {
        case BattleCommandBegin:
            processMessageBattle(record);
            break;
        case BattleCommandFighters:
            processMessageFht(record);
            break;
        case BattleCommandActs:
            processMessageAct(record);
            break;
        case BattleCommandResult:
            // A copy, since the record is released below; setResult takes over its reference. With
            // several result records the last one stays.
            setResult(new TQDataTransStream(*record));
            break;
        default:
            break;
        }
        record->release();
        dispatched = true;
    }
    file->release();
    return whole || dispatched;
}

void BattleMessageProcessor::setBattleScene(BattleScene* scene)
{
    m_battleScene = scene;
    if (!scene) {
        m_plotID = 0;
        setResult(nullptr);
    }
}

void BattleMessageProcessor::setResult(TQDataTransStream* result)
{
    // Releasing first would free the very object about to be stored.
    if (result == m_result)
        return;
    engineSafeRelease(m_result);
    m_result = result;
}

float BattleMessageProcessor::getSpeed() const
{
    const bool normal = m_multiple <= 0 || !m_battleScene;
    // A step so large that its key leaves the int range has no record.
    if (!normal && m_multiple > INT_MAX - kFasterSpeedKeyBase)
        return 1.0f;
    // In a battle step 1 reads key 10115 and step 2 reads 10116.
    const int key = normal ? kNormalSpeedKey : kFasterSpeedKeyBase + m_multiple;
    const auto* record =
        dynamic_cast<TableGlobalConfig*>(StaticTable::getSingleton()->getTableBasic(key, EnumStaticTable_GlobalConfig));
    const TQString* content = record ? record->getContent() : nullptr;
    if (!content)
        return 1.0f;
    // The step, not the key, picks the form: without a scene a faster step reads key 8005 as three pieces.
    if (m_multiple <= 0)
        return usableFactor(TableCell::toNumber(content->getData()));
    const std::map<int, TQString> pieces = content->split("_");
    // A content of "1_0_1.5" gives 1.5; one with two or four pieces gives 1.0.
    return pieces.size() == 3 ? usableFactor(TableCell::toNumber(pieces.at(2).getData())) : 1.0f;
}

void BattleMessageProcessor::finishDialogue()
{
    if (!m_battleScene)
        return;
    if (m_plotID == 0)
        m_battleScene->setState(2);
    else
        m_battleScene->onDialogueClosed();
}
