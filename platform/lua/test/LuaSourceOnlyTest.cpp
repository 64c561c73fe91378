// Every loader of the Lua state takes source text and refuses a precompiled chunk, naming itself.
#include "LuaEngine.h"
#include "LuaSnippet.h"
#include "TempDir.h"

#include "EngineLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
// A chunk that marks that it ran, as source text and precompiled by string.dump.
const char* const kMarkSource = "ran = (ran or 0) + 1 return 'value'";

// Feeds the same small chunk to Lua's loaders as source text and as a string.dump result. The
// chunk counts its runs in the global "ran", so a test can tell a refused chunk from one that was
// loaded and called. The fixture makes the dump in the Lua state and points package.path at a
// temporary folder, where the tests write the files that loadfile, dofile and require then open.
// One parameterised test covers the refusals, and two plain tests check that source text and
// ordinary failures still behave as in Lua.
class LuaSourceOnlyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EngineLog::setEcho(false);
        // The chunk's text holds single quotes, so it is wrapped in double quotes here.
        lua.run("dumped = string.dump(loadstring(\"" + std::string(kMarkSource) + "\"))");
        // Replaces the whole search path, so require looks for Lua files in this folder alone.
        lua.run("package.path = '" + dir.path() + "/?.lua'");
    }

    // Writes the text to a file in the folder and answers its full path.
    std::string writeFile(const std::string& name, const std::string& text)
    {
        std::string path = dir.path() + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Writes the dump the state made into the file, after the given first line.
    void writeDump(const std::string& name, const std::string& firstLine)
    {
        // Lua writes the file itself because the dump lives in its state. The first line is pasted
        // into a Lua literal, so a line break must arrive as the escape \n, and the close makes
        // the bytes ready for the loader.
        lua.run("local f = assert(io.open('" + dir.path() + "/" + name + "', 'wb')) f:write('" + firstLine +
                "') f:write(dumped) f:close()");
    }

    // Declared first and so destroyed last, after the Lua state that uses files in the folder.
    TempDir dir;
    LuaEngine engine;
    LuaSnippet lua{engine.luaState()};
};

struct RefusalCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits.
    const char* name;
    // Loads the dump; it must raise an error naming the function.
    const char* chunk;
    // The name the error must begin its refusal with, which for dofile and require is their own
    // and not that of loadfile.
    const char* function;
};

class LuaSourceOnlyRefusal : public LuaSourceOnlyTest, public ::testing::WithParamInterface<RefusalCase> {};

// The load cases pass the dump whole, three bytes at a time and one byte at a time, where the
// first piece is nothing but the mark byte. The hashed files hide the mark behind a '#' line that
// Lua passes over, so a check of the file's first byte alone would miss it.
const RefusalCase kRefusals[] = {
    {"Loadstring", "loadstring(dumped)", "loadstring"},
    {"LoadstringWithAName", "loadstring(dumped, 'named')", "loadstring"},
    {"LoadInOnePiece", "local done load(function() if done then return nil end done = true return dumped end)",
     "load"},
    {"LoadInPieces",
     "local at = 1 load(function() local piece = dumped:sub(at, at + 2) at = at + 3 "
     "if piece == '' then return nil end return piece end)",
     "load"},
    {"LoadWhoseFirstPieceIsTheMark",
     "local at = 1 load(function() local piece = dumped:sub(at, at) at = at + 1 "
     "if piece == '' then return nil end return piece end)",
     "load"},
    {"Loadfile", "loadfile(folder .. '/plain.out')", "loadfile"},
    {"LoadfileAfterAHashLine", "loadfile(folder .. '/hashed.out')", "loadfile"},
    {"Dofile", "dofile(folder .. '/plain.out')", "dofile"},
    {"DofileAfterAHashLine", "dofile(folder .. '/hashed.out')", "dofile"},
    {"Require", "require('dumpedmodule')", "require"},
};

TEST_P(LuaSourceOnlyRefusal, APrecompiledChunkIsRefusedWithAnErrorNamingTheFunction)
{
    writeDump("plain.out", "");
    writeDump("hashed.out", "#!/usr/bin/lua\\n");
    writeDump("dumpedmodule.lua", "");
    lua.run("folder = '" + dir.path() + "'");

    std::string error = lua.error(GetParam().chunk);
    EXPECT_NE(error.find(std::string(GetParam().function) + ": precompiled chunks are refused"), std::string::npos)
        << error;
    // The name is still nil because making the dump in SetUp() compiled the chunk without calling
    // it.
    EXPECT_EQ(lua.text("ran"), "nil") << "the chunk ran";
}

INSTANTIATE_TEST_SUITE_P(Loaders, LuaSourceOnlyRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LuaSourceOnlyTest, SourceTextLoadsThroughEveryLoaderAsBefore)
{
    writeFile("plain.lua", kMarkSource);
    writeFile("hashed.lua", "#!/usr/bin/lua\nlocal x = 1\nerror('here')");
    writeFile("sourcemodule.lua", kMarkSource);
    lua.run("folder = '" + dir.path() + "'");
    lua.run("source = \"" + std::string(kMarkSource) + "\"");

    EXPECT_EQ(lua.text("loadstring(source)()"), "value");
    // lua.text() takes an expression, so the reader's local state is wrapped in a function that is
    // called on the spot.
    EXPECT_EQ(lua.text("(function() local done return load(function() if done then return nil end done = true "
                       "return source end)() end)()"),
              "value");
    EXPECT_EQ(lua.text("(function() local at = 1 return load(function() local piece = source:sub(at, at) "
                       "at = at + 1 if piece == '' then return nil end return piece end)() end)()"),
              "value");
    EXPECT_EQ(lua.text("loadfile(folder .. '/plain.lua')()"), "value");
    EXPECT_EQ(lua.text("dofile(folder .. '/plain.lua')"), "value");
    EXPECT_EQ(lua.text("require('sourcemodule')"), "value");
    // One run for each of the six loads above: loadstring, load in one piece, load by single
    // bytes, loadfile, dofile and require.
    EXPECT_EQ(lua.number("ran"), 6);
    // The passed-over first line keeps the file's line numbers.
    EXPECT_NE(lua.error("dofile(folder .. '/hashed.lua')").find("hashed.lua:3: here"), std::string::npos)
        << lua.error("dofile(folder .. '/hashed.lua')");
}

TEST_F(LuaSourceOnlyTest, FailuresReportAsLuaReportsThem)
{
    lua.run("folder = '" + dir.path() + "'");
    writeFile("broken.lua", "return +");

    // loadstring, load and loadfile answer nil and the reason; dofile and require raise it.
    EXPECT_EQ(lua.text("select(2, loadstring('return +', 'chunk'))"),
              "[string \"chunk\"]:1: unexpected symbol near '+'");
    // A reader that ends at once gives an empty chunk, which is valid, so load answers just a
    // function and no reason.
    EXPECT_EQ(lua.text("select('#', load(function() return nil end))"), "1");
    EXPECT_NE(lua.text("select(2, loadfile(folder .. '/missing.lua'))").find("cannot open"), std::string::npos);
    EXPECT_NE(lua.text("select(2, loadfile(folder .. '/broken.lua'))").find("broken.lua:1:"), std::string::npos);
    EXPECT_NE(lua.error("dofile(folder .. '/missing.lua')").find("cannot open"), std::string::npos);
    EXPECT_NE(lua.text("select(2, load(function() return {} end))").find("reader function must return a string"),
              std::string::npos);
    // The dots of a module name become folder separators, so the message shows the path that was
    // tried.
    std::string missing = lua.error("require('nowhere.at.all')");
    EXPECT_NE(missing.find("no file '" + dir.path() + "/nowhere/at/all.lua'"), std::string::npos) << missing;
    // Here the file is found but does not compile, and the error must say so instead of reporting
    // the module as missing.
    std::string broken = lua.error("require('broken')");
    EXPECT_NE(broken.find("error loading module 'broken' from file '" + dir.path() + "/broken.lua'"),
              std::string::npos)
        << broken;
}
} // namespace
