// The map scene: its map file (what it reads, what it refuses and where), its cells, and the elements it holds
// and draws by sort key.
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "TQMainScene.h"
#include "TQSceneElement.h"
#include "TempResourceRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three header lines, then one line per row with '#' for a blocked cell. Three rows of 24 make 72,
// not the 80 given, so a scene size worked out from the cells would be noticed.
const char* const kMap = "cell 32 24\n"
                         "cells 4 3\n"
                         "scene 128 80\n"
                         "..#.\n"
                         "....\n"
                         "#..#\n";

// An element that writes its tag into a shared list when drawn, and can remove an element meanwhile.
class TracingElement : public TQSceneElement {
public:
    // The pool holds the new element, so a caller that needs it beyond the next drain must retain
    // it or add it to a scene. The list is borrowed and must outlive the element's last draw.
    static TracingElement* create(std::vector<int>* drawn, int tag, int key)
    {
        auto* element = new TracingElement();
        element->m_drawn = drawn;
        element->setTag(tag);
        element->setSortKey(key);
        element->autorelease();
        return element;
    }
    void draw() override
    {
        m_drawn->push_back(getTag());
        // Runs in the middle of the scene's own walk. An element may name itself here, so none of
        // its members are touched after the removal. The element must be in a scene when this is
        // set.
        if (removes)
            getMainScene()->removeElement(removes);
    }
    TQSceneElement* removes = nullptr;

private:
    std::vector<int>* m_drawn = nullptr;
};

} // namespace

TEST(TQMainScene, ReadsTheMapFileItsCellsAndSizes)
{
    HeadlessDirector director;
    TempResourceRoots roots;
    roots.writeResource("common/map/1.txt", kMap);
    TQMainScene* scene = TQMainScene::sceneWithMapFile("common/map/1.txt");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getCellSize(), Size(32, 24));
    EXPECT_EQ(scene->getMapSize(), Size(4, 3));
    EXPECT_EQ(scene->getSceneSize(), Size(128, 80));
    EXPECT_EQ(scene->getContentSize(), Size(128, 80));
    const char* rows[] = {"..#.", "....", "#..#"};
    // Row 0 is the first row in the file, and x counts from the left.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(scene->isPassMaskCell(x, y), rows[y][x] == '#') << "cell (" << x << ", " << y << ")";
    // Cells outside the map count as blocked, so callers can ask about neighbours of an edge cell
    // without a range check.
    for (const auto& outside : {Point(-1, 0), Point(0, -1), Point(4, 0), Point(0, 3), Point(-100000, 7)})
        EXPECT_TRUE(scene->isPassMaskCell(static_cast<int>(outside.x), static_cast<int>(outside.y)));
    // Line ends of another system and a missing last one read the same.
    std::string crlf;
    for (const char* c = kMap; *c; ++c)
        crlf += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    TQMainScene* other = TQMainScene::scene();
    // Cuts the final "\r\n", so the last row ends with the text itself. That row is "#..#", hence
    // the check that (3, 2) is blocked and (2, 2) is open.
    EXPECT_TRUE(other->loadMapText(crlf.substr(0, crlf.size() - 2), "crlf"));
    EXPECT_EQ(other->getMapSize(), Size(4, 3));
    EXPECT_TRUE(other->isPassMaskCell(3, 2));
    EXPECT_FALSE(other->isPassMaskCell(2, 2));
}

TEST(TQMainScene, AMalformedMapIsRefusedNamingItsLineAndLoadsNothing)
{
    HeadlessDirector director;
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {""s, "line 1: missing \"cell"},
        {"cell 32\ncells 1 1\nscene 1 1\n.\n"s, "line 1: expected \"cell"},
        {"cell 0 8\ncells 1 1\nscene 1 1\n.\n"s, "line 1:"},
        {"cell -3 8\ncells 1 1\nscene 1 1\n.\n"s, "line 1:"},
        {"cell 8 8 \ncells 1 1\nscene 1 1\n.\n"s, "line 1:"},
        {"cell 8 8\ncells 1 1\nscene 1 99999999999999999999\n.\n"s, "line 3:"},
        {"cell 8 8\nscene 1 1\ncells 1 1\n.\n"s, "line 2: expected \"cells"},
        {"cell 8 8\ncells 4097 1\nscene 1 1\n.\n"s, "line 2:"},
        {"cell 8 8\ncells 4096 4096\nscene 1 1\n.\n"s, "line 2: more than"},
        {"cell 8 8\ncells 2 2\nscene 16 16\n..\n"s, "line 5: missing row 2 of 2"},
        {"cell 8 8\ncells 2 2\nscene 16 16\n..\n...\n"s, "line 5: a row of 3 cells, not 2"},
        {"cell 8 8\ncells 2 2\nscene 16 16\n.x\n..\n"s, "line 4: column 2 is not"},
        {"cell 8 8\ncells 2 2\nscene 16 16\n..\n..\n\n"s, "line 6: more lines than"},
        {"cell 8 8\ncells 2 1\nscene 16 8\n.\0\n"s, "line 4: column 2 is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TQMainScene* scene = TQMainScene::scene();
        // A good map is loaded first so that a refused one has something to spoil: the sizes and a
        // blocked cell are checked again afterwards. New values may therefore replace the old ones
        // only once the whole text has been accepted.
        ASSERT_TRUE(scene->loadMapText(kMap, "good"));
        EngineLog::clearRecent();
        EXPECT_FALSE(scene->loadMapText(c.text, "bad.txt"));
        EXPECT_TRUE(EngineLog::contains("the map bad.txt is refused, " + std::string(c.line)));
        EXPECT_EQ(scene->getMapSize(), Size(4, 3)) << "the map held stays";
        EXPECT_EQ(scene->getCellSize(), Size(32, 24));
        EXPECT_TRUE(scene->isPassMaskCell(2, 0));
    }
    TempResourceRoots roots;
    // Both a missing file and a malformed one give null instead of an empty scene.
    EXPECT_EQ(TQMainScene::sceneWithMapFile("common/map/none.txt"), nullptr);
    EXPECT_TRUE(EngineLog::contains("no map file common/map/none.txt"));
    roots.writeResource("common/map/bad.txt", "cells 1 1\n");
    EXPECT_EQ(TQMainScene::sceneWithMapFile("common/map/bad.txt"), nullptr);
    TQMainScene* empty = TQMainScene::scene();
    EXPECT_EQ(empty->getMapSize(), Size(0, 0));
    EXPECT_TRUE(empty->isPassMaskCell(0, 0)) << "without a map every cell is blocked";
}

TEST(TQMainScene, HoldsStartsAndLetsGoOfItsElements)
{
    HeadlessDirector director;
    TQMainScene* scene = TQMainScene::scene();
    // Our own hold on the scene, so that the test decides below when it goes.
    scene->retain();
    TQSceneElement* element = TQSceneElement::create();
    element->retain();
    EXPECT_TRUE(scene->addElement(element));
    EXPECT_EQ(element->getMainScene(), scene);
    EXPECT_TRUE(element->isStarted());
    EXPECT_EQ(element->retainCount(), 3u) << "ours, the pool's and the scene's";
    // An element belongs to one scene at a time. A refused add must change nothing, so the count
    // stays at 1 and the element keeps its scene.
    EXPECT_FALSE(scene->addElement(element)) << "held already";
    TQMainScene* other = TQMainScene::scene();
    EXPECT_FALSE(other->addElement(element)) << "in another scene";
    EXPECT_FALSE(scene->addElement(nullptr));
    EXPECT_EQ(scene->getElementCount(), 1u);

    scene->removeElement(element);
    EXPECT_EQ(element->getMainScene(), nullptr);
    EXPECT_FALSE(element->isStarted());
    EXPECT_EQ(scene->getElementCount(), 0u);
    // A second removal finds nothing to remove and must not release the element again, or the
    // later counts would be off.
    scene->removeElement(element);

    EXPECT_TRUE(scene->addElement(element));
    // The pool may still hold the scene after this, so its end is awaited with the step. The step
    // also takes the pool's hold on the element, which leaves ours alone.
    scene->release();
    director.step();
    EXPECT_EQ(element->getMainScene(), nullptr) << "the scene let go of it when it went";
    EXPECT_FALSE(element->isStarted());
    EXPECT_EQ(element->retainCount(), 1u);
    element->release();
}

TEST(TQMainScene, DrawsVisibleElementsBySortKeyEqualKeysInArrivalOrder)
{
    HeadlessDirector director;
    std::vector<int> drawn;
    TQMainScene* scene = TQMainScene::scene();
    // Pairs of tag and sort key. Sorted, they are -5 for tag 4, 10 for 2 and 5, and 50 for 1 and
    // 3, with ties in the order of adding.
    const int keys[][2] = {{1, 50}, {2, 10}, {3, 50}, {4, -5}, {5, 10}};
    std::vector<TracingElement*> elements;
    for (const auto& key : keys) {
        elements.push_back(TracingElement::create(&drawn, key[0], key[1]));
        scene->addElement(elements.back());
    }
    scene->draw();
    EXPECT_EQ(drawn, (std::vector<int>{4, 2, 5, 1, 3}));

    drawn.clear();
    // A tie is settled by when an element was added, not by when its key changed, so tag 1 now
    // comes before 2. Tag 4 is hidden and tag 5 moves to the end.
    elements[0]->setSortKey(10); // now level with 2 and 5, which came later
    elements[3]->setIsVisibled(false);
    elements[4]->setSortKey(100);
    scene->draw();
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 5}));

    // An element that removes itself and a later one while drawn: the walk goes on safely.
    drawn.clear();
    // Tag 2 removes itself and tag 3 removes tag 5, whose turn has not come yet. Tag 5 must then
    // not be drawn in this walk. Of five elements three remain, the hidden tag 4 among them.
    elements[1]->removes = elements[1];
    elements[2]->removes = elements[4];
    scene->draw();
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scene->getElementCount(), 3u);
}

TEST(TQSceneElement, CopiesItsPartAndBothPositionFormsAgree)
{
    HeadlessDirector director;
    TQMainScene* scene = TQMainScene::scene();
    TQSceneElement* element = TQSceneElement::create();
    element->setPosition(7, -3);
    EXPECT_EQ(element->getPosition(), Point(7, -3));
    element->setSortKey(4);
    element->setTag(9);
    element->setFlag(2);
    element->setIsVisibled(false);
    // Added before the copy is made, so that the checks can show that the scene and the started
    // state are not carried over.
    scene->addElement(element);

    // With no object in the zone, copyWithZone() makes a new element. With one set, it copies into
    // that object and returns it.
    CopyZone zone;
    auto* copy = static_cast<TQSceneElement*>(element->copyWithZone(&zone));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, element);
    EXPECT_EQ(copy->getPosition(), Point(7, -3));
    EXPECT_EQ(copy->getSortKey(), 4);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getFlag(), 2);
    EXPECT_FALSE(copy->getIsVisibled());
    EXPECT_EQ(copy->getMainScene(), nullptr) << "a copy is in no scene";
    EXPECT_FALSE(copy->isStarted());

    TQSceneElement* into = TQSceneElement::create();
    zone.object = into;
    EXPECT_EQ(element->copyWithZone(&zone), into);
    EXPECT_EQ(into->getTag(), 9);
    // The kind of the given object is checked before anything is copied, so a scene in its place
    // gives null.
    zone.object = scene;
    EXPECT_EQ(element->copyWithZone(&zone), nullptr) << "not an element to copy into";
}
