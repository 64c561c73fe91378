// A bound getter called from Lua against a bare C function returning the same number, both called as
// a local function: the cost of the wrapper conventions (argument tests, conversion, push) must stay
// under 3 times the bare call, and neither may allocate. The method call (with the class lookup) and a field
// read are shown. Every loop must run to its end and leave the number the call returned.
#include "AllocationCounter.h"
#include "BestTimes.h"
#include "LuaEngine.h"
#include "RecordingReporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <tolua++.h>

#include <map>
#include <string>

TOLUA_API int tolua_benchgetter_open(lua_State* L);

namespace {
int bareGetter(lua_State* L)
{
    lua_pushnumber(L, 1.5);
    return 1;
}

constexpr int kCalls = 1000000;
// Each loop leaves the last value it read in `last`.
const char* const kBare = "local f = bare local v for i = 1, 1000000 do v = f() end last = v";
const char* const kBound =
    "local o = BenchValue:shared() local get = o.getValue local v for i = 1, 1000000 do v = get(o) end last = v";
const char* const kMethod = "local o = BenchValue:shared() local v for i = 1, 1000000 do v = o:getValue() end last = v";
const char* const kField = "local p = Point(1.5, 2) local v for i = 1, 1000000 do v = p.x end last = v";

// Each loop compiled once, so a run allocates nothing but what its calls allocate.
struct Loops {
    LuaEngine engine{countingLuaAllocate, nullptr};
    lua_State* L = engine.luaState();
    std::map<const char*, int> compiled;

    Loops()
    {
        tolua_benchgetter_open(L);
        lua_pushcfunction(L, bareGetter);
        lua_setglobal(L, "bare");
        for (const char* loop : {kBare, kBound, kMethod, kField}) {
            if (luaL_loadstring(L, loop) != 0) {
                lua_pop(L, 1);
                continue;
            }
            compiled[loop] = luaL_ref(L, LUA_REGISTRYINDEX);
        }
    }
    // Runs the loop; false when it failed or did not end on the getter's number.
    bool run(const char* loop)
    {
        auto at = compiled.find(loop);
        if (at == compiled.end())
            return false;
        lua_pushnumber(L, 0);
        lua_setglobal(L, "last");
        lua_rawgeti(L, LUA_REGISTRYINDEX, at->second);
        if (lua_pcall(L, 0, 0, 0) != 0) {
            lua_pop(L, 1);
            return false;
        }
        lua_getglobal(L, "last");
        const bool expected = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 1.5;
        lua_pop(L, 1);
        return expected;
    }
};

void runLoop(benchmark::State& state, const char* loop)
{
    Loops loops;
    bool ran = loops.run(loop);
    const unsigned long long before = AllocationCounter::total();
    for (auto _ : state)
        ran = loops.run(loop) && ran;
    state.counters["allocs/call"] = static_cast<double>(AllocationCounter::total() - before) /
                                    (static_cast<double>(state.iterations()) * kCalls);
    if (!ran)
        state.SkipWithError("the loop failed or did not return the getter's number");
}
BENCHMARK_CAPTURE(runLoop, bare_function, kBare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_getter, kBound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_method_call, kMethod)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_field, kField)->Unit(benchmark::kMillisecond);

// The bound loops against the bare one, taking turns: the best rounds' ratios.
void BM_AgainstTheBareCall(benchmark::State& state)
{
    Loops loops;
    const char* const sources[] = {kBare, kBound, kMethod, kField};
    BestTimes best(4);
    bool ran = true;
    for (auto _ : state)
        for (int piece = 0; piece < 4; ++piece)
            best.time(piece, [&] { ran = loops.run(sources[piece]) && ran; });
    if (!ran)
        state.SkipWithError("a loop failed or did not return the getter's number");
    state.counters["getter/bare"] = best.ratio(1, 0);
    state.counters["method/bare"] = best.ratio(2, 0);
    state.counters["field/bare"] = best.ratio(3, 0);
}
BENCHMARK(BM_AgainstTheBareCall)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* rounds = "BM_AgainstTheBareCall/iterations:20";
        reporter.checkAtMost("bound getter / bare function", rounds, reporter.counter(rounds, "getter/bare"), 3);
        for (const char* loop : {"runLoop/bare_function", "runLoop/bound_getter"}) {
            const std::string label = std::string(loop) + " allocations per call";
            reporter.checkAtMost(label.c_str(), loop, reporter.counter(loop, "allocs/call"), 0);
        }
    });
}
