// Draws the images linked to it as one atlas of quads on a texture it loads in the background; until the texture
// arrives its images are plain children that draw themselves.
#pragma once

#include "TQNode.h"

#include <vector>

class EngineObject;
class TextureAtlas;
struct Quad;

namespace TQEngine {

class TQImage;

class TQImageBatchNode : public TQNode {
public:
    static TQRuntimeClass classTQImageBatchNode;
    static constexpr unsigned int kDefaultCapacity = 29;

    // A new node (autoreleased) that has asked for its texture; null when the node's init fails.
    static TQImageBatchNode* newImageBatchNode(const char* file, unsigned int capacity = kDefaultCapacity);
    TQImageBatchNode() = default;
    // Every image still linked is unlinked first, so none of them reaches the atlas afterwards.
    ~TQImageBatchNode() override;
    TQImageBatchNode(const TQImageBatchNode&) = delete;
    TQImageBatchNode& operator=(const TQImageBatchNode&) = delete;

    using TQNode::init;
    // The node's init, the texture request, and the capacity the atlas is first made for; false only when the
    // node's init fails.
    bool init(const char* file, unsigned int capacity);
    TQRuntimeClass* getRuntimeClass() const override { return &classTQImageBatchNode; }

    // The texture's arrival: builds the atlas and links the image children in child order. Anything but a
    // Texture, or a second arrival, is ignored.
    void loadImageCompleteCallback(EngineObject* object);
    // Links an image without making it a child; nothing for null, before the atlas or for a linked image.
    void insertChild(TQImage* image);
    // An image child is linked as it is added once the atlas exists; every other node is a plain child.
    using TQNode::addChild;
    void addChild(TQNode* child, int zOrder, int tag) override;

    // The background fill; then each image child writes its quad and the atlas draws them all at once.
    void draw() override;

    // Null until the texture has arrived.
    TextureAtlas* getTextureAtlas() const { return m_atlas; }
    unsigned int getCapacity() const { return m_capacity; }

protected:
    // An image child that leaves is unlinked and draws itself again.
    void childRemoved(SceneNode* child) override;

private:
    friend class TQImage;

    void insertImage(TQImage* image);
    // Removes the image's quad; the images behind it move down by one, so every index stays its quad's.
    void unlinkImage(TQImage* image);
    void replaceQuad(const Quad& quad, unsigned int index);

    TextureAtlas* m_atlas = nullptr;
    unsigned int m_capacity = kDefaultCapacity;
    // The linked images (not retained), in quad order: an image's quad index is its place here.
    std::vector<TQImage*> m_images;
};

} // namespace TQEngine
