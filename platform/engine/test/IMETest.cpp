// Keyboard input: who may take and give up the keyboard, and where typing goes.
#include "GLView.h"
#include "HeadlessDirector.h"
#include "IMEDelegate.h"
#include "IMEDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Plays a text field whose consent to take or give up the keyboard is a plain flag, and runs it
// against the shared IMEDispatcher. The tests flip the flags, attach or detach, then compare the
// dispatcher's holder, the typed text and a log that two fields may share, so that the order of
// callbacks across them shows. The dispatcher outlives each test, so a Field that goes out of
// scope while holding the keyboard has to free it before the next test attaches its own.
struct Field : IMEDelegate {
    explicit Field(std::string name, std::vector<std::string>* log = nullptr) : name(std::move(name)), log(log) {}
    bool canAttachWithIME() override { return agreesToAttach; }
    bool canDetachWithIME() override { return agreesToDetach; }
    void didAttachWithIME() override { note("attached"); }
    void didDetachWithIME() override { note("detached"); }
    void insertText(const char* typed, int length) override { text.append(typed, static_cast<std::size_t>(length)); }
    void deleteBackward() override
    {
        // pop_back on an empty string is undefined, so a delete with nothing typed changes
        // nothing.
        if (!text.empty())
            text.pop_back();
    }
    const char* getContentText() override { return text.c_str(); }
    void note(const char* what)
    {
        if (log)
            log->push_back(name + " " + what);
    }
    std::string name;
    std::vector<std::string>* log;
    bool agreesToAttach = true;
    bool agreesToDetach = true;
    std::string text;
};
} // namespace

TEST(IME, AttachNeedsTheHolderToLetGoAndTheNewcomerToAgree)
{
    std::vector<std::string> log;
    Field first("first", &log), second("second", &log);
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    EXPECT_TRUE(first.attachWithIME());
    first.agreesToDetach = false;
    // The newcomer agrees here; the holder's refusal alone blocks it.
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_EQ(ime->getHolder(), &first);
    first.agreesToDetach = true;
    second.agreesToAttach = false;
    // The holder would let go now, but it must not lose the keyboard to a newcomer that refuses.
    EXPECT_FALSE(second.attachWithIME());
    EXPECT_EQ(ime->getHolder(), &first);
    second.agreesToAttach = true;
    EXPECT_TRUE(second.attachWithIME());
    // The two refused attempts leave no entry, so both sides are asked before either is told.
    EXPECT_EQ(log, (std::vector<std::string>{"first attached", "first detached", "second attached"}));
}

TEST(IME, OnlyTheHolderDetachesAndOnlyWhenItAgrees)
{
    Field holder("holder"), other("other");
    ASSERT_TRUE(holder.attachWithIME());
    // This field agrees to detach by default; it fails because it is not the holder.
    EXPECT_FALSE(other.detachWithIME());
    holder.agreesToDetach = false;
    EXPECT_FALSE(holder.detachWithIME());
    holder.agreesToDetach = true;
    EXPECT_TRUE(holder.detachWithIME());
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getHolder(), nullptr);
}

TEST(IME, TypingAndDeleteReachTheHolderAtTheNextFrame)
{
    HeadlessDirector headless;
    headless.runScene();
    Field holder("holder"), other("other");
    headless.typeText("lost");
    // With no holder at this frame the text is dropped, not kept for the field that attaches next.
    headless.step();
    ASSERT_TRUE(holder.attachWithIME());
    headless.typeText("ab");
    headless.pressDelete();
    headless.typeText("cd");
    // Input waits for the next frame, so nothing has arrived yet.
    EXPECT_EQ(holder.text, "");
    headless.step();
    // Typing and deletes keep their order: "ab" loses its b, then "cd" follows.
    EXPECT_EQ(holder.text, "acd");
    EXPECT_EQ(other.text, "");
    EXPECT_STREQ(IMEDispatcher::sharedDispatcher()->getContentText(), "acd");
}

TEST(IME, AHolderThatGoesAwayFreesTheKeyboard)
{
    {
        Field holder("holder");
        ASSERT_TRUE(holder.attachWithIME());
    }
    EXPECT_EQ(IMEDispatcher::sharedDispatcher()->getHolder(), nullptr);
    EXPECT_STREQ(IMEDispatcher::sharedDispatcher()->getContentText(), "");
    // Nothing is expected of this call but that it returns with no holder to take the text.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText("x", 1);
}

TEST(IME, TheViewRecordsTheKeyboardState)
{
    HeadlessDirector headless;
    GLView* view = headless.view();
    EXPECT_FALSE(view->isKeyboardShown());
    view->setKeyboardType(3);
    view->setReturnKeyType(1);
    view->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_EQ(view->getKeyboardType(), 3);
    EXPECT_EQ(view->getReturnKeyType(), 1);
}
