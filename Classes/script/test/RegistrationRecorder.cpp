// The wrapped registration functions of tolua++: each call is recorded, then passed on.
#include "RegistrationRecorder.h"

#include <tolua++.h>

// Sits between the script module and tolua++: the linker's wrap option sends a call of
// tolua_function to __wrap_tolua_function, which stores a Registration and then calls
// __real_tolua_function, the library's own. Calls are kept in the order they were made, so what
// lies between a BeginModule and its EndModule can be read as its contents. The list is shared by
// the whole process and grows until a caller clears it through the returned reference.
std::vector<Registration>& RegistrationRecorder::calls()
{
    static std::vector<Registration> recorded;
    return recorded;
}

namespace {
// A null name or base is stored as an empty string, since a std::string must not be built from
// null.
void record(Registration::Kind kind, const char* name, const char* base = nullptr, bool flag = false, double value = 0)
{
    RegistrationRecorder::calls().push_back({kind, name ? name : "", base ? base : "", flag, value});
}
} // namespace

extern "C" {
// Declared but not defined here: the linker binds these names to the library's functions. C
// linkage keeps the names plain, as wrapping goes by symbol name.
void __real_tolua_usertype(lua_State* L, const char* type);
void __real_tolua_module(lua_State* L, const char* name, int hasvar);
void __real_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col);
void __real_tolua_beginmodule(lua_State* L, const char* name);
void __real_tolua_endmodule(lua_State* L);
void __real_tolua_function(lua_State* L, const char* name, lua_CFunction func);
void __real_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);
void __real_tolua_constant(lua_State* L, const char* name, lua_Number value);

void __wrap_tolua_usertype(lua_State* L, const char* type)
{
    record(Registration::TypeName, type);
    __real_tolua_usertype(L, type);
}

void __wrap_tolua_module(lua_State* L, const char* name, int hasvar)
{
    record(Registration::OpenModule, name, nullptr, hasvar != 0);
    __real_tolua_module(L, name, hasvar);
}

// The value is 1 if the two names are equal and 0 if not, so a mismatch can be found in the record
// later. Both names must be non-null.
void __wrap_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col)
{
    // The type name must be the script name.
    record(Registration::Class, lname, base, col != nullptr, std::string(lname) == name ? 1 : 0);
    __real_tolua_cclass(L, lname, name, base, col);
}

void __wrap_tolua_beginmodule(lua_State* L, const char* name)
{
    record(Registration::BeginModule, name);
    __real_tolua_beginmodule(L, name);
}

void __wrap_tolua_endmodule(lua_State* L)
{
    // The call carries no name, so the end is matched to its beginning by position alone.
    record(Registration::EndModule, nullptr);
    __real_tolua_endmodule(L);
}

void __wrap_tolua_function(lua_State* L, const char* name, lua_CFunction func)
{
    record(Registration::Function, name);
    __real_tolua_function(L, name, func);
}

void __wrap_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set)
{
    record(Registration::Variable, name, nullptr, set != nullptr);
    __real_tolua_variable(L, name, get, set);
}

void __wrap_tolua_constant(lua_State* L, const char* name, lua_Number value)
{
    record(Registration::Constant, name, nullptr, false, value);
    __real_tolua_constant(L, name, value);
}
}
