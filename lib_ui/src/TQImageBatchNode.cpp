// The image batch node.
#include "TQImageBatchNode.h"

#include "TQAsyncLoadImage.h"
#include "TQImage.h"
#include "Texture.h"
#include "TextureAtlas.h"

namespace TQEngine {

// Gathers the quads of many images in one atlas so that a single call draws them. init asks for
// the texture, and its arrival builds the atlas and links the image children already there; later
// images are linked by addChild or insertChild. m_images and the atlas run in parallel: an image's
// m_quadIndex is its place in both, so the two must change together. On each draw the image
// children refresh their quads before the atlas is drawn.
TQ_RUNTIME_CLASS_RECORD(TQImageBatchNode, TQNode);

namespace {
// An image the batch may link: a TQImage by type and by runtime class (a subclass whose record names another base
// is not), not linked yet.
TQImage* linkableImage(SceneNode* node)
{
    auto* image = dynamic_cast<TQImage*>(node);
    return image && image->isKindOfClass(&TQImage::classTQImage) && !image->getBatch() ? image : nullptr;
}
} // namespace

TQImageBatchNode* TQImageBatchNode::newImageBatchNode(const char* file, unsigned int capacity)
{
    auto* node = new TQImageBatchNode();
    if (!node->init(file, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

TQImageBatchNode::~TQImageBatchNode()
{
    // The base class destructor runs after this body, so images released there already have no
    // batch to call back.
    engineClear(m_atlas);
    for (TQImage* image : m_images)
        image->m_batch = nullptr;
}

bool TQImageBatchNode::init(const char* file, unsigned int capacity)
{
    if (!TQNode::init())
        return false;
    TQAsyncLoadImage::shared()->loadImage(file, this,
                                          objectCallbackSelector(&TQImageBatchNode::loadImageCompleteCallback), 0);
    m_capacity = capacity;
    return true;
}

void TQImageBatchNode::loadImageCompleteCallback(EngineObject* object)
{
    auto* texture = dynamic_cast<Texture*>(object);
    if (!texture || m_atlas)
        return;
    auto* atlas = new TextureAtlas();
    // An atlas that cannot be set up (capacity 0) is not kept: the images go on drawing themselves.
    if (!atlas->initWithTexture(texture, m_capacity)) {
        atlas->release();
        return;
    }
    // Set before the loop, because insertImage writes straight into m_atlas.
    m_atlas = atlas;
    if (ObjectArray<SceneNode>* children = getChildren())
        for (EngineObject* item : children->data())
            if (TQImage* image = linkableImage(static_cast<SceneNode*>(item)))
                insertImage(image);
}

void TQImageBatchNode::insertChild(TQImage* image)
{
    if (image && m_atlas && !image->getBatch())
        insertImage(image);
}

void TQImageBatchNode::addChild(TQNode* child, int zOrder, int tag)
{
    // A node the engine refuses (one that has a parent) is not linked either.
    if (m_atlas && child && !child->getParent())
        if (TQImage* image = linkableImage(child))
            insertImage(image);
    // Linking comes first because its check needs the child's parent still unset, which it no
    // longer is once the node has taken the child.
    TQNode::addChild(child, zOrder, tag);
}

void TQImageBatchNode::insertImage(TQImage* image)
{
    image->m_batch = this;
    // Taken before the push, so it is the place the image is about to get: with three images
    // linked, the new one gets index 3.
    image->m_quadIndex = static_cast<unsigned int>(m_images.size());
    m_images.push_back(image);
    const Quad quad = image->m_quad;
    // A full atlas doubles before the insert: at the default capacity of 29, the 30th image makes
    // it 58.
    if (m_atlas->getTotalQuads() == m_atlas->getCapacity())
        m_atlas->resizeCapacity(m_atlas->getCapacity() * 2);
    m_atlas->insertQuad(quad, image->m_quadIndex);
}

void TQImageBatchNode::unlinkImage(TQImage* image)
{
    const unsigned int index = image->m_quadIndex;
    image->m_batch = nullptr;
    m_images.erase(m_images.begin() + index);
    m_atlas->removeQuadAtIndex(index);
    // The image is already erased, so the loop starts at the one that took its place. Removing
    // index 1 of four turns the old indices 2 and 3 into 1 and 2.
    for (unsigned int behind = index; behind < m_images.size(); ++behind)
        m_images[behind]->m_quadIndex = behind;
}

void TQImageBatchNode::replaceQuad(const Quad& quad, unsigned int index) { m_atlas->updateQuad(quad, index); }

void TQImageBatchNode::childRemoved(SceneNode* child)
{
    auto* image = dynamic_cast<TQImage*>(child);
    if (image && image->getBatch() == this)
        unlinkImage(image);
}

void TQImageBatchNode::draw()
{
    TQNode::draw();
    ObjectArray<SceneNode>* children = getChildren();
    if (!m_atlas || !children || children->empty())
        return;
    for (EngineObject* item : children->data())
        if (auto* image = dynamic_cast<TQImage*>(static_cast<SceneNode*>(item)))
            image->updateQuad();
    m_atlas->drawQuads();
}

} // namespace TQEngine
