// What the chat window tests share: the markup fixture's scene, pictures and tables with the window and bubble skins
// and the tab titles, localised bracket texts, the window that the scripts' "Chat_getWnd" builds (any child left
// out or of another class), the opening as the chat processor does it, and chat lines.
#pragma once

#include "ChatController.h"
#include "ChatDataManager.h"
#include "DataFileFixture.h"
#include "FrameCapture.h"
#include "Global.h"
#include "LanguageTextParser.h"
#include "MarkupFixture.h"
#include "NavigateStyle.h"
#include "TQButton.h"
#include "TQChatItem.h"
#include "TQChatItemData.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQLabel.h"
#include "TQListBox.h"
#include "TQMultiPage.h"
#include "TQNavigationController.h"
#include "TQWindow.h"
#include "WindowSkins.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace chatwindowfixture {

using namespace TQEngine;
using namespace markupfixture;

enum class Kind { DragNode, MultiPage, Button, Edit, Node };

// The window's children by their path below the window ("7"; "2-8" is input panel child 8), with their classes.
inline const std::vector<std::pair<std::string, Kind>>& windowChildren()
{
    static const std::vector<std::pair<std::string, Kind>> children = {
        {"2", Kind::DragNode}, {"4", Kind::MultiPage}, {"7", Kind::Button},     {"15", Kind::Button},
        {"16", Kind::Button},  {"17", Kind::Button},   {"18", Kind::Button},    {"2-5", Kind::Button},
        {"2-6", Kind::Node},   {"2-8", Kind::Edit},    {"2-9", Kind::Node},     {"2-10", Kind::Node},
        {"2-11", Kind::Node},  {"2-12", Kind::Node},   {"2-13", Kind::Edit},    {"2-14", Kind::Edit},
    };
    return children;
}

// The tab title pictures, 8 pixels wide and as many high as their number's last two digits, so each is told
// apart when drawn.
inline const std::vector<std::string>& tabTitles()
{
    static const std::vector<std::string> titles = {"img/img7708.png", "img/img7709.png", "img/img7710.png",
                                                    "img/img7711.png", "img/img7712.png", "img/img7713.png"};
    return titles;
}

// Localised texts of a header: the brackets around a name, the private mark and the own-side mark.
struct HeaderTexts {
    std::string open;
    std::string close;
    std::string privateMark = "To";
    std::string ownMark = "<me>";
    std::string ownEnd = ":";
};

inline const HeaderTexts kTwoByteBrackets{"\xC2\xAB", "\xC2\xBB"};
inline const HeaderTexts kOneByteBrackets{"[", "]"};

class ChatWindowTest : public MarkupTest {
protected:
    static constexpr float kWindowWidth = 300;
    static constexpr float kWindowHeight = 280;

    void SetUp() override
    {
        MarkupTest::SetUp();
        WindowSkins::write(roots);
        writeNinePatch(53, 0x2050a0ffu);
        writeNinePatch(93, 0x20a050ffu);
        writeNinePatch(10, 0x505050ffu);
        for (const std::string& title : tabTitles()) {
            const int height = std::stoi(title.substr(title.size() - 6, 2));
            roots.writePng(title, 8, height, [](int, int) { return 0xffffffffu; });
        }
        writeTexts(kTwoByteBrackets);
        Global::getSingleton()->m_userInfo.userName = "Me";
        engine.onGlobal("Chat_getWnd", [this] { buildWindow(); });
    }

    void TearDown() override
    {
        LanguageTextParser::purgeSingleton();
        ChatDataManager::purgeSingleton();
        MarkupTest::TearDown();
    }

    void writeNinePatch(int skin, uint32_t colour)
    {
        const std::string name = "kernal/9Atlas" + std::to_string(skin);
        roots.writePng(name + ".png", 30, 30, [colour](int, int) { return colour; });
        roots.writeResource(name + ".txt", "left = 10\nright = 10\ntop = 10\nbottom = 10\n");
    }

    // The texts every header is made of, read afresh at their next use.
    void writeTexts(const HeaderTexts& texts)
    {
        writeInstalledDataFile(roots, "i18n",
                               "\"str2225\" = \"" + texts.open + "\";\n\"str2226\" = \"" + texts.close +
                                   "\";\n\"str2192\" = \"" + texts.privateMark + "\";\n\"str2184\" = \"" +
                                   texts.ownMark + "\";\n\"str2193\" = \"" + texts.ownEnd + "\";\n");
        LanguageTextParser::purgeSingleton();
    }

    // What "Chat_getWnd" does: a window with tag 160 on the UI node and its children, but those left out, and
    // those of another class as labels.
    void buildWindow()
    {
        window = TQWindow::window();
        ASSERT_NE(window, nullptr);
        window->setContentSize(Size(kWindowWidth, kWindowHeight));
        window->setAnchorPoint(Point(0.5f, 0.5f));
        window->setTag(ChatController::kWindowTag);
        scene->getUINode()->addChild(window);
        TQNode* panel = nullptr;
        for (const auto& [path, kind] : windowChildren()) {
            const bool inPanel = path.rfind("2-", 0) == 0;
            TQNode* parent = inPanel ? panel : window;
            TQNode* child = leftOut.count(path) ? nullptr : otherClass.count(path) ? otherNode() : make(kind);
            if (path == "2")
                panel = child;
            if (!child || !parent)
                continue;
            const int tag = std::stoi(inPanel ? path.substr(2) : path);
            child->setTag(tag);
            child->setPosition(placeOf(path, tag));
            parent->addChild(child);
        }
        ++windowsBuilt;
    }

    // The input panel along the bottom, the tabs above it, the window's buttons in a column at the right edge
    // (send at the top, close below it), the panel's children in a row; the window's right edge above the panel
    // is left free for touches.
    static Point placeOf(const std::string& path, int tag)
    {
        if (path == "2")
            return Point(0, 0);
        if (path == "4")
            return Point(0, 40);
        if (path.rfind("2-", 0) == 0)
            return Point(static_cast<float>(tag == 5 ? 270 : tag == 8 || tag == 14 ? 0 : tag == 13 ? 100 : 200), 10);
        const int row = tag == 7 ? 0 : tag - 14;
        return Point(270, static_cast<float>(250 - 25 * row));
    }

    static TQNode* make(Kind kind)
    {
        switch (kind) {
        case Kind::DragNode: {
            TQDragNode* panel = TQDragNode::node();
            panel->setContentSize(Size(kWindowWidth, 40));
            return panel;
        }
        case Kind::MultiPage: {
            TQMultiPage* tabs = TQMultiPage::pageWithType(EnumMultiPageTypeLarge);
            tabs->setContentSize(Size(260, 240));
            return tabs;
        }
        case Kind::Button: {
            TQButton* button = TQButton::button();
            button->setTitle("B", kDefaultFontName, 12, Color4B(255, 255, 255, 255));
            button->setContentSize(Size(30, 20));
            return button;
        }
        case Kind::Edit: {
            TQEdit* edit = TQEdit::edit();
            edit->setContentSize(Size(100, 20));
            return edit;
        }
        case Kind::Node:
            break;
        }
        TQNode* node = TQNode::node();
        node->setContentSize(Size(20, 20));
        return node;
    }

    static TQNode* otherNode() { return TQLabel::labelWithStringFont("x", kDefaultFontName, 12); }

    // The chat processor's opening: a new controller, built, tagged 512, on the private page when a name is
    // given, pushed sliding in from the left. Null when the build fails.
    ChatController* open(const char* privateName = nullptr)
    {
        auto* controller = new ChatController();
        controller->autorelease();
        if (!controller->init())
            return nullptr;
        controller->setTag(ChatController::kControllerTag);
        if (privateName)
            controller->setPrivateTalkWithName(privateName);
        TQWindow* shown = controller->getWindow();
        if (!shown)
            return nullptr;
        const Point target(shown->getContentSize().width / 2, HeadlessDirector::kHeightInPoints / 2);
        if (!scene->getNavigationController()->pushWindowController(controller, target, NavigateStyleLeftToRight))
            return nullptr;
        return controller;
    }

    // Opened and its push over.
    ChatController* opened(const char* privateName = nullptr)
    {
        ChatController* controller = open(privateName);
        if (controller)
            wait(0.35f);
        return controller;
    }

    void wait(float seconds) { director.step(static_cast<int>(std::ceil(seconds * 60)) + 1); }

    ChatController* chatOnStack() const
    {
        return dynamic_cast<ChatController*>(
            scene->getNavigationController()->getWindowControllerByTag(ChatController::kControllerTag));
    }

    static TQChatItemData* newLine(const std::string& header, const std::string& text, bool self = false,
                                   const std::string& userInfo = std::string())
    {
        auto* line = new TQChatItemData();
        line->autorelease();
        line->m_header = header;
        line->m_text = text;
        line->m_isSelf = self;
        line->m_userInfoStr = userInfo;
        return line;
    }

    // "line 1" to "line n" from «Ann», kept in the list of the page.
    static void storeLines(int page, int count, const std::string& prefix = "line ")
    {
        ChatDataManager* store = ChatDataManager::getSingleton();
        for (int i = 1; i <= count; ++i) {
            TQChatItemData* line = newLine("Ann", prefix + std::to_string(i));
            if (page == 0)
                store->addAllData(line, false);
            else if (page == 1)
                store->addFamilyData(line, false);
            else
                store->addPrivateData(line);
        }
    }

    // The plain texts of a list box's lines, top first: each holder's chat item's text runs.
    static std::vector<std::string> shownTexts(const TQListBox* box)
    {
        std::vector<std::string> texts;
        if (!box)
            return texts;
        for (unsigned int i = 0; i < box->itemCount(); ++i)
            texts.push_back(shownText(box->getItems()->objectAtIndex(i)));
        return texts;
    }

    static std::string shownText(const TQNode* holder)
    {
        const TQChatItem* item = firstChild<TQChatItem>(holder);
        const TQText* text = item ? firstChild<TQText>(item->getPanel()) : nullptr;
        return text ? richTextSummary(text) : std::string();
    }

    template <class T>
    static T* firstChild(const SceneNode* parent)
    {
        const ObjectArray<SceneNode>* children = parent ? parent->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i)
            if (auto* child = dynamic_cast<T*>(children->objectAtIndex(i)))
                return child;
        return nullptr;
    }

    // The tab title pictures drawn in the last frame, in tab order.
    std::vector<std::string> drawnTabTitles() const
    {
        std::vector<std::pair<float, std::string>> drawn;
        for (const DrawCommand& command : capture.recorder().commands())
            for (const std::string& title : tabTitles())
                if (command.kind == DrawCommand::TexturedQuad && endsWith(command.textureSource, title))
                    drawn.emplace_back(command.points[0].x, title);
        std::sort(drawn.begin(), drawn.end());
        std::vector<std::string> titles;
        for (const auto& entry : drawn)
            titles.push_back(entry.second);
        return titles;
    }

    static bool endsWith(const std::string& text, const std::string& end)
    {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }

    FrameCapture capture;
    std::set<std::string> leftOut;
    std::set<std::string> otherClass;
    TQWindow* window = nullptr;
    int windowsBuilt = 0;
};

} // namespace chatwindowfixture
