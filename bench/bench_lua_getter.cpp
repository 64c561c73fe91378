// A bound getter called from Lua against a bare C function returning the same number, both called as
// a local function: the cost of the wrapper conventions (argument tests, conversion, push) must stay
// under 3 times the bare call. The method call (with the class lookup) and a field read are shown.
#include "LuaEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <tolua++.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

TOLUA_API int tolua_benchgetter_open(lua_State* L);

namespace {
int bareGetter(lua_State* L)
{
    lua_pushnumber(L, 1.5);
    return 1;
}

const char* const kBare = "local f = bare local v for i = 1, 1000000 do v = f() end";
const char* const kBound =
    "local o = BenchValue:shared() local get = o.getValue local v for i = 1, 1000000 do v = get(o) end";
const char* const kMethod = "local o = BenchValue:shared() local v for i = 1, 1000000 do v = o:getValue() end";
const char* const kField = "local p = Point(1.5, 2) local v for i = 1, 1000000 do v = p.x end";

struct Loops {
    LuaEngine engine;
    Loops()
    {
        lua_State* L = engine.luaState();
        tolua_benchgetter_open(L);
        lua_pushcfunction(L, bareGetter);
        lua_setglobal(L, "bare");
    }
    void run(const char* loop) { engine.runSource(loop); }
};

void runLoop(benchmark::State& state, const char* loop)
{
    Loops loops;
    for (auto _ : state)
        loops.run(loop);
}
BENCHMARK_CAPTURE(runLoop, bare_function, kBare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_getter, kBound)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_method_call, kMethod)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runLoop, bound_field, kField)->Unit(benchmark::kMillisecond);

double threadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The best of interleaved runs, so that load on the machine weighs on both sides alike.
double bestRatio(Loops& loops, const char* loop)
{
    double bestLoop = 1e9, bestBare = 1e9;
    for (int run = 0; run < 15; ++run) {
        double start = threadSeconds();
        loops.run(loop);
        double middle = threadSeconds();
        loops.run(kBare);
        double end = threadSeconds();
        bestLoop = std::min(bestLoop, middle - start);
        bestBare = std::min(bestBare, end - middle);
    }
    return bestLoop / bestBare;
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Loops loops;
    double getter = bestRatio(loops, kBound);
    std::printf("bound getter / bare function: %.2f (limit 3)\n", getter);
    std::printf("method call / bare function: %.2f, field read / bare function: %.2f\n",
        bestRatio(loops, kMethod), bestRatio(loops, kField));
    return getter < 3 ? 0 : 1;
}
