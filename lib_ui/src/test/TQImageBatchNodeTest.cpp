// The image batch node: batched images draw exactly as unbatched ones, the atlas's growth and link order, and
// quad indices that stay right as images leave by removal or destruction.
#include "DrawRecorder.h"
#include "PictureFixture.h"
#include "TQImage.h"
#include "TQImageBatchNode.h"
#include "TextureAtlas.h"

#include <functional>

using namespace TQEngine;

namespace {

// The batch asks for the picture by its path while most images ask for the sheet by the name
// "format2". The file rectangle case uses this same path, so its image can share the batch's
// texture too.
constexpr const char* kSheetPicture = "common/ui/img/format2.png";

// Compares the positions exactly, with no tolerance, and leaves colours and texture coordinates
// out. An exact match is right here because one quad is expected to be a copy of the other, not a
// second calculation.
bool samePositions(const Quad& a, const Quad& b)
{
    const QuadCorner* first[4] = {&a.tl, &a.bl, &a.tr, &a.br};
    const QuadCorner* second[4] = {&b.tl, &b.bl, &b.tr, &b.br};
    for (int i = 0; i < 4; ++i)
        if (first[i]->position.x != second[i]->position.x || first[i]->position.y != second[i]->position.y ||
            first[i]->position.z != second[i]->position.z)
            return false;
    return true;
}

struct TQImageBatchNodeTest : PictureFixture {
    // The holder is the plain parent beside the batch: an image under it draws itself, which gives
    // the tests their unbatched side. The base set-up must run first, since the scene has to exist
    // before the holder is added to it.
    void SetUp() override
    {
        PictureFixture::SetUp();
        holder = TQNode::node();
        scene->addChild(holder);
    }
    // A batch node on the scene, its texture arrived.
    TQImageBatchNode* arrivedBatch(unsigned int capacity = TQImageBatchNode::kDefaultCapacity)
    {
        TQImageBatchNode* batch = TQImageBatchNode::newImageBatchNode(kSheetPicture, capacity);
        scene->addChild(batch);
        arrive();
        // The check is an EXPECT because a fatal ASSERT needs a function that returns void. A
        // missing texture is therefore reported here, and the caller still gets the batch.
        EXPECT_NE(batch->getTextureAtlas(), nullptr);
        return batch;
    }
    // The height is fixed and the caller chooses x. Images of one frame given different x values
    // get different quads, so a quad left at the wrong index shows up in the position check.
    TQImage* frameImage(const char* frame, float x)
    {
        TQImage* image = TQImage::imageWithFile("format2", frame);
        image->setPosition(x, 40);
        return image;
    }
    // Every linked image's quad stands at its index.
    void expectIndicesRight(TQImageBatchNode* batch, const std::vector<TQImage*>& images)
    {
        TextureAtlas* atlas = batch->getTextureAtlas();
        ASSERT_EQ(atlas->getTotalQuads(), images.size());
        for (unsigned int i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i]->getQuadIndex(), i);
            EXPECT_EQ(images[i]->getBatch(), batch);
            // The image works out its own quad and the atlas holds what was last written for it.
            // Equal positions prove that the write went to this index and is up to date.
            EXPECT_TRUE(samePositions(atlas->getQuads()[i], images[i]->getQuad())) << "quad " << i;
        }
    }
    TQNode* holder = nullptr;
};

} // namespace

// Each case makes the same image twice, one under the holder and one under the batch, at the same
// place. Hiding one parent at a time gives two frames of the same picture, which must agree in
// every pixel.
TEST_F(TQImageBatchNodeTest, BatchedImagesDrawTheRasterOfUnbatchedOnes)
{
    TQImageBatchNode* batch = arrivedBatch();
    struct Case {
        const char* name;
        std::function<TQImage*()> make;
        bool flipX, flipY;
        float scaleX, scaleY;
        Point anchor;
    };
    // Gives back a maker instead of an image, because every case needs two separate nodes. The
    // maker keeps just the pointer to the name, which is fine for string literals as they outlive
    // the test.
    auto frame = [](const char* name) { return [name] { return TQImage::imageWithFile("format2", name); }; };
    auto fileRect = [] { return TQImage::imageWithFile(kSheetPicture, Rect(0, 0, 4, 2)); };
    std::vector<Case> cases;
    // The eight codes.
    for (const char* name : {"up", "turned"})
        for (bool flipX : {false, true})
            for (bool flipY : {false, true})
                cases.push_back({name, frame(name), flipX, flipY, 1, 1, Point(0, 0)});
    // These cases add what the plain flips leave out: trimmed frames, whose picture sits at an
    // offset inside the node, anchors away from the corner, and scales that differ across and up.
    // Each changes the corners the batch must reproduce.
    cases.push_back({"trim scaled about its centre", frame("trim"), false, true, 2, 2, Point(0.5f, 0.5f)});
    cases.push_back({"trimmed and turned", frame("trimturned"), true, true, 1.5f, 1.5f, Point(1, 0)});
    cases.push_back({"trimmed and turned, flip x", frame("trimturned"), true, false, 3, 3, Point(0, 1)});
    cases.push_back({"turned, stretched across", frame("turned"), false, false, 3, 1, Point(0.5f, 0)});
    cases.push_back({"trim, stretched up", frame("trim"), true, false, 1, 2.5f, Point(0, 0)});
    cases.push_back({"file rectangle", fileRect, true, false, 2, 2, Point(0.5f, 0.5f)});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.flipX ? " x" : "") + (c.flipY ? " y" : ""));
        TQImage* images[2] = {c.make(), c.make()};
        for (TQImage* image : images) {
            ASSERT_NE(image, nullptr);
            image->setFlipX(c.flipX);
            image->setFlipY(c.flipY);
            image->setScaleX(c.scaleX);
            image->setScaleY(c.scaleY);
            image->setAnchorPoint(c.anchor);
            image->setPosition(30, 25);
        }
        holder->addChild(images[0]);
        batch->addChild(images[1]);
        // A sheet frame comes through the background loader, so the image may have nothing to draw
        // until this call. The link is then checked fatally: an unlinked image would draw itself
        // and the pixel comparison would pass without testing the batch.
        arrive();
        ASSERT_EQ(images[1]->getBatch(), batch);
        batch->setIsVisible(false);
        const Image alone = drawnFrame();
        batch->setIsVisible(true);
        holder->setIsVisible(false);
        const Image batched = drawnFrame();
        holder->setIsVisible(true);
        EXPECT_EQ(batched.pixels(), alone.pixels());
        EXPECT_NE(alone.pixels(), Image(alone.getWidth(), alone.getHeight()).pixels());
        // The recorder still holds the frame drawn with the holder hidden, so the one quad is the
        // batched image's. Removing both images below keeps the count at one for the next case.
        EXPECT_EQ(capture.recorder().quadsWithTexture(batch->getTextureAtlas()->getTexture()).size(), 1u);
        images[0]->removeFromParentAndCleanup(true);
        images[1]->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQImageBatchNodeTest, TheAtlasDoublesWhenFull)
{
    // A capacity of 2 makes the growth visible in five steps: the third image finds 2 of 2 taken
    // and doubles to 4, the fifth finds 4 of 4 taken and doubles to 8. No loader wait comes
    // between, so the linking happens within addChild.
    TQImageBatchNode* batch = arrivedBatch(2);
    std::vector<unsigned int> capacities;
    for (int i = 0; i < 5; ++i) {
        batch->addChild(frameImage("up", 10.0f * i));
        capacities.push_back(batch->getTextureAtlas()->getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<unsigned int>{2, 2, 4, 4, 8}));
    // The five quads must survive both enlargements.
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);
    // An image the engine refuses as a child (it has a parent) is not linked either.
    TQImage* elsewhere = frameImage("up", 0);
    holder->addChild(elsewhere);
    batch->addChild(elsewhere);
    EXPECT_EQ(elsewhere->getBatch(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 5u);
}

TEST_F(TQImageBatchNodeTest, ImagesAddedBeforeTheTextureLinkInChildOrderAndKeepTheirTags)
{
    TQImageBatchNode* batch = TQImageBatchNode::newImageBatchNode(kSheetPicture);
    scene->addChild(batch);
    TQImage* high = frameImage("up", 0);
    TQImage* low = frameImage("turned", 10);
    TQImage* middle = frameImage("trim", 20);
    // The tag is set before the image is added, so that the overload without a tag has one to
    // keep.
    high->setTag(5);
    batch->addChild(high, 3);        // its own tag
    batch->addChild(low, 1, 42);     // the given tag
    batch->addChild(middle);         // its own z (0) and tag (none)
    TQNode* plain = TQNode::node();
    // A plain node among the images has a place in the child order but no quad. It lies at z 2,
    // between low and high, and high must still get index 2, not 3.
    batch->addChild(plain, 2);
    // With no texture there is no atlas to link to, so the images wait as ordinary children until
    // it arrives.
    EXPECT_EQ(high->getBatch(), nullptr);
    arrive();
    EXPECT_EQ(batch->getCapacity(), TQImageBatchNode::kDefaultCapacity);
    // The images were added as 3, 1, 0 in z, so the expected order is the reverse of the order of
    // adding. Linking in order of arrival would put high first and draw it underneath.
    expectIndicesRight(batch, {middle, low, high});
    EXPECT_EQ(batch->getChildByTag(5), high);
    EXPECT_EQ(batch->getChildByTag(42), low);
    EXPECT_EQ(middle->getTag(), SceneNode::kInvalidTag);
    // A further frame must not link the images again or reorder them.
    director.step();
    expectIndicesRight(batch, {middle, low, high});
}

TEST_F(TQImageBatchNodeTest, AnInvisibleImageKeepsItsIndexWithAllCornersAtTheOrigin)
{
    TQImageBatchNode* batch = arrivedBatch();
    TQImage* first = frameImage("up", 0);
    TQImage* hidden = frameImage("up", 10);
    batch->addChild(first);
    batch->addChild(hidden);
    arrive();
    hidden->setIsVisible(false);
    // The quad is checked after a frame has run, which gives the image the chance to write its
    // hidden state. Four equal corners cover no area, so nothing shows, and the images behind need
    // not move down.
    director.step();
    EXPECT_EQ(hidden->getQuadIndex(), 1u);
    const Quad& quad = batch->getTextureAtlas()->getQuads()[1];
    for (const QuadCorner* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        EXPECT_EQ(corner->position.x, 0);
        EXPECT_EQ(corner->position.y, 0);
        EXPECT_EQ(corner->position.z, 0);
    }
    // The first image stands at x 0, so its left corners are 0 even when it is visible. The right
    // corner tells a drawn quad from an emptied one.
    EXPECT_NE(batch->getTextureAtlas()->getQuads()[0].tr.position.x, 0);
}

TEST_F(TQImageBatchNodeTest, AnImageRemovedFromTheMiddleLeavesTheOthersRightAndDrawsItself)
{
    // Three ways out of the batch, and each must unlink the image. They differ in who is called
    // and in the cleanup flag; the last finds the image by tag 77 and ignores the pointer passed
    // to it.
    const std::vector<std::pair<const char*, std::function<void(TQImageBatchNode*, TQImage*)>>> removals = {
        {"removeChild", [](TQImageBatchNode* batch, TQImage* image) { batch->removeChild(image, true); }},
        {"removeFromParentAndCleanup", [](TQImageBatchNode*, TQImage* image) { image->removeFromParentAndCleanup(false); }},
        {"removeChildByTag", [](TQImageBatchNode* batch, TQImage*) { batch->removeChildByTag(77, true); }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.first);
        TQImageBatchNode* batch = arrivedBatch();
        std::vector<TQImage*> images;
        for (int i = 0; i < 5; ++i) {
            images.push_back(frameImage(i % 2 ? "turned" : "up", 20.0f * i));
            // The tags come out as 70, 71, 77, 73 and 74, so 77 names the middle image alone.
            batch->addChild(images.back(), 0, i == 2 ? 77 : 70 + i);
        }
        arrive();
        TQImage* removed = images[2];
        // The batch's reference goes with the removal. This one keeps the image alive for the
        // checks that follow, until the holder takes it over.
        removed->retain();
        removal.second(batch, removed);
        images.erase(images.begin() + 2);
        EXPECT_EQ(removed->getBatch(), nullptr);
        // The images at 3 and 4 have moved to 2 and 3. A frame runs before the comparison so that
        // their quads are written at the new places.
        director.step();
        expectIndicesRight(batch, images);

        // The four still draw what they drew alone; the removed one draws itself where it was.
        const Image batched = drawnFrame();
        // With the batch hidden, the removed image is the one thing left to draw, so a count of 1
        // proves that it draws itself. Its extra reference is given back after the holder has it;
        // the other way round could destroy it.
        holder->addChild(removed);
        removed->release();
        batch->setIsVisible(false);
        director.step();
        EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 1);
        removed->removeFromParentAndCleanup(true);
        for (TQImage* image : images) {
            // The same pattern for a change of parent: hold the image, detach it, attach it, let
            // go. Without the hold, leaving the batch could destroy the image before the holder
            // receives it.
            image->retain();
            image->removeFromParentAndCleanup(true);
            holder->addChild(image);
            image->release();
        }
        // The batch is still hidden, so this frame shows the four images drawing themselves. It
        // must equal the frame taken while the batch drew them.
        EXPECT_EQ(drawnFrame().pixels(), batched.pixels());
        holder->removeAllChildrenWithCleanup(true);
        batch->removeFromParentAndCleanup(true);
    }
}

TEST_F(TQImageBatchNodeTest, ADestroyedImageGivesUpItsQuadAndTheImagesBehindMoveDown)
{
    TQImageBatchNode* batch = arrivedBatch();
    std::vector<TQImage*> images;
    for (int i = 0; i < 5; ++i) {
        TQImage* image = frameImage("up", 20.0f * i);
        // A merely linked image has no parent to keep it alive. This reference is what the test
        // later releases to destroy the image at a moment it chooses.
        image->retain();
        batch->insertChild(image); // linked, not a child
        images.push_back(image);
    }
    arrive();
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    // Neither call may add a quad: the repeated image keeps its index and null is ignored. The
    // count of five in the check below would catch a sixth.
    batch->insertChild(images[0]); // already linked
    batch->insertChild(nullptr);
    // The images are not in the scene tree, so the test has each one write its quad itself before
    // comparing.
    for (TQImage* image : images)
        image->updateQuad();
    expectIndicesRight(batch, images);
    // Destroying the image must unlink it, or the atlas would keep a quad without an owner.
    // Indices 3 and 4 become 2 and 3, and the quads are written again before the check.
    images[2]->release();
    images.erase(images.begin() + 2);
    for (TQImage* image : images)
        image->updateQuad();
    expectIndicesRight(batch, images);
    // Released from the front, each image leaves while others still stand behind it, so the moving
    // down runs repeatedly until the atlas is empty.
    for (TQImage* image : images)
        image->release();
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(TQImageBatchNodeTest, ABatchThatGoesFirstUnlinksItsImages)
{
    TQImageBatchNode* batch = arrivedBatch();
    // Held by the test, the batch first leaves the scene and is then destroyed by the release.
    // Both links are tested, the inserted image's and the child's, as each image outlives the
    // batch and must not keep a pointer to it.
    batch->retain();
    TQImage* inserted = frameImage("up", 0);
    inserted->retain();
    TQImage* child = frameImage("turned", 10);
    child->retain();
    batch->insertChild(inserted);
    batch->addChild(child);
    arrive();
    batch->removeFromParentAndCleanup(true);
    batch->release();
    EXPECT_EQ(inserted->getBatch(), nullptr);
    EXPECT_EQ(child->getBatch(), nullptr);
    // Both draw themselves again.
    holder->addChild(inserted);
    holder->addChild(child);
    inserted->release();
    child->release();
    director.step();
    // Two quads, one per image: neither still waits for the lost batch to draw it.
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 2);
}

TEST_F(TQImageBatchNodeTest, WithoutTheTextureImagesDrawThemselves)
{
    TQImageBatchNode* batch = TQImageBatchNode::newImageBatchNode("img/missing.png");
    // A picture that does not exist is no reason to refuse the node. It works as a plain parent,
    // and its children draw one quad each.
    ASSERT_NE(batch, nullptr);
    scene->addChild(batch);
    batch->addChild(frameImage("up", 0));
    batch->addChild(frameImage("turned", 10));
    arrive();
    EXPECT_EQ(batch->getTextureAtlas(), nullptr);
    director.step();
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 2);
    // A capacity the atlas cannot be made for keeps the images drawing themselves too.
    TQImageBatchNode* empty = TQImageBatchNode::newImageBatchNode(kSheetPicture, 0);
    scene->addChild(empty);
    empty->addChild(frameImage("up", 30));
    arrive();
    EXPECT_EQ(empty->getTextureAtlas(), nullptr);
    director.step();
    // The first batch is still in the scene with its two images, so the third quad belongs to the
    // image under the batch of capacity 0.
    EXPECT_EQ(capture.recorder().count(DrawCommand::TexturedQuad), 3);
    // Good arguments are refused as well, because the node has been initialised, even though it
    // ended up without an atlas.
    EXPECT_FALSE(empty->init(kSheetPicture, 4)); // once only
}
