// The platform bridge, the word filter and the HTTP request as the scripts see them (no Java side here: the
// bridge answers its defaults).
#include "CHttpClient.h"
#include "ChatProcessor.h"
#include "DeviceManager.h"
#include "FilterWord.h"
#include "HeadlessDirector.h"
#include "LuaHandlerRegistry.h"
#include "PlatformManager.h"
#include "ScriptFixture.h"
#include "TempDir.h"
#include "UpdateServer.h"

namespace {
// Purges the four singletons after each test, so a username, keyword or handler that one test
// stores does not reach the next.
class ScriptBridgeApiTest : public ScriptFixture {
protected:
    void TearDown() override
    {
        // The purges come before the base teardown because the chat processor may still hold a
        // script handler, which its purge releases.
        PlatformManager::purgeSingleton();
        DeviceManager::purgeSingleton();
        FilterWord::purgeSingleton();
        ChatProcessor::purgeSingleton();
        ScriptFixture::TearDown();
    }
    // Tests compare this count with one taken earlier in the same test, so handlers that were
    // there before do not matter.
    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }

    HeadlessDirector director;
};

TEST_F(ScriptBridgeApiTest, PlatformSettersHandTheirTextBackAndStoreIt)
{
    lua.run("p = PlatformManager:getSingleton()");
    PlatformManager* platform = PlatformManager::getSingleton();
    // The rows build on each other: each getUsername row reads what the setter above it stored,
    // and nil is taken as an empty string.
    expectTexts({
        {"p:setUsername('hero')", "hero"},
        {"p:getUsername()", "hero"},
        {"p:setUsername(nil)", ""},
        {"p:getUsername()", ""},
        {"p:setPassword('secret')", "secret"},
        {"p:getPassword()", "secret"},
        {"p:platformLogin('token')", "token"},
        {"p:getMessage()", ""},
        {"p:getNotice()", ""},
        {"p:isSDK()", "false"},
        {"p:getChannel():getData()", platform->getChannel().getData()},
        {"tolua.type(p:getChannel())", "TQString"},
        {"p:getOnceAction()", "true"},
    });
    // Read from the native object, this shows that the setter stored the text and did not merely
    // hand it back.
    EXPECT_EQ(platform->getPassword(), "secret");
    lua.run("p:setOnceAction(false)");
    EXPECT_FALSE(platform->getOnceAction());
    // Positions count self as 1, so the first written argument is 2. platformPay(1, 2, 'a') fills
    // 2 to 4, and the missing one is reported as 5.
    expectErrors({
        {"p:setUsername({})", argumentError("setUsername", 2, "table", "string")},
        {"p:platformPay(1, 2, 'a')", argumentError("platformPay", 5, "[no object]", "string")},
        {"p:setOnceAction('yes')", argumentError("setOnceAction", 2, "string", "boolean")},
        {"PlatformManager.getUsername(nil)", selfError("getUsername")},
    });
    lua.run("PlatformManager:purgeSingleton()");
    // The global p still names the purged object, so the call must stop at the self check; a fresh
    // getSingleton works again.
    EXPECT_EQ(lua.error("p:getUsername()"), selfError("getUsername"));
    EXPECT_EQ(lua.text("PlatformManager:getSingleton():getUsername()"), "");
}

TEST_F(ScriptBridgeApiTest, DeviceFactsComeAsCollectedCopies)
{
    lua.run("d = DeviceManager:getSingleton()");
    DeviceManager* device = DeviceManager::getSingleton();
    // The expected values come from the native getters at run time, so the rows hold whatever the
    // host answers.
    expectTexts({
        {"tolua.type(d:getOpenUDID())", "TQString"},
        {"d:getOpenUDID():getData()", device->getOpenUDID().getData()},
        {"d:getOsVersion():getData()", device->getOsVersion().getData()},
        {"d:getVersionCode()", std::to_string(device->getVersionCode())},
        {"d:getDeviceType()", std::to_string(device->getDeviceType())},
    });
    // A copy outlives the manager.
    lua.run("udid = d:getOpenUDID() DeviceManager:purgeSingleton()");
    // The native getSingleton makes a new manager here, while d in the scripts stays stale for the
    // error rows below.
    EXPECT_EQ(lua.text("udid:getData()"), DeviceManager::getSingleton()->getOpenUDID().getData());
    expectErrors({
        {"d:getVersionCode()", selfError("getVersionCode")},
        {"DeviceManager:getSingleton():openURL({})", argumentError("openURL", 2, "table", "string")},
        {"DeviceManager.openURL(nil, 'http://a')", selfError("openURL")},
    });
}

TEST_F(ScriptBridgeApiTest, TheFilterAnswersWithTheMessageAndTheRemovalsCharacter)
{
    // The keyword is added natively before the scripts ask; without it 'so bad' would pass the
    // filter.
    FilterWord::getSingleton()->GetKeyWord("bad");
    lua.run("f = FilterWord:getSingleton()");
    // HasFilterWord returns two values, hence the select calls. RomoveSpace trims the ends and
    // keeps inner spaces; its optional number is a character code, so 95 strips '_' and '_a b_'
    // becomes 'a b'.
    expectTexts({
        {"select('#', f:HasFilterWord('so bad'))", "2"},
        {"select(1, f:HasFilterWord('so bad'))", "true"},
        {"select(2, f:HasFilterWord('so bad'))", "so bad"},
        {"select(1, f:HasFilterWord('fine'))", "false"},
        {"f:ToLower('AbC d')", "abc d"},
        {"f:RomoveSpace('  a b  ')", "a b"},
        {"f:RomoveSpace('_a b_', 95)", "a b"},
        {"f:RomoveSpace('a b', 95.9)", "a b"},
    });
    expectErrors({
        {"f:HasFilterWord({})", argumentError("HasFilterWord", 2, "table", "string")},
        {"f:RomoveSpace('a', 'b')", argumentError("RomoveSpace", 3, "string", "number")},
        {"FilterWord.ToLower(nil, 'A')", selfError("ToLower")},
    });
    // The filter is no engine object: after a purge the scripts' object reaches the new instance.
    FilterWord::purgeSingleton();
    // The answer turns to false because the new instance has not been given the keyword 'bad'.
    EXPECT_EQ(lua.text("select(1, f:HasFilterWord('so bad'))"), "false");
}

TEST_F(ScriptBridgeApiTest, ChatTextsAreReferencesAndTheBlackListHandlerStaysUntilReplaced)
{
    // info is fetched before the setter runs, so reading 'lv 5' through it shows a reference; a
    // copy would still hold the earlier text.
    lua.run("c = ChatProcessor:getSingleton() info = c:getUserInfoStr() c:setUserInfoStr('lv 5')");
    EXPECT_EQ(lua.text("info:getData()"), "lv 5");
    ChatProcessor::getSingleton()->setLuaData(TQString("relay"));
    EXPECT_EQ(lua.text("c:luaGetChatData():getData()"), "relay");

    const int before = handlers();
    lua.run("asked = nil c:luaSetSelectedToCheckBlackList(function(code, name) asked = name .. code end)");
    EXPECT_EQ(handlers(), before + 1);
    const struct {
        const char* argument;
        const char* given;
    } refused[] = {{"false", "boolean"}, {"5", "number"}, {"'f'", "string"}, {"", "[no object]"}};
    // None of these may count as a handler: the missing argument is reported as [no object], the
    // others under their Lua type.
    for (const auto& r : refused)
        EXPECT_EQ(lua.error(std::string("c:luaSetSelectedToCheckBlackList(") + r.argument + ")"),
                  argumentError("luaSetSelectedToCheckBlackList", 2, r.given, "LUA_FUNCTION"));
    // nil is refused by a different test than the other types, so the expected kind is "value" and
    // not LUA_FUNCTION.
    EXPECT_EQ(lua.error("c:luaSetSelectedToCheckBlackList(nil)"),
              argumentError("luaSetSelectedToCheckBlackList", 2, "nil", "value"));
    EXPECT_EQ(lua.error("ChatProcessor.luaSetSelectedToCheckBlackList(nil, function() end)"),
              selfError("luaSetSelectedToCheckBlackList"));
    // The refused calls neither added a handler nor dropped the one in place, which the native
    // call below still reaches.
    EXPECT_EQ(handlers(), before + 1);
    // The handler receives the code first and the name second, and joins them as name .. code,
    // giving 'rival7'.
    ChatProcessor::getSingleton()->CheckIsInBlackList("rival", 7);
    EXPECT_EQ(lua.text("asked"), "rival7");

    // A new handler replaces the old one, and the processor's end releases the last.
    lua.run("c:luaSetSelectedToCheckBlackList(function() end)");
    // A replacement that kept the old handler alive would make this before + 2.
    EXPECT_EQ(handlers(), before + 1);
    EXPECT_EQ(lua.error("c:setNameData('a', 'b', 'c', 'd')"), argumentError("setNameData", 2, "string", "number"));
    lua.run("ChatProcessor:purgeSingleton()");
    EXPECT_EQ(handlers(), before);
    EXPECT_EQ(lua.error("c:setCheckResult(true)"), selfError("setCheckResult"));
    // info refers into the purged processor and dies with it, unlike the collected udid copy of
    // the device test.
    EXPECT_EQ(lua.error("info:getData()"), selfError("getData"));
}

TEST_F(ScriptBridgeApiTest, HttpGetAnswersTheReceivedTextAndStandsApartFromEngineObjects)
{
    TempDir served;
    served.write("hello.txt", "hello");
    UpdateServer::Options options;
    options.root = served.path();
    UpdateServer server(QEL_SOURCE_DIR, options);
    // Port 0 means that the server is not listening, so the test stops before it asks for a URL.
    ASSERT_NE(server.port(), 0);
    const std::string answer = lua.text("CHttpClient:get('" + server.url("/hello.txt") + "')");
    // Compares only the last five characters, the length of 'hello', so text in front of the body
    // is allowed.
    EXPECT_EQ(answer.substr(answer.size() - 5), "hello");
    EXPECT_EQ(lua.error("CHttpClient:get({})"), argumentError("get", 2, "table", "string"));

    // Its base is the namespace-qualified EngineObject, a type apart from the plain one.
    auto* client = new CHttpClient();
    give("client", client, "CHttpClient");
    EXPECT_EQ(lua.error("Scheduler:sharedScheduler():isTargetPaused(client)"),
              argumentError("isTargetPaused", 2, "CHttpClient", "EngineObject"));
    // Pairs with the new above, and comes after the last script call that uses client.
    client->release();
}
} // namespace
