-- Generator hooks for tolua++5.1 (-L): handler arguments, and the rewrites that make every wrapper safe.
--
-- The generator writes the whole binding through writeto/write; these hooks collect that text and
-- rewrite it before it reaches the file:
--   * number arguments go through tolua_tonumber_as<T>, a saturating conversion, instead of raw casts;
--   * the last-argument test and number pushes skip a call where they can;
--   * objects find their methods and variable getters through a faster __index, and object tests
--     remember the metatables that passed, per type text (the runtime's test looks up
--     names and the class tree on every call);
--   * a value argument (a Point, a const TQString&, ...) must also hold a live object: a voided
--     userdata fails its test instead of being dereferenced;
--   * objects are pushed with tolua_pushobject (engine objects are tracked so that their death voids
--     the scripts' userdata) and member references with tolua_pushreference (they keep their owner's
--     userdata alive and die with the owner);
--   * a method tests self before it builds any argument, so nothing is built or taken (a handler
--     handle) on the way to the "invalid 'self'" error;
--   * every wrapper that can throw runs inside tolua_guarded, so no C++ exception reaches the Lua
--     runtime;
--   * a read-only variable, global or a member of an object, refuses assignment instead of being
--     hidden by a plain value;
--   * collectors of value types that this binding does not register as classes are installed on
--     their type, so a collected copy is freed with delete;
--   * a collected engine object the scripts owned is released, not deleted, so a native holder that
--     retained it keeps a live object;
--   * every class registers its checked cast, and tolua.cast becomes the checked one (ToluaCheckedCast.h);
--   * once everything is registered, every class knows its whole class tree (type tests, the cache of
--     userdata), whatever the order of registration;
--   * the object error names the function as the scripts call it, also for a tolua_outside function
--     whose native name differs.

_is_functions["LUA_FUNCTION"] = "tolua_isfunction"
_to_functions["LUA_FUNCTION"] = "tolua_ref_function"

local function fail(message)
    error("#binding rewrite: " .. message)
end

local function replaceAll(text, pattern, replacement)
    local result = string.gsub(text, pattern, replacement)
    return result
end

-- Plain-text substitution, without pattern characters.
local function plainReplace(text, from, to)
    local parts = {}
    local start = 1
    while true do
        local i, j = string.find(text, from, start, true)
        if not i then break end
        parts[#parts + 1] = string.sub(text, start, i - 1)
        parts[#parts + 1] = to
        start = j + 1
    end
    parts[#parts + 1] = string.sub(text, start)
    return table.concat(parts)
end

local SELF_TEST = "#ifndef TOLUA_RELEASE\n  if %(!self%) tolua_error%(tolua_S,\"invalid 'self' in function '[^\n]-\", NULL%);\n#endif\n"

-- Moves a method's self test right after the self conversion.
local function selfFirst(chunk)
    local selfStart, selfEnd = string.find(chunk, "\n  [^\n]-%* self = [^\n]-tolua_tousertype%(tolua_S,1,0%);\n")
    if not selfStart then return chunk end
    local testStart, testEnd = string.find(chunk, SELF_TEST, selfEnd + 1)
    if not testStart then return chunk end -- accessors test self at once already
    return string.sub(chunk, 1, selfEnd) .. string.sub(chunk, testStart, testEnd)
        .. string.sub(chunk, selfEnd + 1, testStart - 1) .. string.sub(chunk, testEnd + 1)
end

-- The object error of a wrapper names the script name its argument error names.
local function scriptNameInSelfError(chunk)
    local name = string.match(chunk, "#ferror in function '([%w_%.]+)'%.")
    if not name then return chunk end
    return replaceAll(chunk, "invalid 'self' in function '[^']*'", "invalid 'self' in function '" .. name .. "'")
end

-- After a passed object test the self conversion can take the userdata's pointer at once.
local function fastSelf(chunk)
    if not string.find(chunk, "!tolua_isusertype_cached(tolua_S,1,", 1, true) then return chunk end
    return replaceAll(chunk, "(\n  [^\n]-%* self = %([^\n]-%)%s*)tolua_tousertype%(tolua_S,1,0%);", "%1tolua_toself(tolua_S);")
end

local function rewritePushes(chunk)
    local hasSelf = string.find(chunk, "\n  [^\n]-%* self = [^\n]-tolua_to[%w]+%(tolua_S[,1,0]*%);") ~= nil
    if hasSelf then
        chunk = replaceAll(chunk, 'tolua_pushusertype%(tolua_S,%(void%*%)&([^,]+),("[^"]*")%)',
            "tolua_pushreference(tolua_S,&%1,%2,self,1)")
    end
    chunk = replaceAll(chunk, 'tolua_pushusertype%(tolua_S,%(void%*%)([^,]+),("[^"]*")%)',
        "tolua_pushobject(tolua_S,%1,%2)")
    return chunk
end

-- Every wrapper becomes a guarded entry point around its generated body, but for variable getters,
-- which only read a member and push it, and cannot throw.
local function guard(chunk)
    if string.find(chunk, "^static int tolua_get_") then return chunk end
    return replaceAll(chunk, "^static int ([%w_]+)%s*%(lua_State%* tolua_S%)\n{",
        "static int %1_unguarded(lua_State* tolua_S);\n"
        .. "static int %1(lua_State* tolua_S) { return tolua_guarded(tolua_S, %1_unguarded); }\n"
        .. "static int %1_unguarded(lua_State* tolua_S)\n{")
end

local function rewriteFunctions(text)
    local pieces = {}
    local start = 1
    while true do
        local i = string.find(text, "\nstatic int [%w_]+%s*%(lua_State%* tolua_S%)\n{", start)
        if not i then break end
        pieces[#pieces + 1] = string.sub(text, start, i)
        local nextStart = string.find(text, "\nstatic int [%w_]+%s*%(lua_State%* tolua_S%)\n{", i + 1)
            or string.find(text, "\n/%* Open function %*/", i + 1) or (#text + 1)
        local chunk = string.sub(text, i + 1, nextStart - 1)
        chunk = guard(fastSelf(rewritePushes(selfFirst(scriptNameInSelfError(chunk)))))
        pieces[#pieces + 1] = chunk
        start = nextStart
    end
    pieces[#pieces + 1] = string.sub(text, start)
    return table.concat(pieces)
end

-- Adds lines right after the type registration of the open function.
local function afterTypeRegistration(text, lines, purpose)
    if #lines == 0 then return text end
    local anchor = " tolua_reg_types(tolua_S);\n"
    if not string.find(text, anchor, 1, true) then fail("no type registration to " .. purpose .. " after") end
    return plainReplace(text, anchor, anchor .. table.concat(lines))
end

-- Every registered type gets the faster __index, and the refusal to assign its read-only members, once
-- its metatable exists.
local function installFastIndex(text)
    local lines = {}
    for typeName in string.gmatch(text, ' tolua_usertype%(tolua_S,"([^"]+)"%);') do
        lines[#lines + 1] = ' tolua_fastindex(tolua_S,"' .. typeName .. '");\n'
    end
    return afterTypeRegistration(text, lines, "speed up lookups")
end

-- Collectors the generator wrote for value copies of types it registers no class for.
local function installCollectors(text)
    local lines = {}
    for ctype, collector in pairs(_collect or {}) do
        local _, uses = string.gsub(text, collector .. "[^%w_]", "")
        if uses == 1 then
            lines[#lines + 1] = ' tolua_setcollector(tolua_S,"' .. ctype .. '",' .. collector .. ');\n'
        end
    end
    table.sort(lines)
    return afterTypeRegistration(text, lines, "install collectors")
end

-- Every class's checked cast, and the checked tolua.cast.
local function installCheckedCasts(text)
    local lines = {" tolua_installcheckedcast(tolua_S);\n"}
    local seen = {}
    for typeName in string.gmatch(text, ' tolua_cclass%(tolua_S,"[^"]*","([^"]+)"') do
        if not seen[typeName] then
            seen[typeName] = true
            lines[#lines + 1] = ' tolua_checkedcast<' .. typeName .. '>(tolua_S,"' .. typeName .. '");\n'
        end
    end
    return afterTypeRegistration(text, lines, "register the checked casts")
end

local function rewrite(text)
    text = plainReplace(text, '#include "tolua++.h"\n', '#include "tolua++.h"\n#include "ToluaRuntime.h"\n')
    text = plainReplace(text, "*((LUA_FUNCTION*)  tolua_ref_function(", "(tolua_ref_function(")
    text = replaceAll(text, "%(([%w_:%s]+)%)%s*tolua_tonumber%(", "tolua_tonumber_as<%1>(")
    text = replaceAll(text, "%(tolua_isvaluenil%(tolua_S,(%-?%d+),&tolua_err%) || !tolua_isusertype%(",
        "(tolua_isvaluenil(tolua_S,%1,&tolua_err) || !tolua_isvalueusertype(")
    text = plainReplace(text, "!tolua_isusertype(tolua_S,", "!tolua_isusertype_cached(tolua_S,")
    text = plainReplace(text, "!tolua_isnoobj(tolua_S,", "!tolua_isnoobj_fast(tolua_S,")
    text = plainReplace(text, "tolua_pushnumber(tolua_S,", "lua_pushnumber(tolua_S,")
    text = plainReplace(text, "\tMtolua_delete(self);\n", "\ttolua_collect_owned(self);\n")
    text = rewriteFunctions(text)
    text = installCollectors(text)
    text = installFastIndex(text)
    text = installCheckedCasts(text)
    local closing = "\n tolua_endmodule(tolua_S);\n return 1;\n}\n"
    if not string.find(text, closing, 1, true) then fail("no end of the open function") end
    text = plainReplace(text, closing, "\n tolua_endmodule(tolua_S);\n tolua_completeclasstrees(tolua_S);\n return 1;\n}\n")
    local globals = " tolua_beginmodule(tolua_S,NULL);\n"
    if not string.find(text, globals, 1, true) then fail("no global module") end
    text = plainReplace(text, globals, globals .. " tolua_refusereadonly(tolua_S);\n")

    if string.find(text, "%)%s*tolua_tonumber%(") then fail("a raw number cast is left") end
    if string.find(text, "tolua_pushusertype%(tolua_S,%(void%*%)") then fail("an object push is left") end
    if string.find(text, "LUA_FUNCTION%*") then fail("a handler conversion is left") end
    return text
end

-- Collect the generator's output and write the rewritten text when the file is closed.
local outputPath = nil
local collected = {}
local collector = {}
-- The generator's loader gives every vararg function its arguments as the table 'arg'.
function collector:write(...)
    for i = 1, arg.n do
        collected[#collected + 1] = tostring(arg[i])
    end
    return true
end
function collector:flush() return true end

function writeto(name)
    if name ~= nil then
        outputPath = name
        collected = {}
        _OUTPUT = collector
        return true
    end
    if outputPath == nil then return true end
    local text = rewrite(table.concat(collected))
    local file, message = io.open(outputPath, "w")
    if not file then fail(message) end
    file:write(text)
    file:close()
    outputPath = nil
    _OUTPUT = io.stdout
    return true
end
