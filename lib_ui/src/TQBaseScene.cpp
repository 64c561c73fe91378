// The game's scene.
#include "TQBaseScene.h"

#include "Director.h"
#include "TQNavigationController.h"
#include "TQNode.h"

namespace TQEngine {

// Ties a window stack to the scene for the scene's lifetime: init adds the UI node as a child and
// binds the stack to the scene, and the destructor unbinds the stack before it takes the windows
// off and gives up its reference.
TQBaseScene* TQBaseScene::scene()
{
    auto* scene = new TQBaseScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

TQBaseScene::~TQBaseScene()
{
    if (m_navigationController) {
        // Animations still running may hold the stack beyond the scene.
        m_navigationController->setBindScene(nullptr);
        m_navigationController->removeAllWindowControllers(false);
        m_navigationController->release();
    }
}

bool TQBaseScene::init()
{
    // m_uiNode doubles as the done flag, so a second init returns false and leaves the first node
    // and stack in place.
    if (m_uiNode)
        return false;
    TQNode* uiNode = TQNode::node();
    if (!uiNode)
        return false;
    m_uiNode = uiNode;
    m_uiNode->setAnchorPoint(Point(0, 0));
    m_uiNode->setPosition(Point(0, 0));
    addChild(m_uiNode, kUINodeZOrder, m_uiNode->getTag());
    m_navigationController = new TQNavigationController();
    m_navigationController->setBindScene(this);
    return true;
}

TQBaseScene* TQBaseScene::getRunningScene()
{
    return dynamic_cast<TQBaseScene*>(Director::sharedDirector()->getRunningScene());
}

} // namespace TQEngine
