// The checked down-casts: null, a node of the class, and a node of another class with its report and its
// message box; and the runtime-class records every widget class answers, with their kind tests.
#include "TQTypeCast.h"

#include "AFKNode.h"
#include "BattleFigher.h"
#include "EngineLog.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "QteWnd.h"
#include "TQActionNode.h"
#include "TQActivityIndicator.h"
#include "TQAnimationNode.h"
#include "TQArmature.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQChatItem.h"
#include "TQDiffSpeedMap.h"
#include "TQDigitNode.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQImageBatchNode.h"
#include "TQLabel.h"
#include "TQListBox.h"
#include "TQMessageBox.h"
#include "TQMultiPage.h"
#include "TQPageHint.h"
#include "TQPageScrollBox.h"
#include "TQParticleNode.h"
#include "TQProgressBar.h"
#include "TQRadioButton.h"
#include "TQRadioGroup.h"
#include "TQRoleNode.h"
#include "TQRuntimeClass.h"
#include "TQRuntimeClassTable.h"
#include "TQScissorNode.h"
#include "TQScrollBox.h"
#include "TQScrollTip.h"
#include "TQSecTimer.h"
#include "TQSlideNode.h"
#include "TQSlider.h"
#include "TQSpine.h"
#include "TQTable.h"
#include "TQTableBox.h"
#include "TQTableCell.h"
#include "TQText.h"
#include "TQTextAtlas.h"
#include "TQTextBox.h"
#include "TQTimeNode.h"
#include "TQVerbatimDisplayNode.h"
#include "TQVideoNode.h"
#include "TQWindow.h"
#include "WidgetArt.h"
#include "WindowSkins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace TQEngine;

namespace {

// The director is up but no scene runs yet. A failed cast shows its box on the running scene, so a
// test that looks for boxes has to start one itself.
struct TypeCast : PoolDrainingTest {
    HeadlessDirector director;
};

TEST_F(TypeCast, AnImageComesBackAsItselfNullAsNullAndNeitherIsReported)
{
    // The log is shared and may hold reports of earlier tests, so it is emptied before the absence
    // of one is checked.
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
    // The path lists the tags from below the UI node down to the node, joined by "-": the holder's
    // 5, then the button's 8.
    EXPECT_TRUE(EngineLog::contains("TQTypeCast: the node 5-8 is no TQImage"));
}

TEST_F(TypeCast, EachCastGivesItsClassBackAndRefusesAnotherWithItsTagPath)
{
    // The skins must be in place before the loop below makes a window.
    WindowSkins skins;
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    // Holds a way to make a node and a way to cast it, both brought to plain TQNode so that one
    // loop can run casts with different result types.
    struct Case {
        const char* className;
        std::function<TQNode*()> make;
        std::function<TQNode*(TQNode*)> cast;
    };
    const Case cases[] = {
        {"TQWindow", [] { return TQWindow::window(); }, [](TQNode* n) { return TQTypeCast::castNodeToWindow(n); }},
        {"TQDragNode", [] { return TQDragNode::node(); }, [](TQNode* n) { return TQTypeCast::castNodeToDragNode(n); }},
        {"TQButton", [] { return TQButton::button(); }, [](TQNode* n) { return TQTypeCast::castNodeToButton(n); }},
        {"TQMultiPage", [] { return TQMultiPage::pageWithType(EnumMultiPageTypeLarge); },
         [](TQNode* n) { return TQTypeCast::castNodeToMultiPage(n); }},
        {"TQEdit", [] { return TQEdit::edit(); }, [](TQNode* n) { return TQTypeCast::castNodeToEdit(n); }},
    };
    TQNode* holder = TQNode::node();
    holder->setTag(3);
    scene->getUINode()->addChild(holder);
    // A label is none of the five classes, so the same node serves as the wrong one for all of
    // them.
    TQLabel* other = TQLabel::labelWithStringFont("x", "ArialRoundedMTBold", 12);
    other->setTag(9);
    holder->addChild(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        TQNode* node = c.make();
        ASSERT_NE(node, nullptr);
        // Cleared after the node is made, so neither its making nor the refusal of the round
        // before can pass for a report of this round.
        EngineLog::clearRecent();
        EXPECT_EQ(c.cast(node), node);
        EXPECT_EQ(c.cast(nullptr), nullptr);
        EXPECT_FALSE(EngineLog::contains("TQTypeCast"));
        EXPECT_EQ(c.cast(other), nullptr);
        EXPECT_TRUE(EngineLog::contains(std::string("TQTypeCast: the node 3-9 is no ") + c.className));
    }
}

TEST_F(TypeCast, AWrongCastShowsOneMessageBoxWithTheTagPathAndANullCastShowsNone)
{
    TempResourceRoots roots;
    // The box loads these pictures when it is made, so they are written before the first failing
    // cast.
    widgetart::writePictures(roots, widgetart::messageBoxPictures());
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    TQLabel* label = TQLabel::labelWithStringFont("seven", "ArialRoundedMTBold", 14);
    label->setTag(7);
    scene->getUINode()->addChild(label);

    EXPECT_EQ(TQTypeCast::castNodeToImage(nullptr), nullptr);
    // A null node is an accepted input: the answer is null and nobody is told.
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_EQ(TQTypeCast::castNodeToImage(label), nullptr);
    ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
    TQMessageBox* box = TQMessageBox::m_allMessgeBox.front();
    EXPECT_EQ(box->getParent(), scene->getUINode());
    const char* shown = nullptr;
    for (EngineObject* child : box->getChildren()->data())
        if (auto* text = dynamic_cast<TQTextBox*>(child))
            shown = text->getText();
    // The text is a fixed beginning, "*06", with the tag path straight after it, here the single
    // tag 7.
    EXPECT_STREQ(shown, "*067");
}

// A node of the class after its no-argument init: the kind tests and the casts look at the class alone, so no
// class needs its pictures or data here.
template <class T>
TQNode* bareNode()
{
    // The helper runs the init without arguments and hands the node to the autorelease pool, so
    // callers get a node they do not own and must retain it to keep it past the pool's draining.
    return TQNode::autoreleasedAfterInit<TQNode>(new T());
}

// The busy overlay's init makes the one shared overlay from its spinner animation; a fresh one without it is as
// much of its class.
TQNode* busyOverlay()
{
    // The pool is given the node by hand, because the helper used for the other classes would run
    // init.
    auto* overlay = new TQActivityIndicator();
    overlay->autorelease();
    return overlay;
}

// The window skins and the message box's pictures in place, for the classes that load them at init.
struct WidgetClasses : TypeCast {
    // Written in the constructor, so the files are there before the body of any test makes a node.
    TempResourceRoots roots;
    WidgetClasses()
    {
        WindowSkins::write(roots);
        widgetart::writePictures(roots, widgetart::messageBoxPictures());
    }
};

// The maker is a plain function pointer, which an instance of bareNode fits as it stands. The name
// is the key by which the tests look an entry up.
struct NodeClass {
    const char* name;
    TQNode* (*make)();
};

// Every class with a record of its own or answering its base's, by its name.
const NodeClass kNodeClasses[] = {
    {"TQNode", bareNode<TQNode>},
    {"TQAnimationNode", bareNode<TQAnimationNode>},
    {"TQArmature", bareNode<TQArmature>},
    {"TQButton", bareNode<TQButton>},
    {"TQDigitNode", bareNode<TQDigitNode>},
    {"TQDragNode", bareNode<TQDragNode>},
    {"TQEdit", bareNode<TQEdit>},
    {"TQImage", bareNode<TQImage>},
    {"TQImageBatchNode", bareNode<TQImageBatchNode>},
    {"TQLabel", bareNode<TQLabel>},
    {"TQMultiPage", bareNode<TQMultiPage>},
    {"TQPageHint", bareNode<TQPageHint>},
    {"TQProgressBar", bareNode<TQProgressBar>},
    {"TQRadioButton", bareNode<TQRadioButton>},
    {"TQRadioGroup", bareNode<TQRadioGroup>},
    {"TQRoleNode", bareNode<TQRoleNode>},
    {"TQScissorNode", bareNode<TQScissorNode>},
    {"TQScrollBox", bareNode<TQScrollBox>},
    {"TQSlider", bareNode<TQSlider>},
    {"TQSpine", bareNode<TQSpine>},
    {"TQText", bareNode<TQText>},
    {"TQVideoNode", bareNode<TQVideoNode>},
    {"TQWindow", bareNode<TQWindow>},
    {"TQTable", bareNode<TQTable>},
    {"TQTimeNode", bareNode<TQTimeNode>},
    {"BattleFigher", bareNode<BattleFigher>},
    {"TQMessageBox", bareNode<TQMessageBox>},
    {"TQTableCell", bareNode<TQTableCell>},
    {"TQListBox", bareNode<TQListBox>},
    {"TQPageScrollBox", bareNode<TQPageScrollBox>},
    {"TQScrollTip", bareNode<TQScrollTip>},
    {"TQTextBox", bareNode<TQTextBox>},
    {"TQTableBox", bareNode<TQTableBox>},
    {"TQActivityIndicator", busyOverlay},
    {"TQActionNode", bareNode<TQActionNode>},
    {"TQChatItem", bareNode<TQChatItem>},
    {"TQDiffSpeedMap", bareNode<TQDiffSpeedMap>},
    {"TQParticleNode", bareNode<TQParticleNode>},
    {"TQSecTimer", bareNode<TQSecTimer>},
    {"TQSlideNode", bareNode<TQSlideNode>},
    {"TQTextAtlas", bareNode<TQTextAtlas>},
    {"TQVerbatimDisplayNode", bareNode<TQVerbatimDisplayNode>},
    {"QteWnd", bareNode<QteWnd>},
    {"AFKNode", bareNode<AFKNode>},
};

struct Cast {
    const char* name; // the target class
    // A plain function pointer needs the exact result type, so the lambdas in the table name
    // TQNode* as their result; left to themselves they would return the derived class and not
    // convert.
    TQNode* (*cast)(TQNode*);
};

const Cast kCasts[] = {
    {"TQAnimationNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToAnimationNode(n); }},
    {"TQButton", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToButton(n); }},
    {"TQDragNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToDragNode(n); }},
    {"TQEdit", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToEdit(n); }},
    {"TQImage", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToImage(n); }},
    {"TQLabel", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToLabel(n); }},
    {"TQListBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToListBox(n); }},
    {"TQMultiPage", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToMultiPage(n); }},
    {"TQPageHint", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToPageHint(n); }},
    {"TQPageScrollBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToPageScrollBox(n); }},
    {"TQTable", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToTable(n); }},
    {"TQTableBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToTableBox(n); }},
    {"TQTextBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToTextBox(n); }},
    {"TQWindow", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToWindow(n); }},
    {"TQProgressBar", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToProgressBar(n); }},
    {"TQDigitNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToDigitNode(n); }},
    {"TQScrollBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToScrollBox(n); }},
    {"TQScrollTip", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToScrollTip(n); }},
    {"TQMessageBox", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToMessageBox(n); }},
    {"TQArmature", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToArmature(n); }},
    {"BattleFigher", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToBattleFigher(n); }},
    {"AFKNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToAFKNode(n); }},
    {"TQTimeNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToTimeNode(n); }},
    {"TQScissorNode", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToScissorNode(n); }},
    {"TQSpine", [](TQNode* n) -> TQNode* { return TQTypeCast::castNodeToSpine(n); }},
};

// The entry of the name asked for; a name the table lacks fails the test.
template <class Entry, size_t N>
const Entry& byName(const Entry (&table)[N], const std::string& name)
{
    // A plain search by name, which works for both tables because their entries share that field.
    // The template takes the array's size along, so no end marker is needed.
    for (const Entry& entry : table)
        if (name == entry.name)
            return entry;
    // The failure is noted without stopping the test, and the first entry is returned so that the
    // reference stays valid. What the test reports after this is about that entry and not the one
    // asked for.
    ADD_FAILURE() << "no entry " << name;
    return table[0];
}

const NodeClass& nodeClass(const std::string& name) { return byName(kNodeClasses, name); }

const Cast& castTo(const std::string& target) { return byName(kCasts, target); }

// The record a class answers: its own, or for a class without one the record it borrows.
const char* answeredRecord(const std::string& name)
{
    // The declared records are searched first. A class found only among the borrowers answers the
    // name of its base, and a class in neither table gives null, which the callers treat as a
    // failure.
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        if (name == record.name)
            return record.name;
    for (const TQRuntimeClassDeclaration& borrower : kRuntimeClassBorrowers)
        if (name == borrower.name)
            return borrower.base;
    return nullptr;
}

// The declared records a record is a kind of: itself and its bases up to TQNode.
std::set<std::string> declaredKinds(const char* name)
{
    std::set<std::string> kinds;
    // Climbs one base at a time. The climb ends at a record without a base, or at a name that has
    // no record, since base then stays null.
    while (name) {
        kinds.insert(name);
        const char* base = nullptr;
        for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
            if (std::strcmp(name, record.name) == 0)
                base = record.base;
        name = base;
    }
    return kinds;
}

std::vector<const TQRuntimeClass*> linkedRecords()
{
    // TQNode's record is put in by hand, and the rest come from the linked list that starts at
    // pFirstClass. Should TQNode be in that list too, it is merely looked at twice.
    std::vector<const TQRuntimeClass*> records = {&TQNode::classTQNode};
    for (const TQRuntimeClass* record = TQRuntimeClass::pFirstClass; record; record = record->m_nextClass)
        records.push_back(record);
    return records;
}

TEST_F(WidgetClasses, EveryDeclaredClassHereHasANodeClassAndEveryRecordIsLinked)
{
    std::set<std::string> declared;
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        declared.insert(record.name);
    for (const TQRuntimeClassDeclaration& borrower : kRuntimeClassBorrowers)
        declared.insert(borrower.name);
    std::set<std::string> tested;
    // The insertion tells whether the name was new, so a class entered twice in the table fails
    // here instead of vanishing in the set.
    for (const NodeClass& c : kNodeClasses)
        EXPECT_TRUE(tested.insert(c.name).second) << c.name;
    // Compared as whole sets: a declared class without a maker fails, and so does a maker whose
    // class is not declared. Whoever adds a widget class has to extend both tables.
    EXPECT_EQ(declared, tested);

    std::set<std::string> linked;
    for (const TQRuntimeClass* record : linkedRecords())
        linked.insert(record->m_name);
    // Checked in one direction: a declared record must be linked, while a linked record that is
    // not declared passes.
    for (const TQRuntimeClassDeclaration& record : kRuntimeClassRecords)
        EXPECT_TRUE(linked.count(record.name)) << record.name;
}

TEST_F(WidgetClasses, EachClassAnswersItsRecordAndIsAKindOfExactlyItsRecordsBaseLine)
{
    const std::vector<const TQRuntimeClass*> records = linkedRecords();
    for (const NodeClass& c : kNodeClasses) {
        SCOPED_TRACE(c.name);
        TQNode* node = c.make();
        ASSERT_NE(node, nullptr);
        const char* answered = answeredRecord(c.name);
        ASSERT_NE(answered, nullptr);
        // A class without a record of its own gives its base's name here, so this name can differ
        // from the one in the table of makers.
        EXPECT_STREQ(node->getRuntimeClass()->m_name, answered);
        const std::set<std::string> kinds = declaredKinds(answered);
        // Each node is tested against all linked records, so a kind too many fails just as one too
        // few does. The set holds a name at most once, so its count is 0 or 1.
        for (const TQRuntimeClass* record : records)
            EXPECT_EQ(node->isKindOfClass(record), kinds.count(record->m_name) == 1) << "kind of " << record->m_name;
    }
}

// The text of the first text box in the message box. Without one it is null, which the string
// comparison takes as unequal to any text.
const char* shownText(const TQMessageBox* box)
{
    for (EngineObject* child : box->getChildren()->data())
        if (auto* text = dynamic_cast<TQTextBox*>(child))
            return text->getText();
    return nullptr;
}

// The answer and the number of boxes are kept apart because they do not follow from each other:
// some casts report the node and still give it back.
struct Row {
    const char* nodeClass; // null: the cast is given null
    const char* cast;
    bool answersTheNode;
    size_t boxes;
};

std::vector<Row> castMatrix()
{
    // Three groups: each cast on its own class, the named pairs, and the two overlays against
    // every cast. With 25 casts that makes 25 + 15 + 50 = 90 rows.
    std::vector<Row> rows;
    for (const Cast& c : kCasts)
        rows.push_back({c.name, c.name, true, 0});
    // These pairs pin down where the record and the C++ class part ways. A cast reports when the
    // record is not of the wanted kind, and the C++ type decides whether the node comes back, so a
    // time node cast to a label gives one box and the node.
    const Row named[] = {
        {nullptr, "TQButton", false, 0},
        {"TQListBox", "TQScrollBox", true, 0},
        {"TQLabel", "TQButton", false, 1},
        // Records that name TQNode although the class derives from a widget: reported, and still the node.
        {"TQTimeNode", "TQLabel", true, 1},
        {"BattleFigher", "TQImage", true, 1},
        {"TQTable", "TQDragNode", true, 1},
        {"TQVerbatimDisplayNode", "TQTextBox", true, 0},
        {"TQTableBox", "TQScrollBox", true, 0},
        {"TQMessageBox", "TQDragNode", true, 0},
        {"TQScrollTip", "TQTextBox", false, 1},
        // The quick-time window answers the window's record.
        {"QteWnd", "TQWindow", true, 0},
        {"QteWnd", "TQDragNode", false, 1},
        // The vignette is a plain node: no widget's cast takes it, and it is no fighter.
        {"AFKNode", "TQButton", false, 1},
        {"BattleFigher", "AFKNode", false, 1},
        {"TQImage", "AFKNode", false, 1},
    };
    rows.insert(rows.end(), std::begin(named), std::end(named));
    // Neither overlay is of a class that has a cast, so all of them must refuse it with one box.
    for (const char* overlay : {"TQActivityIndicator", "TQSlideNode"})
        for (const Cast& c : kCasts)
            rows.push_back({overlay, c.name, false, 1});
    return rows;
}

TEST_F(WidgetClasses, EveryCastAnswersAndReportsAsTheMatrixSays)
{
    // A scene must be running, or the boxes counted below could not be shown.
    director.runScene(TQBaseScene::scene());
    for (const Row& row : castMatrix()) {
        SCOPED_TRACE(std::string(row.nodeClass ? row.nodeClass : "null") + " as " + row.cast);
        TQNode* node = nullptr;
        if (row.nodeClass) {
            node = nodeClass(row.nodeClass).make();
            ASSERT_NE(node, nullptr);
            // The node is given no parent, so its path is this one tag and the box reads "*064".
            node->setTag(4);
        }
        // Boxes stay in the shared list until they are taken out, so those of the row before are
        // removed to let the count start at zero.
        TQMessageBox::removeAllMessageBox();
        EXPECT_EQ(castTo(row.cast).cast(node), row.answersTheNode ? node : nullptr);
        // Asserts and so stops at the first wrong count. With no box expected, the loop below has
        // nothing to check.
        ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), row.boxes);
        for (const TQMessageBox* box : TQMessageBox::m_allMessgeBox)
            EXPECT_STREQ(shownText(box), "*064");
    }
}

TEST_F(WidgetClasses, TheBoxShowsTheTagPathFromTheUiNode)
{
    TQBaseScene* scene = TQBaseScene::scene();
    director.runScene(scene);
    struct Case {
        std::vector<int> tags; // outermost first
        bool onTheUiNode;
        const char* shown;
    };
    // The first case hangs a chain of three nodes under the UI node and the second is a single
    // node outside the scene, to show that a path needs no UI node above it.
    const Case cases[] = {
        {{3, 12, 7}, true, "*063-12-7"},
        {{5}, false, "*065"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // With no parent to start from, the outermost node stays loose and the path begins with
        // that node's own tag.
        TQNode* parent = c.onTheUiNode ? scene->getUINode() : nullptr;
        TQNode* node = nullptr;
        for (int tag : c.tags) {
            node = TQNode::node();
            node->setTag(tag);
            if (parent)
                parent->addChild(node);
            // Each new node becomes the parent of the next, and the innermost is the one that is
            // cast.
            parent = node;
        }
        TQMessageBox::removeAllMessageBox();
        EXPECT_EQ(TQTypeCast::castNodeToButton(node), nullptr);
        ASSERT_EQ(TQMessageBox::m_allMessgeBox.size(), 1u);
        EXPECT_STREQ(shownText(TQMessageBox::m_allMessgeBox.front()), c.shown);
    }
}

TEST_F(WidgetClasses, WithoutARunningSceneAFailedCastShowsNothingAndAnswersAsEver)
{
    TQNode* label = nodeClass("TQLabel").make();
    // The time node is reported and still given back, the label is reported and refused, so both
    // kinds of failed cast are tried without a scene.
    TQNode* time = nodeClass("TQTimeNode").make();
    EngineLog::clearRecent();
    EXPECT_EQ(TQTypeCast::castNodeToButton(label), nullptr);
    EXPECT_EQ(TQTypeCast::castNodeToLabel(time), time);
    // Without a scene no box is left in the list, yet the log carries both reports and the answers
    // are the same as with a scene.
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
    EXPECT_TRUE(EngineLog::contains("is no TQButton"));
    EXPECT_TRUE(EngineLog::contains("is no TQLabel"));
    // The boxes that could not be shown go with the next tick.
    director.step();
    EXPECT_TRUE(TQMessageBox::m_allMessgeBox.empty());
}

} // namespace
