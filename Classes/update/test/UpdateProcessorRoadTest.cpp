// The start-up road: the decision at start, the version list's address and walk, the archive's download with
// its progress and digest, the unpack record, the unpack-error box, and a processor let go mid-road.
#include "UpdateRoadFixture.h"

#include "DecimalCommaLocale.h"
#include "DeflatableText.h"
#include "KillTestRunner.h"
#include "TempDir.h"
#include "UpdateCheckpoint.h"
#include "UpdateServer.h"
#include "WaitUntil.h"

#include <clocale>
#include <filesystem>
#include <regex>

namespace {

// This kind matches neither branch that writes a versionCode file, so the round runs without one.
const char* const kStoreMissing = "missing";

// Five stored codes are crossed with four unpack records, which gives twenty starts. The code is
// decisive: an extraction hides any record, and the record counts only where no extraction is due.
TEST_F(UpdateRoadTest, TheStartExtractsRepeatsAnUnfinishedUnpackOrAsksForTheList)
{
    // The installed application's code is 0 here (no Android side).
    const struct {
        const char* name;
        const char* kind;
        int code;
        // True where the stored code is missing or below the application's 0, as with -1. A file
        // that exists but cannot be read does not lead to an extraction.
        bool extract;
    } versionCodes[] = {
        {"versionCode missing", kStoreMissing, 0, true},
        {"versionCode older", "int", -1, true},
        {"versionCode equal", "int", 0, false},
        {"versionCode newer", "int", 1, false},
        {"versionCode unreadable", "unreadable", 0, false},
    };
    const struct {
        const char* name;
        bool record;
        // 0 marks an unpack that was begun and not finished, 1 a finished one. It means nothing
        // while record is false.
        int done;
        bool archive;
    } records[] = {
        {"UnZipInfo absent", false, 0, false},
        {"done 0 with its archive", true, 0, true},
        {"done 0 without its archive", true, 0, false},
        {"done 1", true, 1, false},
    };
    for (const auto& version : versionCodes) {
        for (const auto& record : records) {
            SCOPED_TRACE(std::string(version.name) + ", " + record.name);
            TempResourceRoots fresh;
            client->requests.clear();
            if (std::string(version.kind) == "int") {
                TQOutputStream* stream = TQOutputStream::stream();
                stream->writeInt(version.code);
                ASSERT_TRUE(stream->saveToFile((fresh.storeDir() + "versionCode").c_str()));
            } else if (std::string(version.kind) == "unreadable") {
                // Past the readers' size cap: it exists and does not open.
                const std::string path = fresh.writeStore("versionCode", "");
                std::filesystem::resize_file(path, TQFile::kMaxFileSize + 1);
            }
            // The processor writes the record itself, so the round reads back the form that the
            // road really leaves behind.
            if (record.record)
                processor()->saveUnZipInfo(TQString("r11.zip"), static_cast<unsigned char>(record.done));
            if (record.archive)
                fresh.writeDownload("r11.zip", "archive");
            scene->shown.clear();

            processor()->prepareUpdate();

            RecordingExtractor* zip = RecordingExtractor::last();
            if (version.extract) {
                ASSERT_NE(zip, nullptr);
                // The same two calls are expected for all four records, even for an unfinished
                // unpack whose archive lies ready.
                EXPECT_EQ(zip->calls, (std::vector<std::string>{"obb", "apk"}));
                EXPECT_EQ(scene->shown, (std::vector<std::string>{"no waiting", "unzip 0"}));
                EXPECT_TRUE(client->requests.empty());
            } else if (record.record && record.done == 0 && record.archive) {
                ASSERT_NE(zip, nullptr);
                // The recorder notes the archive's full path and then the target folder, which is
                // the download directory itself.
                EXPECT_EQ(zip->calls, (std::vector<std::string>{"file " + fresh.downloadDir() + "r11.zip " +
                                                                fresh.downloadDir()}));
                EXPECT_EQ(scene->shown, (std::vector<std::string>{"no waiting"}));
                EXPECT_TRUE(client->requests.empty());
            } else {
                // Earlier rounds did create extractors, so this also shows that none of them is
                // still reported after the purge.
                EXPECT_EQ(zip, nullptr);
                ASSERT_EQ(client->requests.size(), 1u);
                EXPECT_NE(client->requests[0].url.find("/qel_android.xml?timestamp="), std::string::npos);
                EXPECT_EQ(scene->shown, (std::vector<std::string>{"waiting"}));
            }
            if (!version.extract && record.record && record.done == 0 && !record.archive) {
                // The archive of the unfinished unpack is gone: the record goes and the list offers it anew.
                EXPECT_EQ(unZipInfo(), "absent");
                EXPECT_TRUE(EngineLog::contains("the archive of the unfinished unpack is gone"));
            }
            // The count reads 1 in the twentieth round as well as in the first, so it does not
            // pile up over the starts.
            EXPECT_EQ(Global::getAnalyticsAction("loading_begin"), 1);
            UpdateProcessor::purgeSingleton();
        }
    }
}

TEST_F(UpdateRoadTest, TheListsAddressEndsInTheChannelAndATimestamp)
{
    const struct {
        const char* name;
        const char* setting;
        // The file name is appended to the setting as it stands, even behind a query: ".../up?x=1"
        // becomes ".../up?x=1/qel_android.xml", and the timestamp then follows a second question
        // mark.
        const char* prefix;
    } cases[] = {
        {"a query inside the setting", "http://127.0.0.1:8080/up?x=1", "http://127.0.0.1:8080/up?x=1/qel_android.xml"},
        // A missing setting reads "1", an address that cannot be reached.
        {"no setting", nullptr, "1/qel_android.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempResourceRoots fresh;
        if (c.setting)
            writeInstalledDataFile(fresh, "network_config", std::string("\"UpdateUrl\" = \"") + c.setting + "\";\n");
        // The parser is dropped after the file is written, so that the address is looked up in
        // this round's folders and not answered from the round before.
        LanguageTextParser::purgeSingleton();
        client->requests.clear();
        processor()->connectUpdate();
        ASSERT_EQ(client->requests.size(), 1u);
        const RecordingHttpClient::Request& request = client->requests[0];
        // The inner replacement puts a backslash before each dot and question mark of the prefix,
        // so "1/qel_android.xml" becomes "1/qel_android\.xml" and matches literally. regex_match
        // covers the whole address, so nothing may follow the thirteen digits.
        EXPECT_TRUE(std::regex_match(request.url, std::regex(std::regex_replace(c.prefix, std::regex("[.?]"), "\\$&") +
                                                             "\\?timestamp=[0-9]{13}")))
            << request.url;
        EXPECT_EQ(request.destination, fresh.downloadDir() + "qel_android.xml");
        // Joined together, the four texts are empty only if each of them is, so the list is
        // requested without cookies or certificates.
        EXPECT_EQ(request.cookieFile + request.caFile + request.certFile + request.keyPassword, "");
        EXPECT_EQ(CHttpClient::getSingleton()->m_delegate, processor());
        UpdateProcessor::purgeSingleton();
    }
}

// What the walk of a list did, step by step: "get URL" for each archive fetched (and unpacked at once), then
// "box TEXT" for a prompt it stopped at, or "start" for the game's start.
std::vector<std::string> walk(const std::function<void()>& completeLast,
                              const std::function<std::vector<std::string>()>& boxes,
                              const std::function<bool()>& started, RecordingHttpClient* client)
{
    std::vector<std::string> steps;
    // The number of requests already walked. A round that finds no more than these has stalled,
    // and the walk ends without a "start" or "box" step, which then shows up in the comparison.
    std::size_t seen = 0;
    // The bound keeps a list that is fetched over and over from hanging the test. The longest case
    // needs five rounds: four archives and the start.
    for (int step = 0; step < 10; ++step) {
        if (started()) {
            steps.push_back("start");
            break;
        }
        const std::vector<std::string> shown = boxes();
        if (!shown.empty()) {
            steps.push_back("box " + shown.back());
            break;
        }
        if (client->requests.size() == seen)
            break;
        // The count is taken before completeLast() runs, because completing one archive can
        // already request the next, and that request has to count as new in the following round.
        seen = client->requests.size();
        steps.push_back("get " + client->requests.back().url);
        completeLast();
    }
    return steps;
}

TEST_F(UpdateRoadTest, TheListIsWalkedFromItsLowestKey)
{
    const struct {
        const char* name;
        // The first line of "common/version.txt"; null: no such file.
        const char* installed;
        // An entry is given as key, archive address, application code, application page, size,
        // digest and, last, raw XML that replaces the dictionary. Parts left off stay empty.
        std::vector<ListEntry> entries;
        // A key is fetched if it is greater than the installed version, not equal to it. With -1
        // installed, "abc" counts 0 and comes first, then 9, 10 and 11; with 10 installed, neither
        // 9 nor 10 is fetched.
        std::vector<std::string> steps;
    } cases[] = {
        {"keys in decimal order, abc counting 0",
         "-1",
         {{"10", "http://h/r10.zip"}, {"9", "http://h/r9.zip"}, {"11", "http://h/r11.zip"}, {"abc", "http://h/rabc.zip"}},
         {"get http://h/rabc.zip", "get http://h/r9.zip", "get http://h/r10.zip", "get http://h/r11.zip", "start"}},
        {"nothing above the installed version", "10", {{"9", "http://h/r9.zip"}, {"10", "http://h/r10.zip"}}, {"start"}},
        {"a newer application, even below the installed resources",
         "10",
         {{"9", "http://h/r9.zip", "5", "http://h/app"}, {"11", "http://h/r11.zip"}},
         {"box *06app update"}},
        {"an application code of 0 needs nothing", "1", {{"2", "http://h/r2.zip", "0"}}, {"get http://h/r2.zip", "start"}},
        {"a size asks first", "1", {{"2", "http://h/r2.zip", "", "", "3M"}}, {"box *06fetch 3M?"}},
        {"an empty address drops the entry", "1", {{"2", ""}, {"3", "http://h/r3.zip"}}, {"get http://h/r3.zip", "start"}},
        {"no version file counts 1", nullptr, {{"1", "http://h/r1.zip"}, {"2", "http://h/r2.zip"}}, {"get http://h/r2.zip", "start"}},
        {"a value that is not a dictionary reads empty",
         "1",
         {{"5", "", "", "", "", "", "<string>http://h/r5.zip</string>"}, {"6", "http://h/r6.zip"}},
         {"get http://h/r6.zip", "start"}},
        {"an empty list starts the game", "1", {}, {"start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempResourceRoots fresh;
        widgetart::writePictures(fresh, widgetart::messageBoxPictures());
        fresh.writeResource("common/config/load_cfg.ini", "");
        writeInstalledDataFile(fresh, "i18n", "\"str1221\" = \"app update\";\n\"str5156\" = \"fetch %s?\";\n");
        LanguageTextParser::purgeSingleton();
        if (c.installed)
            fresh.writeResource("common/version.txt", std::string(c.installed) + "\n");
        client->requests.clear();
        EngineLog::clearRecent();
        // The recording client downloads nothing, so the test puts the list where the download
        // would have left it and then reports the download as complete.
        fresh.writeDownload("qel_android.xml", plist(c.entries));
        processor()->onHttpGetCompleted(kListUrl);
        const std::vector<std::string> steps = walk(
            [&] {
                // The address is copied, since the reports below can add requests and so move the
                // one it was read from.
                const std::string url = client->requests.back().url;
                const std::string name = url.substr(url.rfind('/') + 1);
                fresh.writeDownload(name, "archive");
                processor()->onHttpGetCompleted(url.c_str());
                // The unpack is reported as finished at once. This report, not the download's,
                // sends the road on to the next entry.
                processor()->onZipUncompressCompleted(RecordingExtractor::last(), (fresh.downloadDir() + name).c_str());
            },
            &boxTexts, [this] { return started(); }, client);
        EXPECT_EQ(steps, c.steps);
        // A prompt left open would be found by the next case's walk, which would stop at it before
        // its first archive.
        TQMessageBox::removeAllMessageBox();
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, ThePromptsButtonsGoOnWithTheRoad)
{
    writeTexts("\"str1221\" = \"app update\";\n\"str5156\" = \"fetch %s?\";\n");
    roots.writeResource("common/version.txt", "1\n");

    // The size prompt: the entry has left the list before the button is pressed.
    receiveList(plist({{"2", "http://h/r2.zip", "", "", "3M"}}));
    // A size in the entry holds the download back until the player agrees, so nothing has been
    // requested yet.
    EXPECT_TRUE(client->requests.empty());
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    EXPECT_FALSE(TQMessageBox::m_allMessgeBox[0]->getClickCloseOnOut());
    EXPECT_FALSE(closeButtonShown()) << "the size prompt has no way around its button";
    clickTopBox(ID_YES);
    ASSERT_EQ(client->urls(), (std::vector<std::string>{"http://h/r2.zip"}));
    // The prompted entry was the only one, so its unpack leaves an empty list and the game starts.
    completeLastArchive();
    EXPECT_TRUE(started()) << "nothing was left of the list";

    // The application prompt without a page: its button, or its close button, starts the game.
    for (bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "close button" : "button");
        // The purge stands at the head of the loop because the first pass must also shed the
        // processor that walked the size prompt's list.
        UpdateProcessor::purgeSingleton();
        EngineLog::clearRecent();
        receiveList(plist({{"9", "http://h/r9.zip", "5"}}));
        ASSERT_EQ(boxTexts().size(), 1u);
        // Unlike the size prompt, this one can be closed, but a tap outside the box still does not
        // dismiss it. Both ways out are therefore buttons, and both lead to the start.
        EXPECT_TRUE(closeButtonShown());
        EXPECT_FALSE(TQMessageBox::m_allMessgeBox[0]->getClickCloseOnOut());
        clickTopBox(ID_YES, closeButton);
        EXPECT_TRUE(started());
    }
}

TEST_F(UpdateRoadTest, TheApplicationPageEndsTheRoad)
{
    receiveList(plist({{"9", "http://h/r9.zip", "5", "http://h/app"}}));
    clickTopBox(ID_YES);
    // With a page in the entry the same button does not start the game: the player is sent to the
    // new application and the old one waits.
    EXPECT_FALSE(started());
    // The list is gone: a later check has nothing to walk and starts the game.
    processor()->checkUpdate();
    EXPECT_TRUE(started());
}

TEST_F(UpdateRoadTest, TheSizePromptTrustsNoConversionButOneText)
{
    const struct {
        const char* name;
        // The first %s takes the size and "%%" becomes one percent sign; a second %s, %n or %d is
        // left as text. In the last pattern 97 letters and a two-byte character make 99 bytes, one
        // over the limit, so the whole character goes and the %s behind it is lost too.
        std::string pattern;
        std::string size;
        // This is searched for within the box's text and not compared with it, because the box may
        // put a colour code such as "*06" in front.
        std::string shown;
    } cases[] = {
        {"one text", "fetch %s?", "3M", "fetch 3M?"},
        {"a percent sign", "100%% of %s", "3M", "100% of 3M"},
        {"hostile conversions stay as written", "%n%d %s %s", "3M", "%n%d 3M %s"},
        {"cut at 98 bytes on a character boundary", std::string(97, 'a') + "\xC3\xA9" + "%s", "3M",
         std::string(97, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempResourceRoots fresh;
        widgetart::writePictures(fresh, widgetart::messageBoxPictures());
        writeInstalledDataFile(fresh, "i18n", "\"str5156\" = \"" + c.pattern + "\";\n");
        LanguageTextParser::purgeSingleton();
        fresh.writeDownload("qel_android.xml", plist({{"5", "http://h/r5.zip", "", "", c.size}}));
        processor()->onHttpGetCompleted(kListUrl);
        const std::vector<std::string> texts = boxTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.shown), std::string::npos) << texts[0];
        EXPECT_LE(texts[0].size(), 98u + 3u) << "the box adds at most its colour code";
        // 0xC3 is the first byte of the two-byte character; finding it would mean that the cut had
        // split the character.
        EXPECT_EQ(texts[0].find("\xC3"), std::string::npos);
        TQMessageBox::removeAllMessageBox();
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, ProgressIsWrittenInKilobytesThenMegabytesWithAPoint)
{
    const struct {
        // Kilobytes are cut, not rounded: 1049599 / 1024 gives 1024K. One byte more is 1025 full
        // kilobytes and switches to megabytes, 1049600 / 1048576 being 1.00M. A speed of 1536
        // likewise reads 1K/s.
        int total, now, speed;
        // No texts are installed, so the keys str5160 and str5158 appear in place of their labels.
        // "str51601024K/1024K str51580K/s" is thus str5160, the amounts 1024K/1024K, then str5158
        // and the speed 0K/s.
        const char* text;
        // The part of the total that has arrived, here 524288 / 3145728, a sixth. A total of 0
        // gives 0 and no division.
        float fraction;
    } cases[] = {
        {1049599, 1049599, 0, "str51601024K/1024K str51580K/s", 1.0f},
        {1049600, 1049600, 1536, "str51601.00M/1.00M str51581K/s", 1.0f},
        {0, 4096, 0, "str51604K/0K str51580K/s", 0.0f},
        {3145728, 524288, 1536, "str5160512K/3.00M str51581K/s", 0.1666667f},
    };
    DecimalCommaLocale comma;
    // The name is empty where the machine has no locale with a decimal comma; the cases then run
    // under the current one. Where there is one, a number printed through the C locale would read
    // 1,00M.
    if (!comma.name().empty())
        std::setlocale(LC_NUMERIC, comma.name().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UpdateProcessor::progressText(c.total, c.now, c.speed), c.text);
        EXPECT_FLOAT_EQ(UpdateProcessor::progressFraction(c.total, c.now), c.fraction);
    }

    // Through the client's reports: the list's download shows nothing, an archive's its amounts and speed.
    processor()->onHttpGetting(kListUrl, 100, 50);
    EXPECT_TRUE(scene->shown.empty());
    processor()->onHttpGetting("http://h/r2.zip", 3145728, 524288);
    // The speed reads 0 because none has been reported yet. onHttpSpeed() shows nothing itself:
    // the processor keeps the value and the next progress report writes it.
    EXPECT_EQ(scene->shown, (std::vector<std::string>{"download str5160512K/3.00M str51580K/s"}));
    processor()->onHttpSpeed("http://h/r2.zip", 1536);
    processor()->onHttpGetting("http://h/r2.zip", 3145728, 524288);
    EXPECT_EQ(scene->shown.back(), "download str5160512K/3.00M str51581K/s");
    EXPECT_FLOAT_EQ(scene->lastFraction, 0.1666667f);
}

TEST_F(UpdateRoadTest, TheRecordMovesWithEachArchiveAndEachArchiveGoesAfterItsUnpack)
{
    roots.writeResource("common/version.txt", "1\n");
    receiveList(plist({{"2", "http://h/A.zip"}, {"3", "http://h/B.zip"}}));
    // Receiving the list and requesting an archive leave no record. It is first written when the
    // archive has arrived.
    EXPECT_EQ(unZipInfo(), "absent");
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->requests[0].destination, roots.downloadDir() + "A.zip");

    roots.writeDownload("A.zip", "archive");
    processor()->onHttpGetCompleted("http://h/A.zip");
    // The 0 is set before the unpack ends, so that a start after an interruption finds the archive
    // by its name and unpacks it again.
    EXPECT_EQ(unZipInfo(), "A.zip 0");
    RecordingExtractor* zip = RecordingExtractor::last();
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(zip->calls.back(), "file " + roots.downloadDir() + "A.zip " + roots.downloadDir());
    scene->shown.clear();
    processor()->onZipUncompressBegin(zip, (roots.downloadDir() + "A.zip").c_str());
    processor()->onZipUncompressing(zip, (roots.downloadDir() + "A.zip").c_str(), 40);
    EXPECT_EQ(scene->shown, (std::vector<std::string>{"unzip 0", "unzip 40"}));
    processor()->onZipUncompressCompleted(zip, (roots.downloadDir() + "A.zip").c_str());
    // From here a restart has nothing to repeat, which is why the archive may go and the next one
    // is requested within the same report.
    EXPECT_EQ(unZipInfo(), "A.zip 1");
    EXPECT_FALSE(downloaded("A.zip"));

    ASSERT_EQ(client->urls().back(), "http://h/B.zip");
    roots.writeDownload("B.zip", "archive");
    processor()->onHttpGetCompleted("http://h/B.zip");
    EXPECT_EQ(unZipInfo(), "B.zip 0");
    EXPECT_EQ(RecordingExtractor::last(), zip) << "one extractor for every unpack";
    processor()->onZipUncompressCompleted(zip, (roots.downloadDir() + "B.zip").c_str());
    EXPECT_EQ(unZipInfo(), "B.zip 1");
    EXPECT_FALSE(downloaded("B.zip"));
    EXPECT_TRUE(started());
}

TEST_F(UpdateRoadTest, AnArchiveNamedLikeThePackedResourcesIsStillADownloadedArchive)
{
    const struct {
        const char* name;
        // A folder of the download directory made the download directory.
        const char* folder;
    } cases[] = {
        {"common.zip", ""}, {"x.obb", ""}, {"dir.obb.zip", ""}, {"r2.zip", "common.zip.d/"}, {"r2.zip", "app.obb/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + c.name);
        TempResourceRoots fresh;
        fresh.writeResource("common/config/load_cfg.ini", "");
        fresh.writeResource("common/version.txt", "1\n");
        fresh.writeDownload(std::string(c.folder) + "qel_android.xml", plist({{"2", std::string("http://h/") + c.name}}));
        // The files are written through fresh with the folder in front, since fresh still names
        // the old directory. The fixture's own downloadDir() follows the change made here, which
        // is why the expectations use it.
        TQPath::getSingleton()->setDownloadPath((fresh.downloadDir() + c.folder).c_str());
        client->requests.clear();
        EngineLog::clearRecent();
        const std::string url = std::string("http://h/") + c.name;
        processor()->onHttpGetCompleted(kListUrl);
        ASSERT_EQ(client->requests.size(), 1u);
        EXPECT_EQ(client->requests[0].destination, downloadDir() + c.name);
        fresh.writeDownload(std::string(c.folder) + c.name, "archive");
        processor()->onHttpGetCompleted(url.c_str());
        processor()->onZipUncompressCompleted(RecordingExtractor::last(), (downloadDir() + c.name).c_str());
        // The name with a 1 shows that the report was taken for a downloaded archive. The end of a
        // first-run extraction would have removed the record and asked for the list.
        EXPECT_EQ(unZipInfo(), std::string(c.name) + " 1");
        EXPECT_FALSE(downloaded(c.name));
        EXPECT_EQ(client->requests.size(), 1u) << "no second request for the list";
        EXPECT_TRUE(started());
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, TheFirstRunExtractionsEndDropsAnOlderUnfinishedArchiveAndAsksForTheList)
{
    // An unfinished unpack is recorded and its archive is present, but no versionCode is stored,
    // so the start extracts the packed resources and leaves the archive alone for now.
    processor()->saveUnZipInfo(TQString("r5.zip"), 0);
    roots.writeDownload("r5.zip", "old archive");
    processor()->prepareUpdate();
    RecordingExtractor* zip = RecordingExtractor::last();
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip->calls, (std::vector<std::string>{"obb", "apk"}));

    // The extractor reports the packed archive, whatever its name.
    const std::string packed = roots.resourceDir() + "common.zip";
    processor()->onZipUncompressing(zip, packed.c_str(), 60);
    processor()->onZipUncompressCompleted(zip, packed.c_str());
    // Storing the application's code, 0 here, is what keeps the next start from extracting again.
    EXPECT_EQ(storedVersionCode(), 0);
    EXPECT_EQ(unZipInfo(), "absent");
    // The old archive must not be unpacked over the fresh resources at a later start, so it goes
    // together with its record.
    EXPECT_FALSE(downloaded("r5.zip"));
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_NE(client->requests[0].url.find(".xml?timestamp="), std::string::npos);
    EXPECT_FALSE(started());
}

TEST_F(UpdateRoadTest, TheUnpackErrorBoxExitsOrUnpacksAgainAndASecondFailureFetchesAnew)
{
    roots.writeResource("common/version.txt", "1\n");
    receiveList(plist({{"2", "http://h/r2.zip"}}));
    roots.writeDownload("r2.zip", "damaged");
    processor()->onHttpGetCompleted("http://h/r2.zip");
    RecordingExtractor* zip = RecordingExtractor::last();
    ASSERT_NE(zip, nullptr);
    const std::string archive = roots.downloadDir() + "r2.zip";

    // The first pass goes on to a second failure and ends with the archive fetched again. The
    // second pass shows that the close button does the same as "no", and that the failure count
    // had gone back to zero, since its first error shows a box again.
    for (bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "close" : "no");
        processor()->onZipUncompressError(zip, archive.c_str());
        EXPECT_TRUE(EngineLog::contains("unpacking " + archive + " failed"));
        ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
        TQMessageBox* box = TQMessageBox::m_allMessgeBox[0];
        EXPECT_FALSE(box->getClickCloseOnOut());
        EXPECT_NE(box->getChildByTag(ID_NO), nullptr);
        // Taken before the click, so that the check below proves one new unpack and not merely
        // some unpack.
        const std::size_t unpacks = zip->calls.size();
        clickTopBox(ID_NO, closeButton);
        ASSERT_EQ(zip->calls.size(), unpacks + 1);
        EXPECT_EQ(zip->calls.back(), "file " + archive + " " + roots.downloadDir());
        EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
        if (!closeButton) {
            // The retry fails too. Another try on the same file could not help, so the archive and
            // its record are dropped and the list is asked for.
            processor()->onZipUncompressError(zip, archive.c_str());
            EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty()) << "the second failure in a row shows no box";
            EXPECT_FALSE(downloaded("r2.zip"));
            EXPECT_EQ(unZipInfo(), "absent");
            EXPECT_TRUE(EngineLog::contains("the archive failed twice"));
            // The first request was the archive's, the second is the list's.
            EXPECT_EQ(client->requests.size(), 2u);
            EXPECT_NE(client->requests.back().url.find(".xml?timestamp="), std::string::npos);
            // Fetched and recorded again.
            receiveList(plist({{"2", "http://h/r2.zip"}}));
            roots.writeDownload("r2.zip", "damaged");
            processor()->onHttpGetCompleted("http://h/r2.zip");
            EXPECT_EQ(unZipInfo(), "r2.zip 0");
        }
    }

    // A success in between starts the count afresh; then yes ends the application.
    processor()->onZipUncompressCompleted(zip, archive.c_str());
    // Without the success just reported, this would be the second failure in a row and would show
    // no box.
    processor()->onZipUncompressError(zip, archive.c_str());
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    clickTopBox(ID_YES);
    EXPECT_TRUE(EngineLog::contains("exitGame"));
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr) << "the shut-down let the processor go";
}

TEST_F(UpdateRoadTest, WithoutAnUnfinishedUnpackTheErrorBoxsNoEndsNothing)
{
    // Neither a record nor an extractor exists at this point, yet the error must still be shown
    // and the buttons must cope with having nothing to repeat.
    processor()->onZipUncompressError(nullptr, "x.zip");
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    EXPECT_NE(dynamic_cast<TQEngine::TQButton*>(TQMessageBox::m_allMessgeBox[0]->getChildByTag(ID_YES)), nullptr);
    clickTopBox(ID_NO);
    EXPECT_TRUE(client->requests.empty());
    EXPECT_EQ(RecordingExtractor::last(), nullptr);
    EXPECT_FALSE(started());
}

TEST_F(UpdateRoadTest, TheListsDigestVouchesForTheArchive)
{
    // SHA-256 of "abc".
    const std::string digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::string upper = digest;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        const char* name;
        // An absent digest lets the archive through unchecked, while one that is present must be
        // 64 lower-case hex digits. The malformed ones are refused and not treated as absent: the
        // upper-case one fails although it names the right bytes.
        std::string sha256;
        bool unpacked;
        const char* logged;
    } cases[] = {
        {"matching", digest, true, nullptr},
        {"absent", "", true, nullptr},
        {"mismatching", std::string(64, '0'), false, "does not match its digest"},
        {"malformed: uppercase", upper, false, "is malformed"},
        {"malformed: short", digest.substr(1), false, "is malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempResourceRoots fresh;
        fresh.writeResource("common/config/load_cfg.ini", "");
        fresh.writeResource("common/version.txt", "1\n");
        // contains() searches the recent lines, so a refusal logged by the case before must not
        // answer for this one.
        EngineLog::clearRecent();
        fresh.writeDownload("qel_android.xml", plist({{"2", "http://h/r2.zip", "", "", "", c.sha256}}));
        processor()->onHttpGetCompleted(kListUrl);
        fresh.writeDownload("r2.zip", "abc");
        processor()->onHttpGetCompleted("http://h/r2.zip");
        if (c.unpacked) {
            EXPECT_EQ(unZipInfo(), "r2.zip 0");
            ASSERT_NE(RecordingExtractor::last(), nullptr);
            // The unpack has begun but nobody has reported its end, so the road still waits.
            EXPECT_FALSE(started());
        } else {
            EXPECT_EQ(unZipInfo(), "absent");
            EXPECT_EQ(RecordingExtractor::last(), nullptr);
            // A refused archive is deleted before any record is made, so no later start can take
            // it for an unfinished unpack. It was the list's one entry, and the game starts.
            EXPECT_FALSE(TQFile::isFileExists((fresh.downloadDir() + "r2.zip").c_str()));
            EXPECT_TRUE(EngineLog::contains(c.logged));
            EXPECT_TRUE(started());
        }
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, OnlyAListOverPlainHttpIsLoggedAsUnvouched)
{
    const struct {
        const char* url;
        // The scheme is compared without regard to case, so "HTTP" warns like "http".
        bool warned;
    } cases[] = {
        {"http://127.0.0.1/up/qel_android.xml?timestamp=1", true},
        {"HTTP://127.0.0.1/up/qel_android.xml?timestamp=1", true},
        {"https://127.0.0.1/up/qel_android.xml?timestamp=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EngineLog::clearRecent();
        receiveList(plist({}), c.url);
        int warnings = 0;
        // The lines are counted and not just searched, so a warning logged twice for one list
        // would fail too.
        for (const std::string& line : EngineLog::recentLines())
            warnings += line.find("nothing vouches for it") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, EveryRoadThatGivesUpSaysWhatFailedAndStartsTheGame)
{
    const struct {
        const char* name;
        // Each fault gets a processor that already holds a finished record. The unreadable list
        // ignores the argument and captures the fixture, because receiveList() belongs to it.
        std::function<void(UpdateProcessor*)> fault;
        // Null where the road ends without a failure: an .apk is not unpacked, and its completed
        // download leads straight to the start.
        const char* logged;
    } cases[] = {
        {"the list's download", [](UpdateProcessor* p) { p->onHttpGetError(kListUrl); },
         "the version list could not be downloaded"},
        {"an unreadable list",
         [this](UpdateProcessor*) { receiveList("<plist><dict><key>"); }, "the version list is empty or unreadable"},
        {"an archive's download", [](UpdateProcessor* p) { p->onHttpGetError("http://h/r2.zip"); },
         "the archive http://h/r2.zip could not be downloaded"},
        {"an application package is only downloaded", [](UpdateProcessor* p) { p->onHttpGetCompleted("http://h/a.apk"); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EngineLog::clearRecent();
        processor()->saveUnZipInfo(TQString("old.zip"), 1);
        c.fault(processor());
        if (c.logged) {
            EXPECT_TRUE(EngineLog::contains(c.logged));
        }
        EXPECT_TRUE(started());
        EXPECT_EQ(unZipInfo(), "old.zip 1") << "nothing recorded before is lost";
        UpdateProcessor::purgeSingleton();
    }
}

TEST_F(UpdateRoadTest, AnArchiveAddressMustNameAPlainFile)
{
    // The text after the last slash becomes the local file name. Here it is empty, "." or "..",
    // which would name the download directory or its parent instead of a file, so the request is
    // not even made.
    for (const char* url : {"http://h/", "http://h/.", "http://h/.."}) {
        SCOPED_TRACE(url);
        EngineLog::clearRecent();
        processor()->mobileUpdateRes(TQString(url));
        EXPECT_TRUE(client->requests.empty());
        EXPECT_TRUE(EngineLog::contains("names no plain file"));
        EXPECT_TRUE(started());
        UpdateProcessor::purgeSingleton();
    }
    processor()->mobileUpdateRes(TQString("http://h/r2.zip"));
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->requests[0].destination, roots.downloadDir() + "r2.zip");
}

TEST_F(UpdateRoadTest, ContinuingFetchesTheArchiveAgainOrTheList)
{
    receiveList(plist({{"2", "http://h/r2.zip", "", "", "3M"}}));
    // The prompt is removed without a click. The processor still holds the archive's address, and
    // the button built below stands in for the prompt's own.
    TQMessageBox::removeAllMessageBox();
    TQEngine::TQButton* button = TQEngine::TQButton::button();
    ASSERT_NE(button, nullptr);
    button->setTag(ID_YES);
    processor()->onContinueUpdate(button);
    EXPECT_EQ(client->urls(), (std::vector<std::string>{"http://h/r2.zip"}));
    // A new processor knows no address, so the same button now leads to the list. The client's
    // requests are kept, which makes this the second one.
    UpdateProcessor::purgeSingleton();
    processor()->onContinueUpdate(button);
    ASSERT_EQ(client->requests.size(), 2u);
    EXPECT_NE(client->requests[1].url.find(".xml?timestamp="), std::string::npos);
}

TEST_F(UpdateRoadTest, AProcessorLetGoMidRoadIsToldNothing)
{
    roots.writeResource("common/version.txt", "1\n");
    receiveList(plist({{"2", "http://h/r2.zip", "", "", "3M"}}));
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    // Called directly, this passes by the open prompt, so that a prompt, a client and an extractor
    // all refer to the processor when it is let go.
    processor()->mobileUpdateRes(TQString("http://h/r2.zip"));
    roots.writeDownload("r2.zip", "archive");
    processor()->onHttpGetCompleted("http://h/r2.zip");
    RecordingExtractor* zip = RecordingExtractor::last();
    ASSERT_NE(zip, nullptr);
    // The test's own reference keeps the extractor alive past the purge; without it getDelegate()
    // below could read a freed object.
    zip->retain();
    ASSERT_EQ(CHttpClient::getSingleton()->m_delegate, processor());

    UpdateProcessor::purgeSingleton();
    EXPECT_EQ(CHttpClient::getSingleton()->m_delegate, nullptr);
    EXPECT_EQ(zip->getDelegate(), nullptr);
    zip->release();
    // The prompt's button calls no one.
    clickTopBox(ID_YES);
    // The singleton is checked by its field, since getSingleton() would create a new processor and
    // hide the answer.
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
}

TEST_F(UpdateRoadTest, TheRoadsCheckpointsAreReachedWhereAFaultTestStopsIt)
{
    // Static, because the handler captures nothing and can reach no local variable. It outlives
    // the test, hence the clear before use.
    static std::vector<std::string> reached;
    reached.clear();
    UpdateCheckpoint::setHandler([](const char* name) { reached.push_back(name); });
    processor()->prepareUpdate();
    RecordingExtractor* zip = RecordingExtractor::last();
    processor()->onZipUncompressing(zip, "common.zip", 49);
    // 49 falls short of the half and 50 reaches it. The name is the packed archive's, and the
    // running extraction makes this the extraction's checkpoint.
    processor()->onZipUncompressing(zip, "common.zip", 50);
    // The list's download passes no checkpoint, whereas the archive's next report does.
    processor()->onHttpGetting(kListUrl, 10, 5);
    processor()->onHttpGetting("http://h/r2.zip", 10, 5);
    processor()->unZip("r2.zip");
    // The report jumps past 50 without touching it and must still count. After unZip() the same
    // callback belongs to the unpack's checkpoint.
    processor()->onZipUncompressing(zip, "r2.zip", 75);
    // The handler is global, so it is taken back before the comparison, which could otherwise
    // leave it set for later tests.
    UpdateCheckpoint::setHandler(nullptr);
    EXPECT_EQ(reached, (std::vector<std::string>{UpdateCheckpoint::kExtractionHalf, UpdateCheckpoint::kArchivePiece,
                                                 UpdateCheckpoint::kUnpackHalf}));
}
} // namespace

namespace {
// A real download from the loopback server and a real unpack, both running when the processor is let go.
TEST_F(UpdateRoadTest, AProcessorLetGoWhileARealDownloadAndUnpackRunHearsNothing)
{
    // The recording client goes and the extractor factory is reset before the first processor is
    // made, so this test runs with the real client and the real extractor.
    CHttpClient::purgeSingleton();
    UpdateProcessor::setExtractorFactory(nullptr);
    TempDir content;
    // Eight files of 1 MiB, each from its own seed, give the unpack enough work to be still under
    // way when the processor goes.
    for (int i = 0; i < 8; ++i)
        content.write("common/file" + std::to_string(i) + ".txt", deflatableText(1 << 20, static_cast<uint32_t>(i)));
    KillTestRunner::Options zip;
    // The archive is made from inside the content folder with ".", so its entries are relative,
    // such as common/file7.txt, and unpack directly below the download directory.
    zip.arguments = {"-q", "-r", roots.downloadDir() + "big.zip", "."};
    zip.workingDirectory = content.path();
    ASSERT_TRUE(KillTestRunner::run("zip", zip).exitedWith(0));
    UpdateServer::Options serving;
    serving.root = content.path();
    UpdateServer server(QEL_SOURCE_DIR, serving);
    ASSERT_NE(server.port(), 0);

    // The server sends 40 pieces of 4096 bytes, 163840 in all, with a gap between them, which
    // stretches the download over the purge.
    const std::string dripUrl = server.url("/_/drip?chunks=40&size=4096&gap=25");
    // The local name is everything after the last slash, query included:
    // "drip?chunks=40&size=4096&gap=25".
    const std::string dripFile = roots.downloadDir() + dripUrl.substr(dripUrl.rfind('/') + 1);
    processor()->mobileUpdateRes(TQString(dripUrl.c_str()));
    processor()->unZip("big.zip");
    const auto shownKind = [&](const char* kind) {
        for (const std::string& line : scene->shown)
            if (line.rfind(kind, 0) == 0)
                return true;
        return false;
    };
    // Each poll steps the director, and the wait ends only when both a download and an unpack line
    // have been shown. Purging earlier could miss one of the two.
    ASSERT_TRUE(waitUntil([&] {
        director.step();
        return shownKind("download ") && shownKind("unzip ");
    })) << "the download and the unpack under way";

    UpdateProcessor::purgeSingleton();
    // Counted after the purge, so any line added from here on comes from a report that should have
    // reached no one.
    const std::size_t shown = scene->shown.size();
    // Both run to their ends, each told to no one.
    ASSERT_TRUE(waitUntil([&] {
        director.step();
        return TQFile::isFileExists(dripFile.c_str()) &&
               TQFile::isFileExists((roots.downloadDir() + "common/file7.txt").c_str());
    })) << "the download's and the unpack's ends";
    // Thirty more steps give reports still queued at the two ends the chance to arrive before the
    // count is compared.
    director.step(30);
    EXPECT_EQ(CHttpClient::getSingleton()->m_delegate, nullptr);
    EXPECT_EQ(scene->shown.size(), shown);
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
}
} // namespace
