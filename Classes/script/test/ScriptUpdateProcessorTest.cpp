// The update processor as the scripts reach it: the one processor, the installed resource version, the version
// list's request, and a processor the scripts kept after its purge.
#include "CHttpClient.h"
#include "ScriptFixture.h"
#include "TempResourceRoots.h"
#include "UpdateProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The process's download client for the test: it records the addresses it is asked for and fetches nothing.
class AddressRecordingClient : public CHttpClient {
public:
    void GetFile(const char* url, const char*, const char*, const char*, const char*, const char*) override
    {
        urls.push_back(url);
        delegates.push_back(m_delegate);
    }
    std::vector<std::string> urls;
    std::vector<CHttpClientDelegate*> delegates;
};

class ScriptUpdateProcessorTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        CHttpClient::purgeSingleton();
        CHttpClient::_singleton = client = new AddressRecordingClient();
    }
    void TearDown() override
    {
        UpdateProcessor::purgeSingleton();
        CHttpClient::purgeSingleton();
        ScriptFixture::TearDown();
    }

    TempResourceRoots roots;
    AddressRecordingClient* client = nullptr;
};

} // namespace

TEST_F(ScriptUpdateProcessorTest, TheScriptsReachTheOneProcessorItsVersionAndTheVersionList)
{
    lua.run("u = UpdateProcessor:getSingleton()");
    EXPECT_EQ(lua.object<UpdateProcessor>("u"), UpdateProcessor::_singleton);
    expectTexts({
        {"UpdateProcessor:getSingleton() == u", "true"},
        {"tolua.type(u)", "UpdateProcessor"},
        // Without the version file the installed resources count as version 1.
        {"u:getResVer()", "1"},
    });
    roots.writeResource("common/version.txt", "2047\n");
    EXPECT_EQ(lua.text("u:getResVer()"), "2047");

    lua.run("u:connectUpdate()");
    ASSERT_EQ(client->urls.size(), 1u);
    EXPECT_NE(client->urls[0].find(".xml?timestamp="), std::string::npos) << client->urls[0];
    EXPECT_EQ(client->delegates[0], UpdateProcessor::_singleton) << "the processor hears of the download";
}

TEST_F(ScriptUpdateProcessorTest, APurgedProcessorIsVoidedAndTheNextOneIsNew)
{
    lua.run("u = UpdateProcessor:getSingleton()");
    UpdateProcessor* first = UpdateProcessor::_singleton;
    ASSERT_NE(first, nullptr);
    lua.run("UpdateProcessor:purgeSingleton()");
    EXPECT_EQ(UpdateProcessor::_singleton, nullptr);
    EXPECT_EQ(lua.object<UpdateProcessor>("u"), nullptr);
    expectErrors({
        {"u:getResVer()", selfError("getResVer")},
        {"u:connectUpdate()", selfError("connectUpdate")},
    });
    EXPECT_TRUE(client->urls.empty());
    // A purge with no processor does nothing; the next getSingleton makes one.
    lua.run("UpdateProcessor:purgeSingleton() v = UpdateProcessor:getSingleton()");
    EXPECT_NE(lua.object<UpdateProcessor>("v"), nullptr);
    EXPECT_EQ(lua.object<UpdateProcessor>("v"), UpdateProcessor::_singleton);
    EXPECT_EQ(lua.text("v:getResVer()"), "1");
}

TEST_F(ScriptUpdateProcessorTest, WrongArgumentsAndANilProcessorRaiseTheFunctionsErrors)
{
    lua.run("u = UpdateProcessor:getSingleton() f = Global:getSingleton()");
    expectErrors({
        {"u:getResVer(1)", argumentError("getResVer", 2, "number", "[no object]")},
        {"u:connectUpdate('now')", argumentError("connectUpdate", 2, "string", "[no object]")},
        {"UpdateProcessor.getResVer(nil)", selfError("getResVer")},
        {"UpdateProcessor.connectUpdate(nil)", selfError("connectUpdate")},
        {"UpdateProcessor.getResVer(f)", argumentError("getResVer", 1, "Global", "UpdateProcessor")},
        {"UpdateProcessor.getSingleton(u)", argumentError("getSingleton", 1, "UpdateProcessor", "UpdateProcessor")},
        {"UpdateProcessor:purgeSingleton(1)", argumentError("purgeSingleton", 2, "number", "[no object]")},
    });
    EXPECT_TRUE(client->urls.empty());
    EXPECT_NE(UpdateProcessor::_singleton, nullptr) << "a refused purge leaves the processor";
    // The processor has no script base: no engine-object function reaches it.
    EXPECT_EQ(lua.text("u.retain == nil and u.getSingleton ~= nil"), "true");
}
