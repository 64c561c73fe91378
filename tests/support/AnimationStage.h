// A running scene at a content scale with the frame-animation fixtures in the resource roots, and an owner node
// as large as the window that draws one animation with drawEx; the caches are emptied after.
#pragma once

#include "AutoreleasePool.h"
#include "Director.h"
#include "FrameAnimationFixtures.h"
#include "HeadlessDirector.h"
#include "Scene.h"
#include "SceneNode.h"
#include "SpriteFrameCache.h"
#include "TQAnimation.h"
#include "TQAnimationFactory.h"
#include "TextureCache.h"

#include <vector>

class AnimationOwner : public SceneNode {
public:
    void draw() override
    {
        if (animation)
            animation->drawEx(getContentSizeInPixels(), &drawnTexture);
    }
    TQAnimation* animation = nullptr;
    Texture* drawnTexture = nullptr;
};

struct AnimationStage {
    explicit AnimationStage(float contentScale = 1) : director(contentScale)
    {
        writeFrameAnimationFixtures(roots);
        Scene* scene = director.runScene();
        owner = new AnimationOwner();
        owner->setAnchorPoint(Point(0, 0));
        owner->setContentSize(Director::sharedDirector()->getWinSize());
        scene->addChild(owner);
        owner->release();
    }
    ~AnimationStage()
    {
        for (TQAnimation* animation : m_held)
            animation->release();
        TQAnimationFactory::purgeSingleton();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        AutoreleasePool::shared().drain();
    }
    static TQAnimation* make(int group, unsigned int id, EnumFrameAnchor anchor = EnumFrameAnchorCenter)
    {
        return TQAnimationFactory::getSingleton()->generateAnimationFormPlist(group, id, anchor);
    }

    // The same, held by the stage until it ends, for tests that step frames.
    TQAnimation* held(int group, unsigned int id, EnumFrameAnchor anchor = EnumFrameAnchorCenter)
    {
        TQAnimation* animation = make(group, id, anchor);
        if (animation) {
            animation->retain();
            m_held.push_back(animation);
        }
        return animation;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    AnimationOwner* owner = nullptr;

private:
    std::vector<TQAnimation*> m_held;
};
