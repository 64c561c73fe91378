// The update road on a headless window with a recording download client and extractor: the scene it reports
// to, the store files it keeps, the version list it reads, and what it asked of the network and the extractor.
#pragma once

#include "CHttpClient.h"
#include "DataFileFixture.h"
#include "EngineLog.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "LanguageTextParser.h"
#include "LuaEngine.h"
#include "PoolDrainingTest.h"
#include "RecordingUpdateDoubles.h"
#include "Scheduler.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQFile.h"
#include "TQInputStream.h"
#include "TQMessageBox.h"
#include "TQOutputStream.h"
#include "TQPath.h"
#include "TQTextBox.h"
#include "TempResourceRoots.h"
#include "UpdateProcessor.h"
#include "UpdateProgressView.h"
#include "WidgetArt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// The update scene as the road sees it: what it was told to show.
class RoadScene : public TQEngine::TQBaseScene, public UpdateProgressView {
public:
    void showDownLoadInfo(float fraction, const TQString& text) override
    {
        lastFraction = fraction;
        shown.push_back(std::string("download ") + text.getData());
    }
    void showUnZipInfo(unsigned int percent) override { shown.push_back("unzip " + std::to_string(percent)); }
    void showWaiting(bool show) override { shown.push_back(show ? "waiting" : "no waiting"); }
    void showResLabel(int, int) override {}

    std::vector<std::string> shown;
    float lastFraction = -1;
};

// One entry of a version list: its key and its texts (an empty value is left out); raw, when set, is the
// entry's whole value in place of the dictionary.
struct ListEntry {
    ListEntry(std::string key, std::string resUrl, std::string versionCode = "", std::string appUrl = "",
              std::string size = "", std::string sha256 = "", std::string raw = "")
        : key(std::move(key)), resUrl(std::move(resUrl)), versionCode(std::move(versionCode)),
          appUrl(std::move(appUrl)), size(std::move(size)), sha256(std::move(sha256)), raw(std::move(raw))
    {
    }
    std::string key;
    std::string resUrl, versionCode, appUrl, size, sha256;
    std::string raw;
};

class UpdateRoadTest : public PoolDrainingTest {
protected:
    static constexpr const char* kListUrl = "http://127.0.0.1:8080/up/qel_android.xml?timestamp=1700000000000";

    void SetUp() override
    {
        EngineLog::setEcho(false);
        EngineLog::clearRecent();
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
        // The game's start reads an empty script list, so a start leaves the loader scheduled until a frame.
        roots.writeResource("common/config/load_cfg.ini", "");
        scene = new RoadScene();
        ASSERT_TRUE(scene->init());
        scene->autorelease();
        director.runScene(scene);
        client = RecordingHttpClient::install();
    }
    void TearDown() override
    {
        TQMessageBox::removeAllMessageBox();
        UpdateProcessor::purgeSingleton();
        CHttpClient::purgeSingleton();
        Global::finalization();
        LuaEngine::purgeDefaultEngine();
        PoolDrainingTest::TearDown();
    }

    UpdateProcessor* processor() { return UpdateProcessor::getSingleton(); }

    // The game's start was called since the recent log lines were cleared: the first start of the process
    // leaves its loader scheduled (no frame runs it here), a later one is refused with a log line.
    static bool started()
    {
        UpdateProcessor* live = UpdateProcessor::_singleton;
        return (live && Scheduler::sharedScheduler()->isScheduled(scheduleSelector(&UpdateProcessor::loadLuaOnTime),
                                                                  live)) ||
               EngineLog::contains("a second start is refused");
    }

    // The store and download folders the path service has now (a test's own roots may replace the fixture's).
    static std::string storeDir() { return TQPath::getSingleton()->m_storePath.getData(); }
    static std::string downloadDir() { return TQPath::getSingleton()->m_downloadPath.getData(); }

    static int storedVersionCode()
    {
        TQInputStream* stored = TQInputStream::streamWithFile((storeDir() + "versionCode").c_str());
        return stored ? stored->readInt() : -1000;
    }
    // "absent", or the recorded name and done byte ("r11.zip 0").
    static std::string unZipInfo()
    {
        TQInputStream* stored = TQInputStream::streamWithFile((storeDir() + "UnZipInfo").c_str());
        if (!stored)
            return "absent";
        TQString name;
        if (!stored->readString(name))
            return "unreadable";
        const int done = stored->readByte();
        return std::string(name.getData()) + " " + std::to_string(done);
    }
    static bool downloaded(const std::string& name) { return TQFile::isFileExists((downloadDir() + name).c_str()); }

    // The localised texts of the road's boxes and progress.
    void writeTexts(const std::string& entries) { writeInstalledDataFile(roots, "i18n", entries); }

    static std::string plist(const std::vector<ListEntry>& entries)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const ListEntry& entry : entries) {
            text += "<key>" + entry.key + "</key>";
            if (!entry.raw.empty()) {
                text += entry.raw + "\n";
                continue;
            }
            text += "<dict>";
            const std::pair<const char*, const std::string*> fields[] = {{"resUrl", &entry.resUrl},
                                                                         {"versionCode", &entry.versionCode},
                                                                         {"appUrl", &entry.appUrl},
                                                                         {"size", &entry.size},
                                                                         {"sha256", &entry.sha256}};
            for (const auto& field : fields)
                if (!field.second->empty())
                    text += std::string("<key>") + field.first + "</key><string>" + *field.second + "</string>";
            text += "</dict>\n";
        }
        return text + "</dict></plist>\n";
    }
    // The list arrives as the client reports it: written to the destination, then the completion.
    void receiveList(const std::string& content, const char* url = kListUrl)
    {
        roots.writeDownload("qel_android.xml", content);
        processor()->onHttpGetCompleted(url);
    }

    // The archive of the last request arrives whole, holding the content; then its unpack completes.
    void completeLastArchive(const std::string& content = "archive")
    {
        const RecordingHttpClient::Request request = client->requests.back();
        const std::string name = request.url.substr(request.url.rfind('/') + 1);
        roots.writeDownload(name, content);
        processor()->onHttpGetCompleted(request.url.c_str());
        if (RecordingExtractor* zip = RecordingExtractor::last())
            processor()->onZipUncompressCompleted(zip, (roots.downloadDir() + name).c_str());
    }

    // The listed boxes' texts.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (TQMessageBox* box : TQMessageBox::m_allMessgeBox)
            for (EngineObject* child : box->getChildren()->data())
                if (auto* words = dynamic_cast<TQEngine::TQTextBox*>(child))
                    texts.push_back(words->getText());
        return texts;
    }
    // Whether the top box shows its close button (its first button child).
    static bool closeButtonShown()
    {
        for (EngineObject* child : TQMessageBox::m_allMessgeBox.back()->getChildren()->data())
            if (auto* button = dynamic_cast<TQEngine::TQButton*>(child))
                return button->getIsVisible();
        return false;
    }
    // Clicks the button of the top box: a row button by tag, or its close button (the first button child).
    static void clickTopBox(int tag, bool closeButton = false)
    {
        ASSERT_FALSE(TQMessageBox::m_allMessgeBox.empty());
        TQMessageBox* box = TQMessageBox::m_allMessgeBox.back();
        TQEngine::TQButton* target = nullptr;
        bool closeSeen = false;
        for (EngineObject* child : box->getChildren()->data()) {
            auto* button = dynamic_cast<TQEngine::TQButton*>(child);
            if (!button)
                continue;
            if (closeButton || (closeSeen && button->getTag() == tag)) {
                target = button;
                break;
            }
            closeSeen = true;
        }
        ASSERT_NE(target, nullptr);
        box->onClickedMessageBox(target);
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    RoadScene* scene = nullptr;
    RecordingHttpClient* client = nullptr;
    RecordingExtractor::Installed extractorStandIn;
};
