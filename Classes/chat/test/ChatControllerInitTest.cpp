// Building the chat window from the window the scripts make: every required child, a missing one or one of another
// class, what the build sets up, and the private layout.
#include "ChatWindowFixture.h"

#include "DesignUnits.h"
#include "Director.h"
#include "EngineLog.h"
#include "Scene.h"
#include "TQReturnKeyType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace chatwindowfixture;

class ChatInit : public ChatWindowTest {
protected:
    // A new controller, built.
    bool build()
    {
        auto* controller = new ChatController();
        // Handed to the autorelease pool before init runs, so that a controller whose build fails
        // is released as well as one that succeeds.
        controller->autorelease();
        built = controller;
        return controller->init();
    }

    // A plain pointer that keeps nothing alive; it is set before init runs, so it also points to a
    // controller whose build failed.
    ChatController* built = nullptr;
};

TEST_F(ChatInit, EachRequiredChildMissingOrOfAnotherClassFailsWithTheWindowOffTheUINode)
{
    struct Case {
        const char* path;
        const char* className;
    };
    // A path lists tags from the window down: "2-5" is the child tagged 5 of the window's child
    // tagged 2. `className` is the class the build requires there.
    const Case cases[] = {
        {"2", "TQDragNode"}, {"4", "TQMultiPage"}, {"7", "TQButton"}, {"15", "TQButton"}, {"16", "TQButton"},
        {"17", "TQButton"},  {"18", "TQButton"},   {"2-5", "TQButton"}, {"2-8", "TQEdit"},  {"2-13", "TQEdit"},
        {"2-14", "TQEdit"},
    };
    for (const Case& c : cases) {
        for (bool missing : {true, false}) {
            SCOPED_TRACE(std::string(c.path) + (missing ? " missing" : " of another class"));
            // Both sets are emptied first, so that in each round exactly one child is wrong and
            // the failure can be put down to it.
            leftOut.clear();
            otherClass.clear();
            (missing ? leftOut : otherClass).insert(c.path);
            const unsigned int before = scene->getUINode()->getChildrenCount();
            EngineLog::clearRecent();
            EXPECT_FALSE(build());
            EXPECT_EQ(scene->getUINode()->getChildByTag(ChatController::kWindowTag), nullptr);
            EXPECT_EQ(scene->getUINode()->getChildrenCount(), before);
            EXPECT_EQ(window->getParent(), nullptr);
            // A child of another class is logged with the class it should have been; a missing
            // child must leave no such line, which is why the log is cleared before each build.
            EXPECT_EQ(EngineLog::contains(std::string("is no ") + c.className), !missing);
            director.step();
        }
    }
    // 11 children, each once missing and once of another class, make 22 builds, and each build
    // asks the scripts for the window once.
    EXPECT_EQ(engine.countCalls("callGlobalFunction(Chat_getWnd)"), 22);
}

TEST_F(ChatInit, WithoutTheScriptsWindowOrARunningSceneTheBuildFails)
{
    engine.onGlobal("Chat_getWnd", {});
    EXPECT_FALSE(build());

    // Another class under the window's tag stays where the scripts put it.
    TQNode* other = otherNode();
    other->setTag(ChatController::kWindowTag);
    scene->getUINode()->addChild(other);
    EngineLog::clearRecent();
    EXPECT_FALSE(build());
    EXPECT_TRUE(EngineLog::contains("is no TQWindow"));
    EXPECT_EQ(other->getParent(), scene->getUINode());

    // The replacement takes hold with the next step, so the build is tried after it, with a bare
    // scene running.
    director.director()->replaceScene(Scene::node());
    director.step();
    EXPECT_FALSE(build());
}

TEST_F(ChatInit, TheBuildTakesTheWindowAndBindsItsFieldsPagesAndButtonsWithoutFillingAnything)
{
    ASSERT_TRUE(build());
    ChatController* controller = built;
    EXPECT_EQ(controller->getWindow(), window);
    // By now the window has left the UI node, while the controller refers to it and carries the
    // window tag itself.
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(controller->getTag(), ChatController::kWindowTag);
    EXPECT_FALSE(window->getBgNode()->getIsVisible());

    struct Field {
        TQEdit* edit;
        int tag;
        unsigned int maxChars;
    };
    for (const Field& field : {Field{controller->getMessageEdit(), 8, 100},
                               Field{controller->getPrivateMessageEdit(), 14, 100},
                               Field{controller->getPrivateNameEdit(), 13, 60}}) {
        SCOPED_TRACE(field.tag);
        ASSERT_NE(field.edit, nullptr);
        EXPECT_EQ(field.edit, controller->getInputPanel()->getChildByTag(field.tag));
        EXPECT_EQ(field.edit->getMaxCharCount(), field.maxChars);
        EXPECT_EQ(field.edit->getReturnKeyType(), TQReturnKeySend);
        // The number is pinned beside the name, so that renumbering the enum is noticed too.
        EXPECT_EQ(field.edit->getReturnKeyType(), 7);
        EXPECT_EQ(field.edit->getDelegate(), controller);
        EXPECT_EQ(field.edit->getBottomColor(), Color4B(0, 0, 0, 0));
    }
    EXPECT_EQ(controller->getInputPanel(), window->getChildByTag(2));
    EXPECT_EQ(controller->getSendButton(), window->getChildByTag(7));
    EXPECT_EQ(controller->getPlusButton(), controller->getInputPanel()->getChildByTag(5));
    struct Choice {
        TQButton* button;
        int tag;
    };
    for (const Choice& choice : {Choice{controller->getAddEquipButton(), 16}, Choice{controller->getAddPetButton(), 17},
                                 Choice{controller->getAddItemButton(), 18}}) {
        EXPECT_EQ(choice.button, window->getChildByTag(choice.tag));
        EXPECT_FALSE(choice.button->getIsVisible()) << choice.tag;
    }

    TQMultiPage* tabs = controller->getMultiPage();
    ASSERT_EQ(tabs, window->getChildByTag(4));
    EXPECT_EQ(tabs->getDelegate(), controller);
    EXPECT_EQ(tabs->selectedPageIndex(), 0);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        TQDragNode* node = controller->getPageNode(page);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(tabs->getPageWithIndex(page), node);
        EXPECT_EQ(node->getContentSize(), Size(DesignUnits::x(245), DesignUnits::y(245)));
        EXPECT_FALSE(node->getFrameVisibled());
        // Page 0 is already selected at this point, yet it has neither a list box nor lines:
        // selecting it during the build must not fill it.
        EXPECT_EQ(controller->existingListBox(page), nullptr);
        EXPECT_FALSE(controller->isPageFilled(page));
    }
    EXPECT_EQ(tabs->getPageWithIndex(3), nullptr);
    EXPECT_TRUE(tabs->isPageFirstTimeSelected(1));

    // The window starts in the public layout: these children are hidden and shown as after
    // setPrivateNodeIsVisible(false).
    for (int tag : {9, 10, 11, 12, 13, 14})
        EXPECT_FALSE(controller->getInputPanel()->getChildByTag(tag)->getIsVisible()) << tag;
    for (int tag : {6, 8})
        EXPECT_TRUE(controller->getInputPanel()->getChildByTag(tag)->getIsVisible()) << tag;
    EXPECT_EQ(controller->onEditInsertText(controller->getMessageEdit(), "\n", 1), 0);
    EXPECT_EQ(windowsBuilt, 1);
}

TEST_F(ChatInit, ThePrivateLayoutSkipsAMissingChildAndSwitchesTheOthers)
{
    // The order carries meaning: the first six belong to the private layout, the last two to the
    // public one, and the `i < 6` below splits them there. With `on` true, 9 to 14 must show while
    // 6 and 8 are hidden.
    const int layout[] = {9, 10, 11, 12, 13, 14, 6, 8};
    for (int missing : layout) {
        SCOPED_TRACE(missing);
        // Each round needs a fresh build, because the removed child does not come back and the
        // later rounds read it.
        ASSERT_TRUE(build());
        TQDragNode* panel = built->getInputPanel();
        panel->removeChildByTag(missing, true);
        for (bool on : {true, false}) {
            built->setPrivateNodeIsVisible(on);
            for (int i = 0; i < 8; ++i) {
                if (layout[i] == missing)
                    continue;
                EXPECT_EQ(panel->getChildByTag(layout[i])->getIsVisible(), i < 6 ? on : !on) << layout[i];
            }
        }
        director.step();
    }
}

} // namespace
