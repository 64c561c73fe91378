// The battle test stage.
#include "BattleStage.h"

#include "AutoreleasePool.h"
#include "BattleFigher.h"
#include "EffectFactory.h"
#include "Scene.h"
#include "SpriteFrameCache.h"
#include "TQAnimationFactory.h"
#include "TQAsyncLoadSpine.h"
#include "TQAsyncLoader.h"
#include "TextureCache.h"

// Makes background loading repeatable by switching the loader to manual and serving its waiting
// requests from a hook before each frame. The hook is in place before the scene starts. The other
// methods write pictures and effects into the roots, which has to precede the code that loads
// them, and put fighters on the scene.
BattleStage::BattleStage(float contentScale) : director(contentScale)
{
    TQAsyncLoader::shared()->setManual(true);
    director.setBeforeFrame(loadWaitingRequests);
    scene = director.runScene();
}

void BattleStage::loadWaitingRequests()
{
    for (unsigned int request : TQAsyncLoader::shared()->waitingRequests())
        TQAsyncLoader::shared()->loadNow(request);
}

BattleStage::~BattleStage()
{
    // The hook goes first because it uses the loader that the next line purges.
    director.setBeforeFrame({});
    TQAsyncLoader::purgeShared();
    TQAsyncLoadSpine::purgeShared();
    EffectFactory::purgeSingleton();
    TQAnimationFactory::purgeSingleton();
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    TextureCache::purgeSharedTextureCache();
    // Drained last, so objects autoreleased during the test or the purges are let go while the
    // director and roots still exist.
    AutoreleasePool::shared().drain();
}

void BattleStage::writeFightPicture(const std::string& group, int width, int height) const
{
    roots.writePng("fight/" + group + ".png", width, height, [](int, int) { return 0x5588aaffu; });
}

void BattleStage::writeEffect(const std::string& name, float duration, const std::vector<SkeletonEventFixture>& events) const
{
    writeSkeletonFixture(roots, name, {{"skill0", duration, events}});
}

BattleFigher* BattleStage::addFighter(const std::string& group, unsigned short side, const Point& position) const
{
    BattleFigher* fighter = BattleFigher::create(group.c_str());
    if (!fighter)
        return nullptr;
    fighter->setSide(side);
    fighter->setPosition(position);
    fighter->setOriginPos(position);
    // The scene keeps the fighter alive from here, so the caller must not release the returned
    // pointer.
    scene->addChild(fighter);
    return fighter;
}
