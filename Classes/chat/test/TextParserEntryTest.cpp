// The parser's entry points for text boxes and texts: where they cut at "_", where they put line breaks, what
// they clear, and how far a colour code and a "^" reach.
#include "MarkupFixture.h"

#include "TQTextBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace markupfixture;

namespace {

// Lays short marked-up strings through the shared parser and compares the runs and breaks left in
// the text control with an expected summary. newBox builds the starting state, a box whose text
// control already holds "old", so a summary shows whether a call appended to the text or cleared
// it. The first test drives the parser directly from a table of calls. The second goes through the
// box's own methods and also checks the raw text the box keeps.
struct MarkupEntry : MarkupTest {
    // A box on the UI node that holds the shared parser, with "old" already in its text control.
    TQTextBox* newBox()
    {
        TQTextBox* box = TQTextBox::boxWithWidthHeight(600, 200);
        scene->getUINode()->addChild(box);
        // Goes straight to the text control before the parser is attached, so the box's own text
        // methods have no part in the starting content.
        box->getTextControl()->addNormalText("old", Color4B(255, 255, 255, 255));
        box->setParserDelegate(parser);
        return box;
    }
};

TEST_F(MarkupEntry, EachEntryPointLaysItsTextAsItsOwnRulesSay)
{
    // One row of the table: call receives the parser, a fresh box and that box's text control and
    // uses what it needs; shown is the whole expected summary, with "old" included where it
    // survives.
    struct Case {
        const char* name;
        std::function<void(TQTextParser*, TQTextBox*, TQText*)> call;
        std::string shown;
    };
    const std::string old = run("old");
    const Case cases[] = {
        // Each "_"-piece is a parse of its own, so the colour stops at the "_"; a direct parse keeps it.
        {"addText cuts at _", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addText(b, "*12ab_cd"); },
         joined({old, run("ab", 12), kBreak, run("cd")})},
        {"parser keeps the colour", [](TQTextParser* p, TQTextBox*, TQText* t) { p->parser(t, "*12ab_cd", nullptr); },
         joined({old, run("ab", 12), kBreak, run("cd", 12)})},
        {"addText skips a leading _", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addText(b, "_ab"); },
         joined({old, run("ab")})},
        {"addText keeps an empty piece", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addText(b, "ab__cd"); },
         joined({old, run("ab"), kBreak, kBreak, run("cd")})},
        {"addText of _ alone", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addText(b, "_"); }, old},
        {"addContent as addText", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addContent(b, "a_b"); },
         joined({old, run("a"), kBreak, run("b")})},
        {"setText on a box clears it", [](TQTextParser* p, TQTextBox* b, TQText*) { p->setText(b, "*05new_x"); },
         joined({run("new", 5), kBreak, run("x")})},
        {"addLine on a box does not cut", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addLine(b, "*05x_y"); },
         joined({old, kBreak, run("x", 5), kBreak, run("y", 5)})},
        {"setText on a text puts a break before every piece",
         [](TQTextParser* p, TQTextBox*, TQText* t) { p->setText(t, "ab_cd"); },
         joined({old, kBreak, run("ab"), kBreak, run("cd")})},
        {"setText on a text without _", [](TQTextParser* p, TQTextBox*, TQText* t) { p->setText(t, "ab"); },
         joined({old, run("ab")})},
        {"addLine on a text", [](TQTextParser* p, TQTextBox*, TQText* t) { p->addLine(t, "ab"); },
         joined({old, kBreak, run("ab")})},
        // A "^" hides the rest of its own piece only.
        {"addText: ^ serves its piece", [](TQTextParser* p, TQTextBox* b, TQText*) { p->addText(b, "ab^zz_cd"); },
         joined({old, run("ab"), kBreak, run("cd")})},
        {"parser: ^ hides the rest", [](TQTextParser* p, TQTextBox*, TQText* t) { p->parser(t, "ab^zz_cd", nullptr); },
         joined({old, run("ab")})},
        {"null texts", [](TQTextParser* p, TQTextBox* b, TQText* t) {
             // None of these calls may change the text, so the summary stays at "old". The casts
             // choose between the box and the text overloads, which a bare nullptr would leave
             // open.
             p->addText(b, nullptr);
             p->setText(t, nullptr);
             p->addLine(static_cast<TQTextBox*>(nullptr), "x");
             p->addText(nullptr, "x");
             p->setText(static_cast<TQText*>(nullptr), "x");
         },
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each row keeps the rows independent: what one call adds or clears can't
        // reach the next summary.
        TQTextBox* box = newBox();
        c.call(parser, box, box->getTextControl());
        EXPECT_EQ(richTextSummary(box->getTextControl()), c.shown);
    }
}

TEST_F(MarkupEntry, ABoxWithTheParserLaysItsTextsThroughItAndKeepsThemWhole)
{
    TQTextBox* box = newBox();
    box->setText("*05ab_cd", Color4B(0, 0, 0, 255));
    // The leading "_" makes no break here, so "ef" lands on the line of "cd", yet getText below
    // still returns that "_" as it was passed.
    box->addText("_*12ef", Color4B(0, 0, 0, 255));
    box->addLine("gh", Color4B(0, 0, 0, 255));
    EXPECT_EQ(richTextSummary(box->getTextControl()),
              joined({run("ab", 5), kBreak, run("cd"), run("ef", 12), kBreak, run("gh")}));
    EXPECT_STREQ(box->getText(), "*05ab_cd_*12ef\ngh");
    EXPECT_GE(box->getContentSize().height, static_cast<float>(box->getTextControl()->getTextHeight()));
}

} // namespace
