// The chat window's controller.
#include "ChatController.h"

#include "ChatDataManager.h"
#include "ChatProcessor.h"
#include "DesignUnits.h"
#include "Director.h"
#include "Global.h"
#include "HeldReference.h"
#include "LanguageTextParser.h"
#include "MoveTo.h"
#include "SaturatingCast.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQChatItem.h"
#include "TQChatItemData.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQListBox.h"
#include "TQMultiPage.h"
#include "TQNavigationController.h"
#include "TQPath.h"
#include "TQReturnKeyType.h"
#include "TQTypeCast.h"
#include "TQWindow.h"

#include <string>
#include <string_view>

using namespace TQEngine;

namespace {

// Window children.
constexpr int kInputPanelTag = 2;
constexpr int kMultiPageTag = 4;
constexpr int kSendTag = 7;
constexpr int kCloseTag = 15;
constexpr int kAddEquipTag = 16;
constexpr int kAddPetTag = 17;
constexpr int kAddItemTag = 18;
// A picker the scripts may put on the window; a touch inside the window takes it away.
constexpr int kPickerTag = 100;
// Input panel children.
constexpr int kPlusTag = 5;
constexpr int kMessageTag = 8;
constexpr int kPrivateNameTag = 13;
constexpr int kPrivateMessageTag = 14;
// Shown on the private page (the first six) and on the others (the last two).
constexpr int kPrivateLayout[8] = {9, 10, 11, 12, 13, 14, 6, 8};
constexpr int kPrivateOnlyCount = 6;

constexpr int kKeyboardMoveTag = 0x43686174;
constexpr float kKeyboardMoveSeconds = 0.2f;

// The tab titles of each page, selected and not.
const char* const kSelectedTabTitles[3] = {"img/img7708.png", "img/img7709.png", "img/img7710.png"};
const char* const kOtherTabTitles[3] = {"img/img7711.png", "img/img7712.png", "img/img7713.png"};

void callGlobal(const char* name)
{
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->callGlobalFunction(name);
}

TQNode* childOf(SceneNode* parent, int tag)
{
    return parent ? dynamic_cast<TQNode*>(parent->getChildByTag(tag)) : nullptr;
}

std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// A positive decimal number without a leading zero at `at`, within the int range: its end, or `at` when there is
// none there. Reads no further than one byte past the digits it takes.
std::size_t plainNumberEnd(std::string_view text, std::size_t at)
{
    if (at >= text.size() || text[at] < '1' || text[at] > '9')
        return at;
    long long value = 0;
    std::size_t end = at;
    for (; end < text.size() && isDigit(text[end]); ++end) {
        value = value * 10 + (text[end] - '0');
        if (value > 2147483647)
            return at;
    }
    return end;
}

} // namespace

ChatController::~ChatController()
{
    for (TQListBox* box : {m_worldListBox, m_privateListBox, m_familyListBox}) {
        if (box) {
            box->cleanup();
            box->release();
        }
    }
}

// Building the window

bool ChatController::init()
{
    callGlobal("Chat_getWnd");
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNode* ui = scene ? scene->getUINode() : nullptr;
    TQWindow* window = TQTypeCast::castNodeToWindow(childOf(ui, kWindowTag));
    if (!window)
        return false;
    HeldReference hold(window);
    window->removeFromParentAndCleanup(true);
    return TQWindowController::init(window) && bindChildren();
}

bool ChatController::bindChildren()
{
    TQWindow* window = getWindow();
    window->setSelectorOnTouched(this, nodeCallbackSelector(&ChatController::onWindowTouched));
    window->setBgVisibled(false);

    m_inputPanel = TQTypeCast::castNodeToDragNode(childOf(window, kInputPanelTag));
    if (!m_inputPanel)
        return false;
    TQButton* close = TQTypeCast::castNodeToButton(childOf(window, kCloseTag));
    if (!close)
        return false;
    close->setSelectorOnButtonClicked(this, nodeCallbackSelector(&ChatController::onCloseClicked));
    m_multiPage = TQTypeCast::castNodeToMultiPage(childOf(window, kMultiPageTag));
    if (!m_multiPage)
        return false;
    m_multiPage->setDelegate(this);

    for (int page = 0; page < 3; ++page) {
        TQDragNode* node = TQDragNode::node();
        if (!node)
            break;
        node->setFrame9AtlasType(10);
        node->setFrameVisibled(false);
        node->setContentSize(Size(DesignUnits::x(245), DesignUnits::y(245)));
        m_multiPage->addPage(node);
        m_pageNodes[page] = node;
        setTabTitle(page, kSelectedTabTitles[page]);
    }

    const struct {
        int tag;
        unsigned int maxChars;
        TQEdit* ChatController::*member;
    } edits[] = {{kMessageTag, 100, &ChatController::m_messageEdit},
                 {kPrivateMessageTag, 100, &ChatController::m_privateMessageEdit},
                 {kPrivateNameTag, 60, &ChatController::m_privateNameEdit}};
    for (const auto& field : edits) {
        TQEdit* edit = TQTypeCast::castNodeToEdit(childOf(m_inputPanel, field.tag));
        if (!edit)
            return false;
        this->*field.member = edit;
        edit->setMaxCharCount(field.maxChars);
        edit->setReturnKeyType(TQReturnKeySend);
        edit->setDelegate(this);
        edit->setBottomColor(Color4B(0, 0, 0, 0));
    }

    const struct {
        int tag;
        TQButton* ChatController::*member;
    } choices[] = {{kAddEquipTag, &ChatController::m_addEquipButton},
                   {kAddPetTag, &ChatController::m_addPetButton},
                   {kAddItemTag, &ChatController::m_addItemButton}};
    for (const auto& choice : choices) {
        TQButton* button = TQTypeCast::castNodeToButton(childOf(window, choice.tag));
        if (!button)
            return false;
        this->*choice.member = button;
        button->setIsVisible(false);
    }

    setPrivateNodeIsVisible(false);
    m_sendButton = TQTypeCast::castNodeToButton(childOf(window, kSendTag));
    if (!m_sendButton)
        return false;
    m_plusButton = TQTypeCast::castNodeToButton(childOf(m_inputPanel, kPlusTag));
    if (!m_plusButton)
        return false;
    m_operatePanel = nullptr;
    return true;
}

void ChatController::setTabTitle(int page, const char* file)
{
    if (TQString* path = TQPath::getResourceFile(file))
        m_multiPage->setTitleAtPage(path->getData(), page);
}

void ChatController::setPrivateNodeIsVisible(bool visible)
{
    if (!m_inputPanel)
        return;
    for (int i = 0; i < 8; ++i)
        if (SceneNode* node = m_inputPanel->getChildByTag(kPrivateLayout[i]))
            node->setIsVisible(i < kPrivateOnlyCount ? visible : !visible);
}

TQString ChatController::parseEditText(TQString colorCode, const char* text)
{
    const std::string_view source = text ? std::string_view(text) : std::string_view();
    std::string result;
    result.reserve(source.size());
    std::size_t copied = 0;
    for (std::size_t at = 0; at < source.size(); ++at) {
        const char letter = source[at];
        if (letter != 'a' && letter != 'b')
            continue;
        // A code that fails stops at its first stray byte and has read only digits and one comma, never a letter,
        // so each byte is read for one letter at most (the stray byte for two): the pass stays linear.
        const std::size_t firstEnd = plainNumberEnd(source, at + 1);
        if (firstEnd == at + 1 || firstEnd >= source.size() || source[firstEnd] != ',')
            continue;
        const std::size_t secondEnd = plainNumberEnd(source, firstEnd + 1);
        if (secondEnd == firstEnd + 1 || secondEnd >= source.size() || source[secondEnd] != ')')
            continue;
        result.append(source.substr(copied, at - copied));
        result.append(letter == 'a' ? "#(3," : "#(2,");
        result.append(source.substr(at + 1, secondEnd - at - 1));
        result.push_back(')');
        result.append(colorCode.toStdString());
        copied = secondEnd + 1;
        at = secondEnd;
    }
    result.append(source.substr(copied));
    return TQString(result);
}

// Pages

void ChatController::onPushEnded()
{
    ChatDataManager* store = ChatDataManager::getSingleton();
    const unsigned char page = store->getCurrentType();
    if (!m_multiPage)
        return;
    if (page == 0) {
        showCurrentChatData();
        return;
    }
    if (!isPage(page) || !store->getAllData())
        return;
    // The world page is filled first; selecting the page fills it unless it was filled before the push.
    if (!m_pageFilled[0]) {
        showChatData(getAllListBox(), store->getAllData());
        m_pageFilled[0] = true;
    }
    m_multiPage->selectPageWithIndex(page);
}

void ChatController::onPageSelected(TQMultiPage* multiPage, int index)
{
    ChatDataManager::getSingleton()->setCurrentType(static_cast<unsigned char>(index));
    if (isPage(index) && multiPage && multiPage->isPageFirstTimeSelected(index) && !m_pageFilled[index])
        showCurrentChatData();
    for (int page = 0; page < 3; ++page)
        setTabTitle(page, page == index ? kSelectedTabTitles[page] : kOtherTabTitles[page]);
    setPrivateNodeIsVisible(index == 2);
}

void ChatController::setPrivateTalkWithName(const char* name)
{
    if (m_multiPage)
        m_multiPage->selectPageWithIndex(2);
    if (m_privateNameEdit)
        m_privateNameEdit->setContentText(name);
}

void ChatController::showCurrentChatData()
{
    ChatDataManager* store = ChatDataManager::getSingleton();
    const unsigned char page = store->getCurrentType();
    ChatDataArray* list = store->getDataOfPage(page);
    if (!list || m_pageFilled[page])
        return;
    showChatData(listBoxOfPage(page), list);
    m_pageFilled[page] = true;
}

TQListBox* ChatController::*const ChatController::kListBoxes[3] = {
    &ChatController::m_worldListBox, &ChatController::m_familyListBox, &ChatController::m_privateListBox};

TQListBox* ChatController::listBoxOfPage(int page)
{
    if (!isPage(page))
        return nullptr;
    TQListBox*& box = this->*kListBoxes[page];
    if (box)
        return box;
    box = TQListBox::boxWithWidthHeight(saturatingCast<unsigned int>(DesignUnits::x(240)),
                                        saturatingCast<unsigned int>(DesignUnits::y(235)));
    if (!box)
        return nullptr;
    box->retain();
    box->setPosition(Point(DesignUnits::x(5), DesignUnits::y(5)));
    if (m_pageNodes[page])
        m_pageNodes[page]->addChild(box);
    return box;
}

// Lines

bool ChatController::appendLine(TQListBox* box, TQChatItemData* line)
{
    TQChatItem* item = TQChatItem::itemWithData(line, this, nodeCallbackSelector(&ChatController::onVoicePanelClicked),
                                                this, nodeCallbackSelector(&ChatController::onIconClicked));
    if (!item)
        return false;
    TQDragNode* holder = TQDragNode::node();
    if (!holder)
        return false;
    const Size& size = item->getContentSize();
    const float gap = DesignUnits::y(14);
    holder->setContentSize(Size(size.width, size.height + gap));
    item->setPosition(Point(0, gap));
    holder->addChild(item);
    box->addItem(holder, line->m_isSelf ? 1 : 0);
    if (box->itemCount() > kMaxShownLines)
        box->removeItemAtIndex(0);
    return true;
}

void ChatController::showChatData(TQListBox* box, ChatDataArray* list)
{
    if (!box || !list)
        return;
    box->setIsVisible(true);
    for (unsigned int i = 0; i < list->m_array.count(); ++i)
        if (!appendLine(box, list->m_array.objectAtIndex(i)))
            return;
    box->setOffset(Point(0, box->getContentSize().height));
}

void ChatController::addChatData(TQChatItemData* line, int channel)
{
    if (!line || !isPage(channel))
        return;
    HeldReference hold(line);
    if (m_pageFilled[channel]) {
        TQListBox* box = listBoxOfPage(channel);
        if (!box || !appendLine(box, line))
            return;
        const float height = box->getContentSize().height;
        if (height - box->getOffset().y - static_cast<float>(box->getHeight()) > 0)
            box->setOffset(Point(0, height));
    }
    ChatDataManager* store = ChatDataManager::getSingleton();
    if (channel == 0)
        store->addAllData(line, false);
    else if (channel == 1)
        store->addFamilyData(line, false);
    else
        store->addPrivateData(line);
}

void ChatController::onListBoxItemSelected(TQListBox*, TQNode* item, unsigned int)
{
    if (auto* image = dynamic_cast<TQImage*>(item))
        image->setImage("img/menuBkg_selected.png");
    showCurrentChatData();
}

void ChatController::onListBoxItemUnSelected(TQListBox*, TQNode* item, unsigned int)
{
    if (auto* image = dynamic_cast<TQImage*>(item))
        image->setImage("img/menuBkg.png");
}

// Clicks, touches and the keyboard

void ChatController::onIconClicked(SceneNode* node)
{
    auto* item = dynamic_cast<TQChatItem*>(node);
    if (!item)
        return;
    const std::string header = item->getText();
    const std::string open = text("str2225");
    const std::string close = text("str2226");
    if (header.empty() || header.rfind(text("str2192") + open, 0) == 0)
        return;
    const std::string& own = Global::getSingleton()->m_userInfo.userName;
    if (!own.empty() && header.find(own) == open.size())
        return;
    if (header.size() < open.size())
        return;
    // The name stands between the brackets, before a private line's own-side mark when there is one.
    const std::string mark = close + text("str2184") + text("str2193");
    const size_t at = header.find(mark);
    const size_t tail = at != std::string::npos && at == header.size() - mark.size() ? mark.size() : close.size();
    const size_t available = header.size() - open.size();
    m_selectedName = header.substr(open.size(), available >= tail ? available - tail : std::string::npos);

    ChatDataManager* store = ChatDataManager::getSingleton();
    ChatDataArray* list = store->getDataOfPage(store->getCurrentType());
    if (!list)
        return;
    for (unsigned int i = list->m_array.count(); i-- > 0;) {
        const TQChatItemData* line = list->m_array.objectAtIndex(i);
        if (line->m_header != header)
            continue;
        ChatProcessor::getSingleton()->setUserInfoStr(line->m_userInfoStr.getData());
        HeldReference hold(this);
        callGlobal("FriendSelected_ChatShowFriendCtrl");
        return;
    }
}

void ChatController::setNameData(int position, const char* name, const char* code, const char* link)
{
    m_nameData[position] = {name ? name : "", code ? code : "", link ? link : ""};
    for (TQButton* button : {m_addEquipButton, m_addItemButton, m_addPetButton})
        if (button)
            button->setIsVisible(false);
}

void ChatController::onWindowTouched(SceneNode*)
{
    HeldReference hold(this);
    for (TQEdit* edit : {m_messageEdit, m_privateMessageEdit, m_privateNameEdit})
        if (edit && edit->getIsInputing())
            edit->detachWithIME();
    if (m_operatePanel) {
        m_operatePanel->setIsVisible(false);
        m_selectedName = "";
    }
    for (TQButton* button : {m_addEquipButton, m_addPetButton, m_addItemButton})
        if (button)
            button->setIsVisible(false);
    TQWindow* window = getWindow();
    if (window && window->getChildByTag(kPickerTag))
        window->removeChildByTag(kPickerTag, true);
}

void ChatController::onCloseClicked(SceneNode*)
{
    HeldReference hold(this);
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    if (TQNavigationController* stack = scene ? scene->getNavigationController() : nullptr)
        stack->removeWindowControllerByTag(kControllerTag, NavigateStyleRightToLeft);
    callGlobal("MainScene_setTopShowTrue");
}

void ChatController::onEditBeginInput(TQEdit*)
{
    moveWindowTo(Director::sharedDirector()->getWinSize().height / 2 + DesignUnits::y(200));
}

void ChatController::onEditEndInput(TQEdit*) { moveWindowTo(Director::sharedDirector()->getWinSize().height / 2); }

int ChatController::onEditInsertText(TQEdit*, const char*, int) { return 0; }

void ChatController::moveWindowTo(float y)
{
    TQWindow* window = getWindow();
    if (!window)
        return;
    // Moves add up in this engine, so a move still running (the keyboard passing from one field to another)
    // would pull the window off its place.
    window->stopActionByTag(kKeyboardMoveTag);
    MoveTo* move = MoveTo::create(kKeyboardMoveSeconds, Point(window->getPosition().x, y));
    move->setTag(kKeyboardMoveTag);
    window->runAction(move);
}
