// The update processor: the start-up road (extraction, the version list, the archives' downloads and unpacks),
// the store files of the road, and the game's start with the per-frame script loader and its hand-over.
#include "UpdateProcessor.h"

#include "CHttpClient.h"
#include "DataFile.h"
#include "DeviceManager.h"
#include "Director.h"
#include "EngineAlert.h"
#include "EngineLog.h"
#include "EngineString.h"
#include "FileUtils.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "LocalizedFormat.h"
#include "LuaEngine.h"
#include "PlatformManager.h"
#include "RandomSource.h"
#include "Scheduler.h"
#include "Scene.h"
#include "ScriptEngineManager.h"
#include "ScriptExport.h"
#include "TQInputStream.h"
#include "TQButton.h"
#include "TQFile.h"
#include "TQMessageBox.h"
#include "TQOutputStream.h"
#include "TQPath.h"
#include "TQZip.h"
#include "UpdateCheckpoint.h"
#include "UpdateProgressView.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <memory>

// Both counters belong to the script loader: startGame sets them and showProgressStep counts up.
// cur_res moves only while the update scene runs, so it measures steps shown, not files run.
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

// The UTF-8 byte order mark. runScriptFile steps over it, since it is no part of the Lua source
// that follows.
const unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// Set by the first startGame of the process.
bool g_gameStarted = false;

// The part of every version list's address that tells its download from an archive's.
const char* const kListMark = ".xml?timestamp=";
// Amounts from this many bytes on are written in MiB.
constexpr int kMegabyteFrom = 1049600;
// The prompt of an archive's size is cut to this many bytes.
constexpr std::size_t kSizePromptBytes = 98;
// Each report from this percentage on reaches the checkpoint again, so a handler may be called
// several times in one unpack.
constexpr int kUnpackHalfPercent = 50;
// SHA-256 gives 32 bytes, and each is written as two hexadecimal digits.
constexpr std::size_t kDigestHexLength = 64;

// The caller owns what a factory returns: extractor() keeps the object without retaining it, and
// the destructor releases it. A factory must not return null, as the delegate is set on the result
// at once.
TQEngine::TQZip* newExtractor() { return new TQEngine::TQZip(); }
UpdateProcessor::ExtractorFactory g_extractorFactory = &newExtractor;

// Every call to the update scene is skipped while another scene runs.
UpdateProgressView* progressView()
{
    // The cast gives null for no scene as well as for another one, so callers test the pointer
    // each time. They also ask anew on each report, because the scene can change between two
    // callbacks.
    return dynamic_cast<UpdateProgressView*>(Director::sharedDirector()->getRunningScene());
}

// Plain concatenation, here and in downloadFile: both paths must already end with their separator.
std::string storeFile(const char* name) { return std::string(TQPath::getSingleton()->m_storePath) + name; }
std::string downloadFile(const std::string& name) { return std::string(TQPath::getSingleton()->m_downloadPath) + name; }

const char* localised(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The url's part between its last "/" and its last "?": the version list's file name.
std::string listFileName(const std::string& url)
{
    // "a/b.xml?timestamp=5" has its last slash at 1 and its mark at 7, so the 5 characters from 2
    // on are taken: "b.xml". A question mark before the last slash is ignored, and the rest of the
    // url is then the name.
    const std::size_t slash = url.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t mark = url.rfind('?');
    const std::size_t end = mark == std::string::npos || mark < start ? url.size() : mark;
    return url.substr(start, end - start);
}

// "%dK" of whole KiB below 1,049,600 bytes, "%0.2fM" of the whole KiB from there on, with a point always.
std::string amountText(int bytes)
{
    // The division drops the remainder: 1,049,599 bytes are 1024 KiB and give "1024K", one byte
    // more makes 1025 KiB and gives "1.00M". 1,536,000 bytes are 1500 KiB, 1.4648 MiB, and give
    // "1.46M".
    const int kib = bytes / 1024;
    if (bytes < kMegabyteFrom)
        return std::to_string(kib) + "K";
    char digits[64];
    // to_chars ignores the locale, hence the constant point. The largest int gives "2048.00", far
    // below the 64 characters, so the error code needs no test. The text is not terminated, so its
    // end comes from written.ptr.
    const auto written =
        std::to_chars(digits, digits + sizeof digits, kib / 1024.0, std::chars_format::fixed, 2);
    return std::string(digits, written.ptr) + "M";
}

bool isLowerHexDigest(const std::string& digest)
{
    // Upper-case digits are refused because fileDigest writes lower case and the two texts are
    // compared byte by byte.
    return digest.size() == kDigestHexLength && std::all_of(digest.begin(), digest.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The lowercase hexadecimal SHA-256 of the file, or empty when it cannot be read.
std::string fileDigest(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string();
    // The deleter frees the context on every return below, the early ones included.
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::string();
    std::vector<char> chunk(64 * 1024);
    // Reading in 64 KiB pieces keeps a large archive out of memory. The last read usually falls
    // short and sets the stream's fail state, yet gcount still tells how many bytes came, so they
    // are hashed before the loop ends. A file without bytes gives the digest of nothing, not an
    // empty text.
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = file.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(got)) != 1)
            return std::string();
    }
    // Reaching the end sets eof and fail but not bad. Without this test a read error halfway would
    // pass as the digest of a shorter file.
    if (file.bad())
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // The high half of each byte goes first: 0x3A becomes "3a".
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    // Only the text is lowered, so the prefix must be given in lower case. The cast matters
    // because tolower is undefined for negative values, which a plain char above 127 may have.
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
} // namespace

void UpdateProcessor::setExtractorFactory(ExtractorFactory factory)
{
    // Null brings the default back. A processor that has made its extractor keeps it, so a factory
    // must be set before the first extraction or unpack to have an effect.
    g_extractorFactory = factory ? factory : &newExtractor;
}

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
    // A download, an unpack or a box that outlives the processor tells no one.
    if (CHttpClient::_singleton && CHttpClient::_singleton->m_delegate == this)
        CHttpClient::_singleton->m_delegate = nullptr;
    if (m_zip)
        m_zip->setDelegate(nullptr);
    TQMessageBox::forgetCallbackTarget(this);
    Singleton::forget(this);
    engineSafeRelease(m_zip);
    engineSafeRelease(m_versionList);
}

// Picks where the road begins. With no stored version code, or one below the application's (41
// stored, 42 installed), the packed resources are extracted. Otherwise an archive whose unpack was
// cut short is unpacked again, and failing that the version list is fetched. Each branch only
// starts its work; the zip and HTTP callbacks carry the road on.
void UpdateProcessor::prepareUpdate()
{
    PlatformManager::getSingleton()->platformAnalytics("loading_begin", "", "");
    const std::string versionPath = storeFile("versionCode");
    bool extract = !TQFile::isFileExists(versionPath.c_str());
    if (!extract) {
        // A file that does not open, or holds no whole int, counts as up to date.
        TQInputStream* stored = TQInputStream::streamWithFile(versionPath.c_str());
        if (stored) {
            const int code = stored->readInt();
            extract = !stored->hasFailed() && code < DeviceManager::getSingleton()->getVersionCode();
        }
    }
    if (extract) {
        // Set before the extractor starts, since its callbacks read the flag to tell the packed
        // resources from a downloaded archive.
        m_extracting = true;
        m_unpackFailures = 0;
        TQEngine::TQZip* zip = extractor();
        if (UpdateProgressView* view = progressView()) {
            view->showWaiting(false);
            view->showUnZipInfo(0);
        }
        // The APK's resources are tried only when the OBB's call answers false.
        if (!zip->uncompressObbResources())
            zip->uncompressApkResources();
        return;
    }
    TQString name;
    unsigned char done = 1;
    // A done byte of 0 marks an archive that was downloaded but not completely unpacked; see
    // saveUnZipInfo.
    if (readUnZipInfo(name, done) && done == 0) {
        if (!TQFile::isFileExists(downloadFile(name.getData()).c_str())) {
            EngineLog::write("update: the archive of the unfinished unpack is gone; the version list offers it anew");
            dropUnZipInfo();
            connectUpdate();
            return;
        }
        unZip(name);
        if (UpdateProgressView* view = progressView())
            view->showWaiting(false);
        return;
    }
    connectUpdate();
}

// The time in the url makes each request new to any cache in between. It also carries the mark by
// which the HTTP callbacks recognise the list, so this text and kListMark must change together.
// The delegate is set before the request, so that no answer can miss the processor.
void UpdateProcessor::connectUpdate()
{
    std::string url = LanguageTextParser::getSingleton()->valueOfKeyForUpdate("UpdateUrl");
    url += "/";
    url += PlatformManager::getSingleton()->getChannel().getData();
    url += ".xml?timestamp=";
    url += Global::lltoString(Global::currentTimeInMS());
    const std::string destination = downloadFile(listFileName(url));
    CHttpClient* client = CHttpClient::getSingleton();
    client->m_delegate = this;
    client->GetFile(url.c_str(), destination.c_str(), "", "", "", "");
    if (UpdateProgressView* view = progressView())
        view->showWaiting(true);
}

void UpdateProcessor::receiveList(const std::string& url)
{
    if (startsWithNoCase(url, "http://"))
        EngineLog::write("update: the version list came over plain http; nothing vouches for it");
    engineSafeRelease(m_versionList);
    m_versionList = nullptr;
    const std::string path = downloadFile(listFileName(url));
    // The dictionary is retained because the list must last through several downloads and unpacks.
    // The previous one was released above, so a second fetch leaks nothing.
    m_versionList = FileUtils::sharedFileUtils()->dictionaryWithContentsOfFile(path.c_str());
    if (m_versionList)
        m_versionList->retain();
    if (!m_versionList || m_versionList->count() == 0)
        EngineLog::write("update: the version list is empty or unreadable; the game starts on the installed resources");
    if (UpdateProgressView* view = progressView())
        view->showWaiting(false);
    // Called for a missing list too: the walk then has no keys and ends in startGame.
    checkUpdate();
}

// Handles one request per call and is called again after each unpack. With resources at 5 and keys
// 4, 6 and 7, the first call drops 4, removes 6 and fetches its archive; the call after that
// unpack goes on with 7. An entry is removed before its download starts, so the next walk does not
// meet it again. When no entry asks for anything, the game starts.
void UpdateProcessor::checkUpdate()
{
    // Entries not newer than the installed resources, and entries without an archive, are dropped until one
    // asks for something.
    // Dropping an entry leaves the others' order, and nothing here installs resources, so the keys are sorted and
    // the installed version read once for the whole walk.
    std::vector<std::string> keys = m_versionList ? m_versionList->allKeys() : std::vector<std::string>();
    std::sort(keys.begin(), keys.end(), &UpdateProcessor::check_value);
    const int resourceVersion = keys.empty() ? 0 : getResVer();
    for (const std::string& key : keys) {
        // An entry of another type becomes null here, and valueForKey then gives empty texts, so
        // it asks for no archive.
        auto* entry = dynamic_cast<StringObjectDictionary*>(m_versionList->objectForKey(key));
        const TQString resUrl = valueForKey("resUrl", entry);
        const int versionCode = EngineString(valueForKey("versionCode", entry).getData()).intValue();
        const TQString appUrl = valueForKey("appUrl", entry);
        const TQString size = valueForKey("size", entry);

        // Tested before the resource number: an entry made for a newer application is not applied
        // to this one. It stays in the list, as the walk stops here.
        if (versionCode > DeviceManager::getSingleton()->getVersionCode()) {
            m_appUrl = appUrl;
            openPrompt(localised("str1221"), &UpdateProcessor::onAppUpdate);
            return;
        }
        if (EngineString(key).intValue() > resourceVersion) {
            // Address and digest are kept as a pair for onHttpGetCompleted. Both are copied out
            // before the entry is removed, because the removal may free it.
            m_resUrl = resUrl;
            m_resDigest = valueForKey("sha256", entry).getData();
            m_versionList->removeObjectForKey(key);
            if (resUrl.length() == 0)
                continue;
            // An entry that states a size waits for the player's OK, and onResUpdate then starts
            // the download. One without a size is downloaded at once.
            if (size.length() != 0) {
                const std::string text = LocalizedFormat::format(
                    localised("str5156"), {LocalizedFormat::Argument::text(size.getData())}, kSizePromptBytes);
                if (TQMessageBox* box = openPrompt(text.c_str(), &UpdateProcessor::onResUpdate))
                    box->setCloseBtnIsVisible(false);
            } else {
                mobileUpdateRes(m_resUrl);
            }
            return;
        }
        m_versionList->removeObjectForKey(key);
    }
    startGame();
}

// The box keeps this processor as its callback target, which is why the destructor makes
// TQMessageBox forget it. A click outside does not close the box, so the player must use a button.
// Null means that no box was made.
TQMessageBox* UpdateProcessor::openPrompt(const char* text, void (UpdateProcessor::*selector)(SceneNode*))
{
    TQMessageBox* box = TQMessageBox::newMessageBox(text, EnumShowMessageType_OK, nullptr);
    if (!box)
        return nullptr;
    box->setClickCloseOnOut(false);
    box->setSelectorOnButtonClicked(this, nodeCallbackSelector(selector));
    return box;
}

void UpdateProcessor::onAppUpdate(SceneNode*)
{
    // An entry that names no application address cannot be followed, so the game starts with what
    // is installed. Otherwise the road ends here with the list released, and the address is
    // opened.
    if (m_appUrl.length() == 0) {
        startGame();
        return;
    }
    engineSafeRelease(m_versionList);
    m_versionList = nullptr;
    DeviceManager::getSingleton()->openURL(m_appUrl);
}

void UpdateProcessor::onResUpdate(SceneNode*) { mobileUpdateRes(m_resUrl); }

// Takes the text after the last slash: "a/b/res7.zip" gives "res7.zip", "a/b/" gives an empty name
// and false. The result holds no slash and is not a dot name, so joined to the download path it
// stays in that directory. Unlike listFileName, it keeps a query. The name is overwritten even
// when the answer is false.
bool UpdateProcessor::archiveName(const std::string& url, std::string& name)
{
    const std::size_t slash = url.rfind('/');
    name = slash == std::string::npos ? url : url.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        EngineLog::write("update: the archive address " + url + " names no plain file");
        return false;
    }
    return true;
}

void UpdateProcessor::mobileUpdateRes(const TQString& url)
{
    std::string name;
    if (!archiveName(url.getData(), name)) {
        giveUp("the archive " + std::string(url.getData()) + " was not downloaded");
        return;
    }
    // onHttpGetCompleted derives the path again from the url alone, so both must go through
    // archiveName and downloadFile to meet at the same file.
    const std::string destination = downloadFile(name);
    CHttpClient* client = CHttpClient::getSingleton();
    client->m_delegate = this;
    client->GetFile(url, destination.c_str(), "", "", "", "");
}

// True means that the work was handed to the extractor, not that it succeeded; the outcome comes
// through the zip callbacks. The archive is unpacked into the directory that holds it.
bool UpdateProcessor::unZip(const char* name)
{
    if (!name)
        return false;
    m_extracting = false;
    const std::string directory = TQPath::getSingleton()->m_downloadPath.getData();
    extractor()->uncompressFile((directory + name).c_str(), directory.c_str());
    return true;
}

TQEngine::TQZip* UpdateProcessor::extractor()
{
    // Made on first use and kept, so one extractor serves the extraction and every later unpack,
    // and its delegate is set once.
    if (!m_zip) {
        m_zip = g_extractorFactory();
        m_zip->setDelegate(this);
    }
    return m_zip;
}

// The record is the archive's name and then one byte, 0 while the unpack is outstanding and 1 once
// it is done. readUnZipInfo reads them in the same order. A failed save is logged and the road
// goes on.
void UpdateProcessor::saveUnZipInfo(const TQString& name, unsigned char done)
{
    TQOutputStream* stream = TQOutputStream::stream();
    if (!stream)
        return;
    stream->writeString(name);
    stream->writeByte(done);
    if (!stream->saveToFile(storeFile("UnZipInfo").c_str()))
        EngineLog::write("update: the unpack record could not be saved");
}

// False for a missing, unreadable or short record. The two outputs may have changed by then, so
// callers use them only after true.
bool UpdateProcessor::readUnZipInfo(TQString& name, unsigned char& done)
{
    const std::string path = storeFile("UnZipInfo");
    if (!TQFile::isFileExists(path.c_str()))
        return false;
    TQInputStream* stream = TQInputStream::streamWithFile(path.c_str());
    if (!stream || !stream->readString(name))
        return false;
    done = stream->readByte();
    return !stream->hasFailed();
}

void UpdateProcessor::dropUnZipInfo()
{
    TQString name;
    unsigned char done = 0;
    std::string plain;
    // The recorded name passes archiveName before anything is deleted, so a damaged record cannot
    // point outside the download directory. The record goes last: if the process stops in between,
    // prepareUpdate finds a record without its archive and drops it.
    if (readUnZipInfo(name, done) && archiveName(name.getData(), plain))
        TQFile::deleteFile(downloadFile(plain).c_str());
    TQFile::deleteFile(storeFile("UnZipInfo").c_str());
}

void UpdateProcessor::giveUp(const std::string& what)
{
    EngineLog::write("update: " + what + "; the game starts on the installed resources");
    startGame();
}

void UpdateProcessor::onHttpGetError(const char* url)
{
    const std::string address = url ? url : "";
    giveUp(contains(address, kListMark) ? "the version list could not be downloaded from " + address
                                        : "the archive " + address + " could not be downloaded");
}

void UpdateProcessor::onHttpGetting(const char* url, int total, int now)
{
    const std::string address = url ? url : "";
    // The list's own progress is not shown, and it does not count as an archive's piece.
    if (contains(address, kListMark))
        return;
    UpdateCheckpoint::reach(UpdateCheckpoint::kArchivePiece);
    if (UpdateProgressView* view = progressView())
        view->showDownLoadInfo(progressFraction(total, now), TQString(progressText(total, now, m_speed).c_str()));
}

void UpdateProcessor::onHttpSpeed(const char*, int bytesPerSecond) { m_speed = bytesPerSecond; }

// For 524,288 of 2,097,152 bytes at 204,800 a second, the amounts read "512K/2.00M" and the speed
// "200K/s", each group after its localised label.
std::string UpdateProcessor::progressText(int total, int now, int speed)
{
    return std::string(localised("str5160")) + amountText(now) + "/" + amountText(total) + " " +
           localised("str5158") + std::to_string(speed / 1024) + "K" + "/s";
}

float UpdateProcessor::progressFraction(int total, int now)
{
    // A total of 0 would divide by zero, so the bar stays at its start.
    return total == 0 ? 0.0f : static_cast<float>(now) / static_cast<float>(total);
}

// Sorts finished downloads by their address: the version list is read, an application package
// leads to the game's start, and anything else is taken as an archive to check and unpack.
void UpdateProcessor::onHttpGetCompleted(const char* url)
{
    const std::string address = url ? url : "";
    if (contains(address, kListMark)) {
        receiveList(address);
        return;
    }
    if (contains(address, ".apk")) {
        startGame();
        return;
    }
    std::string name;
    if (!archiveName(address, name)) {
        giveUp("the archive " + address + " was not unpacked");
        return;
    }
    const std::string path = downloadFile(name);
    // The digest belongs to the entry chosen last, so it is applied only when the finished address
    // is that entry's.
    if (!m_resDigest.empty() && address == m_resUrl.getData()) {
        const bool wellFormed = isLowerHexDigest(m_resDigest);
        // A file that cannot be read gives an empty digest, which matches no well-formed one, so
        // it is refused as well. This happens before the record is written, so a refused archive
        // is not taken up at the next start.
        if (!wellFormed || fileDigest(path) != m_resDigest) {
            TQFile::deleteFile(path.c_str());
            giveUp(wellFormed ? "the archive " + address + " does not match its digest and was deleted"
                              : "the digest of the archive " + address + " is malformed; the archive was deleted");
            return;
        }
    }
    // Written before the unpack begins: if the process ends during it, the next start finds the 0
    // and unpacks the archive again.
    saveUnZipInfo(TQString(name.c_str()), 0);
    unZip(name.c_str());
}

void UpdateProcessor::onZipUncompressBegin(TQEngine::TQZip*, const char*)
{
    if (UpdateProgressView* view = progressView())
        view->showUnZipInfo(0);
}

void UpdateProcessor::onZipUncompressing(TQEngine::TQZip*, const char*, int percent)
{
    if (percent >= kUnpackHalfPercent)
        UpdateCheckpoint::reach(m_extracting ? UpdateCheckpoint::kExtractionHalf : UpdateCheckpoint::kUnpackHalf);
    if (UpdateProgressView* view = progressView())
        view->showUnZipInfo(static_cast<unsigned int>(std::max(percent, 0)));
}

void UpdateProcessor::onZipUncompressCompleted(TQEngine::TQZip*, const char* file)
{
    // Only failures in a row count towards the limit in onZipUncompressError.
    m_unpackFailures = 0;
    if (!file || !*file) {
        checkUpdate();
        return;
    }
    if (m_extracting) {
        // The packed resources are newer than any archive left unfinished before the upgrade.
        m_extracting = false;
        // The version code is saved only now, so an extraction that was cut short runs again at
        // the next start. The language texts are purged before connectUpdate, which reads its
        // address from a parser made anew.
        saveVersionCode();
        dropUnZipInfo();
        LanguageTextParser::purgeSingleton();
        connectUpdate();
        return;
    }
    const char* slash = std::strrchr(file, '/');
    // Marked as done before the archive is deleted. In the other order, a stop in between would
    // leave an unfinished record whose archive is gone.
    saveUnZipInfo(TQString(slash ? slash + 1 : file), 1);
    TQFile::deleteFile(file);
    checkUpdate();
}

void UpdateProcessor::onZipUncompressError(TQEngine::TQZip*, const char* file)
{
    EngineLog::write(std::string("update: unpacking ") + (file ? file : "") + " failed");
    ++m_unpackFailures;
    TQString name;
    unsigned char done = 1;
    // After the first failure the box below lets the player try again with No. A second failure in
    // a row of a recorded archive deletes it and fetches the list anew instead of asking once
    // more.
    if (m_unpackFailures >= 2 && readUnZipInfo(name, done) && done == 0) {
        EngineLog::write("update: the archive failed twice; it is deleted and the version list offers it anew");
        m_unpackFailures = 0;
        dropUnZipInfo();
        connectUpdate();
        return;
    }
    TQMessageBox* box = TQMessageBox::newMessageBox(localised("str1217"), EnumShowMessageType_YESNO, nullptr);
    if (!box)
        return;
    box->setClickCloseOnOut(false);
    if (auto* yesButton = dynamic_cast<TQEngine::TQButton*>(box->getChildByTag(ID_YES))) {
        if (TQString* title = TQPath::getResourceFile("img/img9997.png"))
            yesButton->setTitle(*title);
    }
    box->setSelectorOnButtonClicked(this, nodeCallbackSelector(&UpdateProcessor::doZipUncompressError));
}

void UpdateProcessor::doZipUncompressError(SceneNode* button)
{
    if (!button)
        return;
    // Yes leaves the game, and No unpacks the recorded archive again.
    if (button->getTag() == ID_YES) {
        Global::exitGame();
        return;
    }
    if (button->getTag() != ID_NO)
        return;
    TQString name;
    unsigned char done = 1;
    if (readUnZipInfo(name, done) && done == 0)
        unZip(name);
}

void UpdateProcessor::onContinueUpdate(SceneNode* button)
{
    if (!button)
        return;
    if (button->getTag() == ID_YES) {
        // Resumes at the furthest point known: the archive's download if an address is held, else
        // the walk through a loaded list, else the list's download.
        if (m_resUrl.length() != 0)
            mobileUpdateRes(m_resUrl);
        else if (m_versionList && m_versionList->count() != 0)
            checkUpdate();
        else
            connectUpdate();
    } else if (button->getTag() == ID_NO) {
        Global::exitGame();
    }
}

void UpdateProcessor::saveVersionCode()
{
    TQOutputStream* stream = TQOutputStream::stream();
    if (!stream)
        return;
    // One int, as prepareUpdate reads it back.
    stream->writeInt(DeviceManager::getSingleton()->getVersionCode());
    if (!stream->saveToFile(storeFile("versionCode").c_str()))
        EngineLog::write("update: the version code could not be saved");
}

void UpdateProcessor::startGame()
{
    // Several ends of the road lead here. The flag belongs to the process, not to the processor,
    // so a new processor cannot start the game again either.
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
    // The exported functions are registered before any listed script runs, since scripts may call
    // them as they load.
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
        // The limit leaves one byte for the closing zero. A line keeps its carriage return, so a
        // blank "\r" has length 1 and is skipped, and removeCRLF trims the paths that are kept.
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
    // With an interval of 0 the loader is called every frame. An empty list is scheduled too, and
    // its first call goes straight to the hand-over.
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&UpdateProcessor::loadLuaOnTime), this, 0,
                                                   false);
}

void UpdateProcessor::loadLuaOnTime(float)
{
    // Reached in the frame after the last file, or at once for an empty list. The flag is set
    // before "luaMain" runs, so scripts called from there already find it set.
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
    // Without an engine the files stay queued, and the next frame tries again.
    if (!LuaEngine::defaultEngine())
        return;
    int countdown = RandomSource::current()->nextInt() % kFrameDraws + 1;
    // The countdown is lowered before each test. A draw of 5 starts it at 6 and runs files at 5,
    // 4, 3 and 2, four in all; draws of 0 and 1 run none. The second condition ends the frame when
    // the list runs out.
    while (--countdown >= 2 && !m_luaFiles.empty()) {
        runScriptFile(m_luaFiles.front());
        m_luaFiles.pop_front();
        showProgressStep();
    }
}

// Runs one listed script. A failure raises an alert and returns, so the loader goes on with the
// next file.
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
    // runSource gets no length, so the text needs a closing zero. The append may move the buffer,
    // which is why start is an offset and the pointer is taken afterwards.
    m_plaintext.push_back(0);
    LuaEngine* engine = LuaEngine::defaultEngine();
    // No engine counts as a failed run.
    int result = engine ? engine->runSource(reinterpret_cast<const char*>(m_plaintext.data() + start)) : 1;
    m_plaintext.clear();
    if (result != 0)
        EngineAlert::show(path, "lua error");
}

void UpdateProcessor::showProgressStep()
{
    UpdateProgressView* view = progressView();
    if (!view)
        return;
    ++cur_res;
    view->showResLabel(cur_res, max_res);
}

// Without a version file the resources count as version 1, so list keys from 2 on are newer. The
// buffer starts zeroed, so a file that does not open leaves an empty text rather than stray bytes.
int UpdateProcessor::getResVer()
{
    TQString* file = TQPath::getResourceFile("common/version.txt");
    if (!file)
        return 1;
    char line[kLineBuffer] = {};
    if (TQInputStream* stream = TQInputStream::streamWithFile(*file))
        stream->readLine(line, kLineBuffer - 1); // the reader's zero goes after the limit
    return EngineString(line).intValue();
}

// A missing entry, a missing key and a value that is no string all give an empty text, so callers
// need to test only the length.
TQString UpdateProcessor::valueForKey(const char* name, StringObjectDictionary* entry)
{
    if (!entry || !name)
        return TQString();
    auto* text = dynamic_cast<EngineString*>(entry->objectForKey(name));
    return text ? TQString(text->getString()) : TQString();
}

bool UpdateProcessor::check_value(const std::string& left, const std::string& right)
{
    // Keys are compared as numbers: "9" comes before "10", while as text "10" would come first and
    // its archive would be unpacked too early. The strict comparison is what std::sort requires.
    return EngineString(left).intValue() < EngineString(right).intValue();
}
