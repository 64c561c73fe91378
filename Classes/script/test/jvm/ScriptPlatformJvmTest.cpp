// The platform bridge's script calls against the Java stand-in of the game's platform class: what each call
// passes to Java, the defaults included.
#include "../ScriptFixture.h"

#include "JavaBridge.h"
#include "JavaRecorder.h"
#include "PlatformManager.h"
#include "TempResourceRoots.h"
#include "TestJvm.h"

#include <vector>

namespace {
// Runs script calls on the platform singleton and compares what the Java recorder saw with the
// expected method, signature and arguments. SetUp connects the bridge to the test's Java machine
// and empties the recorder, and TearDown purges the singleton before it checks for JNI warnings.
const std::string kPlatform = "com/qel/platform/PlatformManager";

class ScriptPlatformJvmTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        JavaBridge::setJavaVM(TestJvm::vm());
        JavaRecorder::clear();
        lua.run("p = PlatformManager:getSingleton() p:setOnceAction(false)");
    }
    void TearDown() override
    {
        // Purging first puts any JNI warning it causes under the check below.
        PlatformManager::purgeSingleton();
        EXPECT_TRUE(TestJvm::jniWarnings().empty());
        ScriptFixture::TearDown();
    }

    TempResourceRoots roots; // the analytics markers' store
};

TEST_F(ScriptPlatformJvmTest, EachScriptCallReachesJavaWithItsArguments)
{
    // The expected method includes its JNI signature, so a call to another overload fails.
    // platformLogin returns void in Java, so the 'ask' the script gets back comes from the native
    // side.
    const struct {
        const char* chunk;
        const char* method;
        std::vector<std::string> arguments;
    } cases[] = {
        {"p:platformAnalytics('app_start')", "platformAnalytics(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
            {"app_start", "", ""}},
        {"p:platformAnalytics('level_10', 'a')",
            "platformAnalytics(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {"level_10", "a", ""}},
        {"p:logoutPlatform()", "logoutPlatform()V", {}},
        {"assert(p:platformLogin('ask') == 'ask')", "platformLogin(Ljava/lang/String;)V", {"ask"}},
        {"p:exitGame()", "exitGame()V", {}},
        {"p:enterGame()", "enterGame()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const size_t before = JavaRecorder::calls().size();
        lua.run(c.chunk);
        const std::vector<JavaCall> calls = JavaRecorder::calls();
        // Exactly one new call is wanted. The check is fatal because back() on an empty list is
        // undefined.
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().method, kPlatform + "." + c.method);
        EXPECT_EQ(calls.back().arguments, c.arguments);
    }
    // The object counts as argument 1, so the missing name is argument 2.
    EXPECT_EQ(lua.error("p:platformAnalytics()"),
              argumentError("platformAnalytics", 2, "[no object]", "string"));
}
} // namespace
