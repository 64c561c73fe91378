// The application core as the scripts see it: Global's operations and computed conversions, the file writer,
// the scheduler, the int-keyed dictionary, the localised texts and the sound service.
#include "AudioEngine.h"
#include "AudioMgr.h"
#include "Global.h"
#include "HeadlessDirector.h"
#include "LanguageTextParser.h"
#include "LuaHandlerRegistry.h"
#include "ObjectDictionary.h"
#include "ScriptFixture.h"
#include "Scheduler.h"
#include "TQImage.h"
#include "TempDir.h"
#include "TempResourceRoots.h"
#include "TextureCache.h"


namespace {
// Adds to the script fixture a director that can be stepped by hand and the global g, through
// which the tests call the operations of Global.
class ScriptCoreApiTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        // The base has to be set up first, as the next line already runs a script.
        ScriptFixture::SetUp();
        lua.run("g = Global:getSingleton()");
    }
    // Tests take this figure before and after a step: a script function that is registered raises
    // it by one, and releasing the function brings it back.
    int handlers() { return LuaHandlerRegistry::liveCount(engine.luaState()); }

    HeadlessDirector director;
};

TEST_F(ScriptCoreApiTest, ConversionsAndBitOperationsSaturateAndKeepTheBits)
{
    // Each row is an expression and the text of its result. Input is first cut to the range of the
    // source type, then its bits are read as the target type: for uintConvertoInt 1e20 becomes
    // 4294967295, which reads as -1, while -5 becomes 0. intConvertoUint cuts 1e20 to 2147483647
    // instead, because its source is signed. Fractions are dropped towards zero, so -2.9 gives -2,
    // and 0/0 gives 0. Rows whose expected value calls Global only demand that the script gets the
    // same answer as C++.
    expectTexts({
        {"g:uintConvertoInt(4294967295)", "-1"},
        {"g:uintConvertoInt(-5)", "0"},
        {"g:uintConvertoInt(2147483648)", "-2147483648"},
        {"g:uintConvertoInt(0/0)", "0"},
        {"g:uintConvertoInt(1/0)", "-1"},
        {"g:uintConvertoInt(-1/0)", "0"},
        {"g:uintConvertoInt(1e20)", "-1"},
        {"g:intConvertoUint(-1)", "4294967295"},
        {"g:intConvertoUint(-2147483648)", "2147483648"},
        {"g:intConvertoUint(1e20)", "2147483647"},
        {"g:intConvertoUint(-1/0)", "2147483648"},
        {"g:intConvertoUint(0/0)", "0"},
        {"g:ushortConvertoInt(70000)", "65535"},
        {"g:ushortConvertoInt(-3)", "0"},
        {"g:ushortConvertoInt(65535.9)", "65535"},
        {"g:shortConvertoInt(40000)", "32767"},
        {"g:shortConvertoInt(-40000)", "-32768"},
        {"g:shortConvertoInt(-2.9)", "-2"},
        {"g:shortConvertoInt(0/0)", "0"},
        {"g:byteConvertoInt(300)", "255"},
        {"g:byteConvertoInt(-1)", "0"},
        {"g:byteConvertoInt(1/0)", "255"},
        {"g:bitNot(7, 2)", "5"},
        {"g:bitAnd(-1, 255)", "255"},
        {"g:bitOr(1, 2)", "3"},
        {"g:bitAnd(2.9, 3)", "2"},
        {"g:bitOr(-1/0, 0)", "-2147483648"},
        {"g:bitOr(1e20, 0)", "2147483647"},
        {"g:bitAnd(0/0, -1)", "0"},
        {"g:bitNot(-1, 1)", "-2"},
        {"g:digitalWith(257, 511)", "1"},
        {"g:digitalOr(-1, 0)", "255"},
        {"g:displacement(1, 4)", std::to_string(Global::displacement(1, 4))},
        {"g:getMaxInt()", "2147483647"},
        {"g:getRuningPlatform()", "1"},
        {"g:getDefaultFontName()", Global::getDefaultFontName()},
        {"g:fontSizeMake(20)", std::to_string(Global::fontSizeMake(20))},
        {"g:getPureStr('plain')", Global::getPureStr("plain", nullptr)},
        {"tolua.type(g:scale())", "Point"},
        {"tolua.type(g:getMutableArrayString())", "ObjectArray<EngineObject>"},
        {"g:getMutableArrayString():count()", "0"},
    });
    // Positions count the object itself as argument 1, so the first value in the brackets is
    // reported as 2. Calling with a dot and nil in place of the object gives the self error
    // instead.
    expectErrors({
        {"g:bitAnd('x', 1)", argumentError("bitAnd", 2, "string", "number")},
        {"g:uintConvertoInt()", argumentError("uintConvertoInt", 2, "[no object]", "number")},
        {"g:getImageByIcon('x')", argumentError("getImageByIcon", 2, "string", "number")},
        {"Global.bitOr(nil, 1, 2)", selfError("bitOr")},
        {"Global.getImageByIcon(nil, 1)", selfError("getImageByIcon")},
    });
}

TEST_F(ScriptCoreApiTest, IconOperationsReachTheirVariantsAndDefaults)
{
    TempResourceRoots roots;
    // The icon has to be on disk before the script asks for it. Its 144 by 24 size is the source
    // rectangle expected of the whole image below.
    roots.writePng("icon/302001.png", 144, 24, [](int, int) { return 0xff0000ffu; });
    // With one argument the script gets the whole picture, with a second one a single frame of it.
    lua.run("whole = g:getImageByIcon(302001) frame = g:getImageByIcon(302001, 2)");
    auto* whole = lua.object<TQEngine::TQImage>("whole");
    auto* frame = lua.object<TQEngine::TQImage>("frame");
    // Both pointers are dereferenced below, so a null has to end the test here.
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(whole->getSourceRect(), Rect(0, 0, 144, 24));
    EXPECT_FLOAT_EQ(frame->getSourceRect().origin.x, 140.625f);
    // No file was written for 302002, and the script receives nil rather than an error.
    EXPECT_EQ(lua.text("g:getImageByIcon(302002)"), "nil");

    const Rect first = Global::getRectByIcon(302001, 0);
    // Leaving out the frame must give the same width as passing 0 from C++, which fixes the
    // default of the second argument.
    EXPECT_EQ(lua.number("g:getRectByIcon(302001).size.width"), first.size.width);
    EXPECT_EQ(lua.number("g:getRectByIcon(302001).origin.x"), 0);
    EXPECT_EQ(lua.number("g:getRectByIcon(302001, 2).origin.x"), Global::getRectByIcon(302001, 2).origin.x);
    EXPECT_EQ(lua.text("g:getImgPathByIcon(302001)"), Global::getImgPathByIcon(302001));
}

TEST_F(ScriptCoreApiTest, ClearingMemoryWithNoArgumentFreesWhatNothingHolds)
{
    // The flag is true by default: a texture nothing uses goes. With false nothing is freed.
    TempResourceRoots roots;
    const std::string file = roots.writePng("icon/302001.png", 144, 24, [](int, int) { return 0xff0000ffu; });
    TextureCache* cache = TextureCache::sharedTextureCache();
    ASSERT_NE(cache->addImage(file), nullptr);
    // Counted after the texture was added, so the test does not depend on what else the cache
    // holds, as long as one texture goes in the second call.
    const unsigned int cached = cache->textureCount();
    lua.run("g:updateToClearMemory(false)");
    EXPECT_EQ(cache->textureCount(), cached);
    lua.run("g:updateToClearMemory()");
    EXPECT_EQ(cache->textureCount(), cached - 1);
    // A number is not taken for a boolean, although Lua itself would treat 1 as true.
    EXPECT_EQ(lua.error("g:updateToClearMemory(1)"), argumentError("updateToClearMemory", 2, "number", "boolean"));
}

TEST_F(ScriptCoreApiTest, WriteFileDataWritesNoMoreThanTheScriptsString)
{
    TempDir dir;
    const std::string path = dir.path() + "/out.bin";
    // The path goes into a quoted Lua string as it is, so it must not contain a quote or a
    // backslash.
    lua.run("path = '" + path + "'");
    // The bytes written are the smaller of the length asked for and the length of the string: 100
    // for 'abc' writes 3, 2 writes 2, and -1 writes none. The last row holds zero bytes, so its
    // expected string is built with an explicit length of 4; without it the text would end at the
    // first zero.
    const struct {
        std::string call;
        std::string bytes;
    } cases[] = {
        {"writeFileData(path, 'abc', 100)", "abc"},
        {"writeFileData(path, 'abc', 2)", "ab"},
        {"writeFileData(path, 'abc', -1)", ""},
        {"writeFileData(path, 'a\\0b\\0', 4)", std::string("a\0b\0", 4)},
    };
    for (const auto& c : cases) {
        // Removes the output of the case before, so that a call which writes nothing cannot pass
        // on old bytes.
        std::remove(path.c_str());
        EXPECT_EQ(lua.text(c.call), "true") << c.call;
        EXPECT_EQ(readWholeFile(path), c.bytes) << c.call;
    }
    // A free function has no object in front, so here the path is argument 1 and the text argument
    // 2.
    EXPECT_EQ(lua.error("writeFileData(path, {}, 1)"), argumentError("writeFileData", 2, "table", "string"));
    EXPECT_EQ(lua.error("writeFileData(path, 'a')"), argumentError("writeFileData", 3, "[no object]", "number"));
}

TEST_F(ScriptCoreApiTest, SchedulerBoxesItsScaleAndRunsAndReleasesScriptFunctions)
{
    Scheduler* scheduler = Scheduler::sharedScheduler();
    lua.run("s = Scheduler:sharedScheduler()");
    ASSERT_EQ(lua.object<Scheduler>("s"), scheduler);
    scheduler->setTimeScale(0.5f);
    // The scale arrives as a FrameTime object and not as a Lua number. It is a copy: the scheduler
    // is set to 2 afterwards, yet handing saved back restores 0.5.
    lua.run("saved = s:getTimeScale()");
    EXPECT_EQ(lua.text("tolua.type(saved)"), "FrameTime");
    scheduler->setTimeScale(2);
    lua.run("s:setTimeScale(saved)");
    EXPECT_EQ(scheduler->getTimeScale(), 0.5f);
    // Back to normal speed, since the scale would change how many calls the steps below produce.
    scheduler->setTimeScale(1);

    // A baseline rather than zero, so handlers registered elsewhere do not disturb the comparison.
    const int before = handlers();
    lua.run("calls = 0 entry = s:scheduleScriptFunc(function() calls = calls + 1 end, 0.5, false)");
    EXPECT_EQ(handlers(), before + 1);
    director.step(100);
    EXPECT_EQ(lua.number("calls"), 3);
    lua.run("s:unscheduleScriptEntry(entry)");
    // The function is released by the unscheduling itself, before another frame has run.
    EXPECT_EQ(handlers(), before);
    // Enough further frames for the entry to fire again if it were still scheduled; the count
    // stays at 3.
    director.step(60);
    EXPECT_EQ(lua.number("calls"), 3);

    auto* target = new Layer();
    give("target", target, "EngineObject");
    // The last argument registers the target as paused, which is why the script first sees true
    // and sees false only after resumeTarget.
    scheduler->scheduleUpdateForTarget(target, 0, true);
    EXPECT_EQ(lua.text("s:isTargetPaused(target)"), "true");
    scheduler->resumeTarget(target);
    EXPECT_EQ(lua.text("s:isTargetPaused(target)"), "false");
    // The target is taken out of the scheduler before the test gives up its own reference.
    scheduler->unscheduleAllSelectorsForTarget(target);
    target->release();

    // Both time arguments want the boxed FrameTime, so plain numbers are refused. For the script
    // function a number and a nil fail with different expected types, LUA_FUNCTION and value.
    expectErrors({
        {"s:setTimeScale(2)", argumentError("setTimeScale", 2, "number", "FrameTime")},
        {"s:tick(0.5)", argumentError("tick", 2, "number", "FrameTime")},
        {"s:scheduleScriptFunc(5, 1, false)", argumentError("scheduleScriptFunc", 2, "number", "LUA_FUNCTION")},
        {"s:scheduleScriptFunc(nil, 1, false)", argumentError("scheduleScriptFunc", 2, "nil", "value")},
        {"Scheduler.scheduleScriptFunc(nil, function() end, 1, false)", selfError("scheduleScriptFunc")},
        {"s:isTargetPaused(5)", argumentError("isTargetPaused", 2, "number", "EngineObject")},
    });
    // None of the refused calls may leave a handler behind.
    EXPECT_EQ(handlers(), before);
}

TEST_F(ScriptCoreApiTest, DictionaryIteratesInKeyOrderAndKeepsItsFirstObjects)
{
    auto* dictionary = new IntObjectDictionary();
    give("d", dictionary, "IntObjectDictionary");
    // Each layer starts with one reference, which belongs to the test and is given up at the end.
    // The retain counts below are that one plus what the dictionary holds.
    auto* a = new Layer();
    auto* b = new Layer();
    auto* c = new Layer();
    give("a", a, "EngineObject");
    give("b", b, "EngineObject");
    give("c", c, "EngineObject");

    // Empty: no iteration, and next hands back the key it was given.
    expectTexts({
        {"d:begin()", "false"},
        {"select('#', d:next(7))", "2"},
        {"tostring(select(1, d:next(7)))", "nil"},
        {"select(2, d:next(7))", "7"},
        {"select(2, d:next())", "0"},
        {"d:count()", "0"},
    });
    // Stored in the order 3, 1, 2, so that the 1, 2, 3 read back below can only come from sorting
    // by key.
    lua.run("assert(d:setObject(c, 3)) assert(d:setObject(a, 1)) assert(d:setObject(b, 2))");
    EXPECT_EQ(a->retainCount(), 2u);
    // Key 1 is taken by a, so the call returns false and changes nothing: b keeps 2 references,
    // the test's and the one for key 2.
    EXPECT_EQ(lua.text("d:setObject(b, 1)"), "false");
    EXPECT_EQ(dictionary->objectForKey(1), a);
    EXPECT_EQ(b->retainCount(), 2u);

    // next returns an object and its key. The number passed in does not choose a position; it is
    // only handed back when the iteration is over, so last ends as -1.
    lua.run("order = {} assert(d:begin()) local o, k = d:next(-1) while o do order[#order + 1] = k"
            " assert(o == d:objectForKey(k)) o, k = d:next(-1) end last = k");
    EXPECT_EQ(lua.text("table.concat(order, ',')"), "1,2,3");
    EXPECT_EQ(lua.text("last"), "-1");
    // endToLua breaks off an iteration that has just begun, after which next yields nil although
    // three objects are stored. The "or true" keeps the chain going whatever endToLua returns.
    EXPECT_EQ(lua.text("d:begin() and (d:endToLua() or true) and tostring(d:next(9))"), "nil");

    // Removing a key that is not there is harmless and leaves the count at 3.
    lua.run("d:removeObjectForKey(40)");
    EXPECT_EQ(dictionary->count(), 3u);
    // Now a is stored under 1 and 5 and c under 3, so the count is 3 again, and b is back to the
    // test's single reference.
    lua.run("d:setObject(a, 5) d:removeObjectForKey(2)");
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(lua.text("tolua.type(d:allKeys())"), "vector<int>");
    EXPECT_EQ(lua.text("tolua.type(d:allKeysForObject(a))"), "vector<int>");
    EXPECT_EQ(lua.text("d:objectForKey(2)"), "nil");
    EXPECT_EQ(lua.number("d:count()"), 3);
    lua.run("d:removeAllObjects()");
    // Both entries of a have given up their references, not just one.
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(dictionary->count(), 0u);

    expectErrors({
        {"d:objectForKey('x')", argumentError("objectForKey", 2, "string", "number")},
        {"d:setObject(5, 1)", argumentError("setObject", 2, "number", "EngineObject")},
        {"IntObjectDictionary.next(nil, 1)", selfError("next")},
        {"IntObjectDictionary.count(nil)", selfError("count")},
    });
    // The last reference goes while the script still has d. The call that follows must end in the
    // self error and not touch the destroyed object.
    dictionary->release();
    EXPECT_EQ(lua.error("d:count()"), selfError("count"));
    // Done last, because the checks above still read the layers' retain counts.
    for (EngineObject* object : {static_cast<EngineObject*>(a), static_cast<EngineObject*>(b), static_cast<EngineObject*>(c)})
        object->release();
}

TEST_F(ScriptCoreApiTest, AllKeysIsACollectedCopy)
{
    auto* dictionary = new IntObjectDictionary();
    auto* a = new Layer();
    dictionary->setObject(a, 4);
    give("d", dictionary, "IntObjectDictionary");
    lua.run("keys = d:allKeys()");
    // Taken while the script holds both the dictionary and its keys, so it is an upper bound for
    // the count after both are gone.
    const int tracked = LuaObjectRegistry::boundCount(engine.luaState());
    dictionary->release();
    a->release();
    // The copy does not die with its dictionary: it is the script's, and goes with its collection.
    EXPECT_EQ(lua.text("tolua.type(keys)"), "vector<int>");
    // The only reference to the copy is dropped before the full collection, which can then reclaim
    // it.
    lua.run("keys = nil collectgarbage('collect')");
    EXPECT_LE(LuaObjectRegistry::boundCount(engine.luaState()), tracked);
}

TEST_F(ScriptCoreApiTest, TextsAndSoundsReachTheirServices)
{
    lua.run("texts = LanguageTextParser:getSingleton()");
    EXPECT_EQ(lua.object<LanguageTextParser>("texts"), LanguageTextParser::getSingleton());
    // The key does not exist, so this compares the fallback the script gets with the one C++ gets,
    // whatever its text is.
    EXPECT_EQ(lua.text("texts:valueOfKey('no_such_key')"), LanguageTextParser::getSingleton()->valueOfKey("no_such_key"));
    EXPECT_EQ(lua.text("texts:valueOfKeyForUpdate('no_such_key')"),
              LanguageTextParser::getSingleton()->valueOfKeyForUpdate("no_such_key"));
    EXPECT_EQ(lua.error("texts:valueOfKey({})"), argumentError("valueOfKey", 2, "table", "string"));
    // Purging destroys the parser that texts refers to, so the variable the script kept must
    // answer with the self error from here on.
    lua.run("LanguageTextParser:purgeSingleton()");
    EXPECT_EQ(lua.error("texts:valueOfKey('a')"), selfError("valueOfKey"));
    EXPECT_EQ(lua.error("LanguageTextParser.valueOfKey(nil, 'a')"), selfError("valueOfKey"));

    TempResourceRoots roots;
    // The content is a single letter and no real sound; the checks below read only what the engine
    // records about the effect.
    roots.writeResource("common/music/603.mp3", "x");
    // Effects are switched on first, so that playEffect has to return a usable handle.
    lua.run("audio = AudioMgr:getSingleton() audio:setEffectSet(true)");
    AudioEngine* sound = AudioEngine::sharedEngine();
    lua.run("effect = audio:playEffect(603)");
    const auto effect = static_cast<unsigned int>(lua.number("effect"));
    // Zero would mean that nothing was started, and every check below depends on this handle.
    ASSERT_NE(effect, 0u);
    EXPECT_NE(sound->effectFile(effect).find("603.mp3"), std::string::npos);
    // The loop flag was left out and defaults to false; the second playEffect passes true.
    EXPECT_FALSE(sound->isEffectLooping(effect));
    lua.run("audio:pauseEffect(effect)");
    EXPECT_EQ(sound->effectState(effect), AudioEngine::EffectState::Paused);
    lua.run("audio:stopEffect(effect) looped = audio:playEffect(603, true)");
    // Once stopped, the old handle reports None instead of staying Paused.
    EXPECT_EQ(sound->effectState(effect), AudioEngine::EffectState::None);
    EXPECT_TRUE(sound->isEffectLooping(static_cast<unsigned int>(lua.number("looped"))));
    lua.run("audio:setEffectsVolume(0.25) audio:setBackgroundMusicVolume(0.5) audio:setMusicSet(false)");
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound->getBackgroundMusicVolume(), 0.5f);
    EXPECT_EQ(lua.text("audio:getMusicSet()"), "false");
    EXPECT_EQ(lua.text("audio:isBackgroundMusicPlaying()"), "false");
    expectErrors({
        {"audio:playEffect('click')", argumentError("playEffect", 2, "string", "number")},
        {"audio:setEffectSet(1)", argumentError("setEffectSet", 2, "number", "boolean")},
        {"AudioMgr.stopAllEffects(nil)", selfError("stopAllEffects")},
    });
}
} // namespace
