// The checked down-cast to an image: null, an image, and a node of another class with its report.
#include "TQTypeCast.h"

#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQImage.h"

#include <gtest/gtest.h>

using namespace TQEngine;

namespace {

struct TypeCast : PoolDrainingTest {
    HeadlessDirector director;
};

TEST_F(TypeCast, AnImageComesBackAsItselfNullAsNullAndNeitherIsReported)
{
    EngineLog::clearRecent();
    TQImage* image = TQImage::image();
    EXPECT_EQ(TQTypeCast::castNodeToImage(image), image);
    EXPECT_EQ(TQTypeCast::castNodeToImage(nullptr), nullptr);
    EXPECT_FALSE(EngineLog::contains("TQTypeCast"));
}

TEST_F(TypeCast, AButtonIsNoImageAndIsReportedWithItsTagPath)
{
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    TQNode* holder = TQNode::node();
    holder->setTag(5);
    scene->getUINode()->addChild(holder);
    TQButton* button = TQButton::button();
    button->setTag(8);
    holder->addChild(button);
    EngineLog::clearRecent();
    EXPECT_EQ(TQTypeCast::castNodeToImage(button), nullptr);
    EXPECT_TRUE(EngineLog::contains("TQTypeCast: the node 5-8 is no TQImage"));
}

} // namespace
