// The source-only loaders: each looks at the first byte of the chunk (of a file after an optional first line
// beginning with "#", of load's first piece) and refuses the signature byte of precompiled chunks.
#include "LuaSourceOnly.h"

#include <lua.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned char kPrecompiledMark = 0x1B;

bool isPrecompiled(const char* bytes, size_t length)
{
    return length > 0 && static_cast<unsigned char>(bytes[0]) == kPrecompiledMark;
}

int refuse(lua_State* L, const char* function)
{
    return luaL_error(L, "%s: precompiled chunks are refused", function);
}

// What loadSourceFile answers for a precompiled chunk, with nothing pushed; every other answer is a Lua status.
constexpr int kRefused = -1;

// Loads the file (the standard input for null) as source: pushes the chunk and answers 0, or pushes the reason
// and answers a Lua status, or answers kRefused. A first line beginning with "#" is passed over (its line feed
// kept, so line numbers stay those of the file). The text is held by the state, since a Lua error may leave
// this function at any call and would skip C++ destructors.
int loadSourceFile(lua_State* L, const char* fileName)
{
    FILE* file = fileName ? std::fopen(fileName, "rb") : stdin;
    if (!file) {
        lua_pushfstring(L, "cannot open %s: %s", fileName, std::strerror(errno));
        return LUA_ERRFILE;
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t got;
    while ((got = std::fread(luaL_prepbuffer(&buffer), 1, LUAL_BUFFERSIZE, file)) > 0)
        luaL_addsize(&buffer, got);
    bool failed = std::ferror(file) != 0;
    if (fileName)
        std::fclose(file);
    luaL_pushresult(&buffer);
    if (failed) {
        lua_pop(L, 1);
        lua_pushfstring(L, "cannot read %s", fileName ? fileName : "stdin");
        return LUA_ERRFILE;
    }
    size_t length;
    const char* text = lua_tolstring(L, -1, &length);
    // The chunk starts after the passed-over line; the text loaded keeps that line's line feed.
    size_t start = 0;
    size_t chunk = 0;
    if (length > 0 && text[0] == '#') {
        const void* lineEnd = std::memchr(text, '\n', length);
        start = lineEnd ? static_cast<size_t>(static_cast<const char*>(lineEnd) - text) : length;
        chunk = lineEnd ? start + 1 : length;
    }
    if (isPrecompiled(text + chunk, length - chunk)) {
        lua_pop(L, 1);
        return kRefused;
    }
    if (fileName)
        lua_pushfstring(L, "@%s", fileName);
    else
        lua_pushliteral(L, "=stdin");
    int status = luaL_loadbuffer(L, text + start, length - start, lua_tostring(L, -1));
    // The chunk (or the reason) stays; the text and the chunk name go.
    lua_replace(L, -3);
    lua_pop(L, 1);
    return status;
}

// What loadstring, load and loadfile answer: the chunk, or nil and the reason.
int loadAnswer(lua_State* L, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int loadstringSourceOnly(lua_State* L)
{
    size_t length;
    const char* source = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, source);
    if (isPrecompiled(source, length))
        return refuse(L, "loadstring");
    return loadAnswer(L, luaL_loadbuffer(L, source, length, chunkName));
}

// The reader of load: calls the function at index 1 for each piece, keeping the piece at index 3 while Lua
// reads it. The first piece decides: a precompiled one ends the chunk there and is refused after the load.
struct PieceReader {
    bool first = true;
    bool precompiled = false;
};

const char* readPiece(lua_State* L, void* data, size_t* size)
{
    auto* reader = static_cast<PieceReader*>(data);
    *size = 0;
    if (reader->precompiled)
        return nullptr;
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 3);
    const char* piece = lua_tolstring(L, 3, size);
    if (reader->first) {
        reader->first = false;
        if (isPrecompiled(piece, *size)) {
            reader->precompiled = true;
            *size = 0;
            return nullptr;
        }
    }
    return piece;
}

int loadSourceOnly(lua_State* L)
{
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    PieceReader reader;
    int status = lua_load(L, readPiece, &reader, chunkName);
    if (reader.precompiled)
        return refuse(L, "load");
    return loadAnswer(L, status);
}

int loadfileSourceOnly(lua_State* L)
{
    const char* fileName = luaL_optstring(L, 1, nullptr);
    int status = loadSourceFile(L, fileName);
    if (status == kRefused)
        return refuse(L, "loadfile");
    return loadAnswer(L, status);
}

int dofileSourceOnly(lua_State* L)
{
    const char* fileName = luaL_optstring(L, 1, nullptr);
    int top = lua_gettop(L);
    int status = loadSourceFile(L, fileName);
    if (status == kRefused)
        return refuse(L, "dofile");
    if (status != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
}

// The Lua-file searcher of require: the templates of package.path in turn, "?" replaced by the module name
// with its dots as directory separators; the first file that opens is loaded as source. Its strings live on
// the stack, for the same reason as loadSourceFile's text.
int searchLuaSourceOnly(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_getglobal(L, "package");
    if (!lua_istable(L, 2))
        return luaL_error(L, "'package' must be a table");
    lua_getfield(L, 2, "path");
    const char* path = lua_tostring(L, 3);
    if (!path)
        return luaL_error(L, "'package.path' must be a string");
    const char* moduleName = luaL_gsub(L, name, ".", LUA_DIRSEP);
    // Index 5: the files tried so far, as require reports them.
    lua_pushliteral(L, "");
    for (const char* cursor = path; *cursor;) {
        const char* end = std::strchr(cursor, ';');
        size_t length = end ? static_cast<size_t>(end - cursor) : std::strlen(cursor);
        const char* pattern = cursor;
        cursor = end ? end + 1 : cursor + length;
        if (length == 0)
            continue;
        lua_pushlstring(L, pattern, length);
        const char* fileName = luaL_gsub(L, lua_tostring(L, 6), "?", moduleName);
        lua_remove(L, 6);
        FILE* file = std::fopen(fileName, "r");
        if (file) {
            std::fclose(file);
            int status = loadSourceFile(L, fileName);
            if (status == kRefused)
                return refuse(L, "require");
            if (status != 0)
                return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, fileName,
                                  lua_tostring(L, -1));
            return 1;
        }
        lua_pushfstring(L, "\n\tno file '%s'", fileName);
        lua_remove(L, 6);
        lua_concat(L, 2);
    }
    return 1;
}
} // namespace

void LuaSourceOnly::install(lua_State* L)
{
    lua_register(L, "loadstring", loadstringSourceOnly);
    lua_register(L, "load", loadSourceOnly);
    lua_register(L, "loadfile", loadfileSourceOnly);
    lua_register(L, "dofile", dofileSourceOnly);
    // The second searcher of package.loaders is the one for Lua files.
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushcfunction(L, searchLuaSourceOnly);
            lua_rawseti(L, -2, 2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
