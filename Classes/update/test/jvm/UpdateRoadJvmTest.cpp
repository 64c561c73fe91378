// The start-up road against the Java stand-ins: the installed version code and channel it asks for, the page an
// application update opens and the exit of the unpack-error box.
#include "../UpdateRoadFixture.h"

#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "TestJvm.h"

namespace {
const std::string kVersionCode = "com/qel/util/DeviceManager.getVersionCode";
const std::string kOpenUrl = "com/qel/util/DeviceManager.openURL(Ljava/lang/String;)V";
const std::string kChannel = "com/qel/platform/PlatformManager.getChannel";
const std::string kExit = "com/qel/engine/EngineActivity.exit";

// Prepares the Java answers for the base fixture's update road: version code 27 is installed and
// the channel is "shop".
class UpdateRoadJvmTest : public UpdateRoadTest {
protected:
    void SetUp() override
    {
        // The bridge and its answers come before the base set-up, so anything that asks Java from
        // there on already gets them.
        JavaBridge::setJavaVM(TestJvm::vm());
        JavaRecorder::clear();
        JavaRecorder::setInt(kVersionCode, 27);
        JavaRecorder::setString(kChannel, "shop");
        UpdateRoadTest::SetUp();
    }
    void TearDown() override
    {
        // The base is torn down first, so that JNI warnings raised by its clean-up are checked as
        // well.
        UpdateRoadTest::TearDown();
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
    }

    // Gives the arguments of the first matching call only. A method that was not called gives an
    // empty list, which fails a comparison with an expected argument.
    std::vector<std::string> argumentsOf(const std::string& method)
    {
        for (const JavaCall& call : JavaRecorder::calls())
            if (call.method == method)
                return call.arguments;
        return {};
    }
};

TEST_F(UpdateRoadJvmTest, AnOlderStoredCodeExtractsAndAnEqualOrNewerOneAsksForTheChannelsList)
{
    // Against the installed 27, a stored 26 is older and extracts, while 27 and 28 go straight to
    // the channel's list.
    const struct {
        int stored;
        bool extract;
    } cases[] = {{26, true}, {27, false}, {28, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each pass has its own directories, so the code stored by one case cannot be read by the
        // next.
        TempResourceRoots fresh;
        TQOutputStream* stream = TQOutputStream::stream();
        stream->writeInt(c.stored);
        ASSERT_TRUE(stream->saveToFile((fresh.storeDir() + "versionCode").c_str()));
        // The recording client is shared by all passes; clearing it makes the size below count
        // this pass alone.
        client->requests.clear();
        processor()->prepareUpdate();
        if (c.extract) {
            ASSERT_NE(RecordingExtractor::last(), nullptr);
            EXPECT_TRUE(client->requests.empty());
        } else {
            EXPECT_EQ(RecordingExtractor::last(), nullptr);
            ASSERT_EQ(client->requests.size(), 1u);
            // The channel name "shop" becomes the list's file name, both in the address and in the
            // download directory. The timestamp varies, so only the part before it is matched.
            EXPECT_NE(client->requests[0].url.find("1/shop.xml?timestamp="), std::string::npos);
            EXPECT_EQ(client->requests[0].destination, fresh.downloadDir() + "shop.xml");
        }
        // The next pass must begin with a new processor, since the first one leaves an extractor
        // behind and the later ones expect none.
        UpdateProcessor::purgeSingleton();
    }
    // The first-run extraction's end records the installed code.
    TQOutputStream* older = TQOutputStream::stream();
    older->writeInt(26);
    ASSERT_TRUE(older->saveToFile((roots.storeDir() + "versionCode").c_str()));
    processor()->prepareUpdate();
    // The test plays the extractor's part and reports completion by hand, which moves the stored
    // code from 26 to 27.
    processor()->onZipUncompressCompleted(RecordingExtractor::last(), (roots.resourceDir() + "common.zip").c_str());
    EXPECT_EQ(storedVersionCode(), 27);
}

TEST_F(UpdateRoadJvmTest, OnlyANewerApplicationAsksAndItsButtonOpensThePage)
{
    roots.writeResource("common/version.txt", "1\n");
    // Resource version 2 is newer than the local 1 and needs application code 27, which is
    // installed, so its package is requested without a question.
    receiveList(plist({{"2", "http://h/r2.zip", "27"}}));
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty()) << "the installed code is enough";
    EXPECT_EQ(client->urls(), (std::vector<std::string>{"http://h/r2.zip"}));

    UpdateProcessor::purgeSingleton();
    // The same package now needs code 28, above the installed 27, so a box appears in place of a
    // download.
    receiveList(plist({{"2", "http://h/r2.zip", "28", "http://h/app"}}));
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    clickTopBox(ID_YES);
    EXPECT_EQ(argumentsOf(kOpenUrl), (std::vector<std::string>{"http://h/app"}));
    // The single request is still the one from the first list; the second list added none.
    EXPECT_EQ(client->requests.size(), 1u);
    EXPECT_FALSE(started());
}

TEST_F(UpdateRoadJvmTest, TheErrorBoxsYesExitsTheApplication)
{
    processor()->onZipUncompressError(nullptr, "x.zip");
    clickTopBox(ID_YES);
    EXPECT_EQ(JavaRecorder::countOf(kExit), 1);
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
}
} // namespace
