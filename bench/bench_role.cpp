// Map-character benchmarks.
// - Paths: searches and whole walks corner to corner on a 256 x 256 map with a fifth of its cells blocked,
//   against the same on a 64 x 64 map in the same run. A search costs in proportion to the cells it expands,
//   whatever the map's size (at most 1.6 times the time per expanded cell on the larger map), a walk step costs
//   the same on both (at most 1.6 times), and a steady search allocates nothing.
// - Frames: 50 roles of four layers each in a map scene, their group ticks firing display handlers in the real
//   Lua engine, ticked and drawn by the software renderer: the time per frame, and no heap allocation in a
//   steady frame.
#include "AllocationCounter.h"
#include "AutoreleasePool.h"
#include "BestTimes.h"
#include "HeadlessDirector.h"
#include "LuaEngine.h"
#include "LuaHandlerRegistry.h"
#include "RecordingReporter.h"
#include "Scene.h"
#include "ScriptEngineManager.h"
#include "SeededRandomSource.h"
#include "SoftwareRenderer.h"
#include "SpriteFrameCache.h"
#include "TQAnimationFactory.h"
#include "TQMainScene.h"
#include "TQRole.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lua.h>
}

#include <memory>
#include <string>

using namespace TQEngine;

namespace {
constexpr int kCell = 16;

// A square map of the side with a fifth of its cells blocked at random, its two corner cells walkable.
TQMainScene* randomMap(int side, std::uint64_t seed)
{
    SeededRandomSource random(seed);
    std::string text = "cell " + std::to_string(kCell) + " " + std::to_string(kCell) + "\ncells " + std::to_string(side) +
                       " " + std::to_string(side) + "\nscene " + std::to_string(side * kCell) + " " +
                       std::to_string(side * kCell) + "\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool corner = (x < 2 && y < 2) || (x >= side - 2 && y >= side - 2);
            text += !corner && random.nextUnit() < 0.2f ? '#' : '.';
        }
        text += '\n';
    }
    TQMainScene* scene = TQMainScene::scene();
    scene->retain();
    if (!scene->loadMapText(text, "bench"))
        return nullptr;
    return scene;
}

Point centre(int x, int y) { return Point(kCell * x + kCell * 0.5f, kCell * y + kCell * 0.5f); }

// One map and a role on it that walks corner to corner.
struct PathCase {
    PathCase(int side, std::uint64_t seed) : side(side), scene(randomMap(side, seed))
    {
        role = TQRole::role();
        role->retain();
        if (scene)
            scene->addElement(role);
    }
    ~PathCase()
    {
        if (scene)
            scene->release();
        role->release();
    }
    // Searches twice: the finder's tables and both its path buffers take their size.
    bool connected() { return scene && search() != nullptr && search() != nullptr; }
    TQAStartNode* search()
    {
        finder.m_delegate = role;
        finder.m_mapWidth = side;
        finder.m_mapHeight = side;
        return finder.findPath(side - 1, side - 1, 0, 0);
    }
    // Starts the walk corner to corner (its search not timed) and answers the ticks of the whole walk.
    void startWalk()
    {
        role->setPosition(centre(0, 0));
        role->moveToPosition(centre(side - 1, side - 1));
    }
    int walk()
    {
        int steps = 0;
        while (role->isMoving()) {
            role->updatePos(TQRole::kMoveInterval);
            ++steps;
        }
        return steps;
    }

    int side;
    TQMainScene* scene;
    TQRole* role;
    TQAStart finder;
};

void BM_PathSearchAndWalk(benchmark::State& state)
{
    HeadlessDirector director;
    PathCase cases[2] = {PathCase(64, 7), PathCase(256, 7)};
    for (PathCase& c : cases)
        if (!c.connected()) {
            state.SkipWithError("a corner-to-corner path was expected on the seeded map");
            return;
        }
    constexpr int kSearches = 20;
    BestTimes searches(2);
    BestTimes walks(2);
    unsigned int expanded[2] = {0, 0};
    int steps[2] = {0, 0};
    unsigned long long allocations = 0;
    for (auto _ : state)
        for (int i = 0; i < 2; ++i) {
            const unsigned long long before = AllocationCounter::total();
            searches.time(i, [&] {
                for (int n = 0; n < kSearches; ++n)
                    benchmark::DoNotOptimize(cases[i].search());
            });
            allocations += AllocationCounter::total() - before;
            expanded[i] = cases[i].finder.getExpandedCount();
            cases[i].startWalk();
            walks.time(i, [&] { steps[i] = cases[i].walk(); });
        }
    const double perSearch[2] = {searches.best(0) / kSearches, searches.best(1) / kSearches};
    state.counters["us/search_64"] = perSearch[0] * 1e6;
    state.counters["us/search_256"] = perSearch[1] * 1e6;
    state.counters["expanded_64"] = expanded[0];
    state.counters["expanded_256"] = expanded[1];
    state.counters["search_ratio"] = perSearch[1] / perSearch[0];
    state.counters["expanded_ratio"] = double(expanded[1]) / expanded[0];
    state.counters["per_cell_ratio"] = (perSearch[1] / expanded[1]) / (perSearch[0] / expanded[0]);
    state.counters["walk_steps_64"] = steps[0];
    state.counters["walk_steps_256"] = steps[1];
    state.counters["per_step_ratio"] = (walks.best(1) / steps[1]) / (walks.best(0) / steps[0]);
    state.counters["allocs/search"] = double(allocations) / (double(state.iterations()) * 2 * kSearches);
}
BENCHMARK(BM_PathSearchAndWalk)->Iterations(10)->Unit(benchmark::kMillisecond);

constexpr int kRoles = 50;
constexpr int kLayers = 4;
constexpr int kFramesPerRound = 30;
constexpr int kGroup = 9;

// Four animations of eight 24x32 frames on one picture.
std::string groupFile()
{
    std::string animations;
    for (int a = 1; a <= kLayers; ++a) {
        std::string frames;
        for (int i = 0; i < 8; ++i)
            frames += "<dict><key>rect</key><string>{{" + std::to_string(i * 24) + "," + std::to_string((a - 1) * 32) +
                      "},{24,32}}</string></dict>";
        animations += "<key>" + std::to_string(a) + "</key><dict><key>picture</key><string>9.png</string>"
                      "<key>frameDuration</key><real>0.05</real><key>frames</key><array>" + frames + "</array></dict>";
    }
    return "<plist><dict><key>animations</key><dict>" + animations + "</dict></dict></plist>";
}

uint32_t pictureTexel(int x, int y) { return uint32_t(x * 4) << 24 | uint32_t(y * 2) << 16 | 0x8000ffu; }

// A handler of the Lua engine: a global function of the source, kept in the handler registry.
int handlerOf(LuaEngine& engine, const char* name)
{
    lua_State* L = engine.luaState();
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const int handler = LuaHandlerRegistry::add(L, -1);
    lua_pop(L, 1);
    return handler;
}

struct RoleScene {
    RoleScene()
    {
        roots.writePng(std::string(TQAnimationFactory::kFolder) + "9.png", 24 * 8, 32 * kLayers, pictureTexel);
        roots.writeResource(std::string(TQAnimationFactory::kFolder) + "9.plist", groupFile());
        ScriptEngineManager::sharedManager()->setScriptEngine(&lua);
        lua.runSource("begins, ends = 0, 0\n"
                      "function onBegin(tag) begins = begins + tag end\n"
                      "function onEnd(tag) ends = ends + 1 end\n");
        Scene* running = director->runScene();
        SoftwareRenderer::shared()->attachToDirector();
        map = TQMainScene::scene();
        std::string rows;
        for (int y = 0; y < 10; ++y)
            rows += std::string(20, '.') + "\n";
        if (!map->loadMapText("cell 32 32\ncells 20 10\nscene 640 360\n" + rows, "frames"))
            return;
        running->addChild(map);
        for (int i = 0; i < kRoles; ++i) {
            TQRole* role = TQRole::role();
            role->setTag(i + 1);
            role->setDisplayUseAnimationGroup(true);
            for (int layer = 1; layer <= kLayers; ++layer)
                role->setAnimationForDisplay(layer, kGroup, static_cast<unsigned int>(layer));
            role->luaSetSelectorOnDisplayBegin(handlerOf(lua, "onBegin"));
            role->luaSetSelectorOnDisplayEnd(handlerOf(lua, "onEnd"));
            role->setPosition(Point(float(20 + i % 10 * 60), float(60 + i / 10 * 64)));
            if (role->aniGroupLayerCount() == kLayers && map->addElement(role))
                ++made;
        }
        director->step(3);
    }
    ~RoleScene()
    {
        SoftwareRenderer::purgeShared();
        // The roles go with the scene, releasing their handlers in the Lua engine, before it is taken out.
        director.reset();
        TQAnimationFactory::purgeSingleton();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        ScriptEngineManager::sharedManager()->removeScriptEngine();
    }

    TempResourceRoots roots;
    LuaEngine lua;
    std::unique_ptr<HeadlessDirector> director = std::make_unique<HeadlessDirector>();
    TQMainScene* map = nullptr;
    int made = 0;
};

void BM_RoleFrames(benchmark::State& state)
{
    RoleScene scene;
    if (scene.made != kRoles)
        state.SkipWithError("the roles could not be made");
    BestTimes best(1);
    unsigned long long allocations = 0;
    for (auto _ : state) {
        const unsigned long long before = AllocationCounter::total();
        best.time(0, [&] { scene.director->step(kFramesPerRound); });
        allocations += AllocationCounter::total() - before;
    }
    state.counters["ms/frame"] = best.best(0) * 1e3 / kFramesPerRound;
    state.counters["allocs/frame"] = double(allocations) / (double(state.iterations()) * kFramesPerRound);
}
BENCHMARK(BM_RoleFrames)->Iterations(10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RecordingReporter::runThenCheck(argc, argv, [](RecordingReporter& reporter) {
        const char* paths = "BM_PathSearchAndWalk/iterations:10";
        reporter.checkAtMost("time per expanded cell, 256 x 256 / 64 x 64", paths,
                             reporter.counter(paths, "per_cell_ratio"), 1.6);
        reporter.checkAtMost("time per walk step, 256 x 256 / 64 x 64", paths,
                             reporter.counter(paths, "per_step_ratio"), 1.6);
        reporter.checkAtMost("heap allocations a steady search", paths, reporter.counter(paths, "allocs/search"), 0);
        const char* frames = "BM_RoleFrames/iterations:10";
        reporter.checkAtMost("heap allocations a steady frame", frames, reporter.counter(frames, "allocs/frame"), 0);
    });
}
