// Fuzz target: any bytes as a file for loadfile and as a text for loadstring and load (in pieces of 7). Each
// refuses a chunk whose first byte (after a first "#" line, for the file) is the precompiled mark with its
// error, and answers any other chunk without raising; no chunk is ever run.
#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "LuaEngine.h"

#include <lua.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;

// Calls the chunk (a function of no arguments) protected: true when it raised the refusal of the function.
bool refused(lua_State* L, const std::string& chunk, const char* function)
{
    if (luaL_loadstring(L, chunk.c_str()) != 0)
        std::abort();
    if (lua_pcall(L, 0, 0, 0) == 0)
        return false;
    const char* message = lua_tostring(L, -1);
    std::string expected = std::string(function) + ": precompiled chunks are refused";
    bool isRefusal = message && std::strstr(message, expected.c_str());
    if (!isRefusal)
        std::abort(); // a loader raised something other than the refusal
    lua_pop(L, 1);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    FuzzQuietLog quiet;
    static LuaEngine engine;
    lua_State* L = engine.luaState();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzScratchFolder::shared().write("chunk.lua", data, size);

    std::size_t chunkStart = 0;
    if (!bytes.empty() && bytes[0] == '#') {
        std::size_t lineEnd = bytes.find('\n');
        chunkStart = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
    }
    const bool fileMarked = chunkStart < bytes.size() && static_cast<unsigned char>(bytes[chunkStart]) == 0x1B;
    const bool textMarked = !bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0x1B;

    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_setglobal(L, "fuzzText");
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "fuzzPath");
    if (refused(L, "loadfile(fuzzPath)", "loadfile") != fileMarked)
        std::abort();
    if (refused(L, "loadstring(fuzzText)", "loadstring") != textMarked)
        std::abort();
    if (refused(L, "local at = 1 load(function() local piece = fuzzText:sub(at, at + 6) at = at + 7 "
                   "if piece == '' then return nil end return piece end)",
                "load") != textMarked)
        std::abort();
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
