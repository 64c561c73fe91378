// The chat window's controller.
#include "ChatController.h"

#include "ChatDataManager.h"
#include "ChatProcessor.h"
#include "DesignUnits.h"
#include "EnumShowMessageType.h"
#include "FilterWord.h"
#include "Director.h"
#include "Global.h"
#include "HeldReference.h"
#include "LanguageTextParser.h"
#include "LocalizedFormat.h"
#include "MoveTo.h"
#include "SaturatingCast.h"
#include "Scheduler.h"
#include "ScriptEngineManager.h"
#include "TQBaseScene.h"
#include "TQButton.h"
#include "TQChatItem.h"
#include "TQChatItemData.h"
#include "TQDragNode.h"
#include "TQEdit.h"
#include "TQImage.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQListBox.h"
#include "TQMessageBox.h"
#include "TQMultiPage.h"
#include "TQNavigationController.h"
#include "TQPageScrollBox.h"
#include "TQPath.h"
#include "TQReturnKeyType.h"
#include "TQTypeCast.h"
#include "TQWindow.h"
#include "WallClock.h"

#include <algorithm>
#include <climits>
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

// The pause between sends on the world and family pages, the sends of one text in a row that lock, and the lock.
constexpr long long kPauseSeconds = 10;
constexpr int kRepeatLimit = 5;
constexpr float kLockSeconds = 60;
// The lock hint holds at most as many bytes.
constexpr std::size_t kLockHintBytes = 30;
// A message with the chat place holds at most as many bytes.
constexpr std::size_t kMaxPlaceMessageBytes = 1024;

// The sender panel's battle and friend requests to the server.
constexpr unsigned short kBattleCommand = 1702;
constexpr unsigned short kFriendCommand = 1019;

// The emoticon picker holds at most as many buttons whatever its localised count says; the colour picker has ten.
constexpr int kMaxExpressions = 1000;
constexpr int kFontColourCount = 10;

// Lets moveWindowTo() find its own running move again. Another action on the window with this tag
// would be stopped along with it.
constexpr int kKeyboardMoveTag = 0x43686174;
constexpr float kKeyboardMoveSeconds = 0.2f;

// The tab titles of each page, selected and not.
const char* const kSelectedTabTitles[3] = {"img/img7708.png", "img/img7709.png", "img/img7710.png"};
const char* const kOtherTabTitles[3] = {"img/img7711.png", "img/img7712.png", "img/img7713.png"};

// A null parent, a missing tag and a child of another type all give null, so callers can chain
// lookups and test once at the end.
TQNode* childOf(SceneNode* parent, int tag)
{
    return parent ? dynamic_cast<TQNode*>(parent->getChildByTag(tag)) : nullptr;
}

// Returns a string of its own. A c_str() taken straight from the call is valid only until the end
// of that statement.
std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

void hint(const std::string& message) { ChatProcessor::getSingleton()->showHintWindow(message.c_str()); }

// Seconds squeezed into an int: a time beyond 2147483647 stays at that value and does not wrap to
// a negative one.
int secondsNow()
{
    return static_cast<int>(std::clamp<long long>(WallClock::current()->wholeSeconds(), INT_MIN, INT_MAX));
}

std::string textOf(TQEdit* edit) { return edit ? edit->getContentText() : ""; }

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// A positive decimal number without a leading zero at `at`, within the int range: its end, or `at` when there is
// none there. Reads no further than one byte past the digits it takes.
std::size_t plainNumberEnd(std::string_view text, std::size_t at)
{
    // Asking for 1 to 9 first rules out a lone 0 as well as 007.
    if (at >= text.size() || text[at] < '1' || text[at] > '9')
        return at;
    // Wider than the limit, which is checked after each digit: the value is at most 2147483647
    // before a step, so ten times that plus 9 cannot overflow.
    long long value = 0;
    std::size_t end = at;
    for (; end < text.size() && isDigit(text[end]); ++end) {
        value = value * 10 + (text[end] - '0');
        // A number that is too large is refused whole and not cut short: 2147483648 gives `at`,
        // although its first nine digits would fit.
        if (value > 2147483647)
            return at;
    }
    // For "a12,7)" read from position 1 this is 3, the place of the comma.
    return end;
}

} // namespace

// The list boxes are what listBoxOfPage() retained, so each one that was built gets one release
// here. A box may live on while its page still holds it, which is why it is cleaned up first. The
// other widgets are borrowed pointers and are left alone.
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
    // The script is called for its effect: the window is looked up afterwards under kWindowTag on
    // the running scene's UI node. No scene, no UI node or no such window makes init() fail.
    ScriptEngineManager::callGlobal("Chat_getWnd");
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNode* ui = scene ? scene->getUINode() : nullptr;
    TQWindow* window = TQTypeCast::castNodeToWindow(childOf(ui, kWindowTag));
    if (!window)
        return false;
    // The parent may own the only reference to the window. The hold keeps it alive from the
    // removal until the base controller has been set up with it.
    HeldReference hold(window);
    window->removeFromParentAndCleanup(true);
    // The order matters, since bindChildren() gets its window through getWindow(), which needs the
    // base class to have been given it.
    return TQWindowController::init(window) && bindChildren();
}

// Finds each widget by tag, stores it and connects its handler. The first missing one ends the
// method with false, and what was bound before it stays bound. The input panel has to come before
// the edit fields and the plus button, which are looked up inside it.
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

    // The page numbers are shared by the whole class: 0 is the world page, 1 the family page and 2
    // the private page.
    for (int page = 0; page < 3; ++page) {
        TQDragNode* node = TQDragNode::node();
        // A page that cannot be created ends the loop without failing the window. The remaining
        // entries of m_pageNodes then stay unset, and listBoxOfPage() tests for that.
        if (!node)
            break;
        node->setFrame9AtlasType(10);
        node->setFrameVisibled(false);
        node->setContentSize(Size(DesignUnits::x(245), DesignUnits::y(245)));
        m_multiPage->addPage(node);
        m_pageNodes[page] = node;
        // All three tabs begin with the picture of a selected tab; the first onPageSelected()
        // gives the other two their unselected one.
        setTabTitle(page, kSelectedTabTitles[page]);
    }

    // The member pointer lets one loop fill three different fields. A name may have 60 characters,
    // a message 100.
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
        // The callbacks for begin, end and inserted text then arrive here for all three fields,
        // which is how the return key comes to send from any of them.
        edit->setDelegate(this);
        edit->setBottomColor(Color4B(0, 0, 0, 0));
    }

    const struct {
        int tag;
        TQButton* ChatController::*member;
        void (ChatController::*click)(SceneNode*);
    } choices[] = {{kAddEquipTag, &ChatController::m_addEquipButton, &ChatController::onClickAddEquip},
                   {kAddPetTag, &ChatController::m_addPetButton, &ChatController::onClickAddPet},
                   {kAddItemTag, &ChatController::m_addItemButton, &ChatController::onClickAddItem}};
    for (const auto& choice : choices) {
        TQButton* button = TQTypeCast::castNodeToButton(childOf(window, choice.tag));
        if (!button)
            return false;
        this->*choice.member = button;
        button->setSelectorOnButtonClicked(this, nodeCallbackSelector(choice.click));
        // Hidden until the plus button shows them through setChoicesVisible().
        button->setIsVisible(false);
    }

    // Starts with the layout of the public pages; onPageSelected() changes it when the private
    // page comes up.
    setPrivateNodeIsVisible(false);
    m_sendButton = TQTypeCast::castNodeToButton(childOf(window, kSendTag));
    if (!m_sendButton)
        return false;
    m_sendButton->setSelectorOnButtonClicked(this, nodeCallbackSelector(&ChatController::onSendClicked));
    m_plusButton = TQTypeCast::castNodeToButton(childOf(m_inputPanel, kPlusTag));
    if (!m_plusButton)
        return false;
    m_plusButton->setSelectorOnButtonClicked(this, nodeCallbackSelector(&ChatController::onPlusClicked));
    // The panel is built by the first DisPlayBtns(), which takes null as the sign that there is
    // none yet.
    m_operatePanel = nullptr;
    return true;
}

// When the picture's path cannot be found, the tab keeps the title it has.
void ChatController::setTabTitle(int page, const char* file)
{
    if (TQString* path = TQPath::getResourceFile(file))
        m_multiPage->setTitleAtPage(path->getData(), page);
}

// Switches the two groups against each other: with true, the children tagged 9 to 14 appear and 6
// and 8 disappear, with false the reverse. A tag without a child is skipped.
void ChatController::setPrivateNodeIsVisible(bool visible)
{
    if (!m_inputPanel)
        return;
    for (int i = 0; i < 8; ++i)
        if (SceneNode* node = m_inputPanel->getChildByTag(kPrivateLayout[i]))
            node->setIsVisible(i < kPrivateOnlyCount ? visible : !visible);
}

// Rewrites the typed codes aN,M) and bN,M) as the markup #(3,N,M) and #(2,N,M). The colour code is
// put after each one, so the text behind it goes on in the picked colour. With the colour *5, "hi
// a12,7)!" becomes "hi #(3,12,7)*5!". A null text gives an empty one.
TQString ChatController::parseEditText(TQString colorCode, const char* text)
{
    const std::string_view source = text ? std::string_view(text) : std::string_view();
    std::string result;
    result.reserve(source.size());
    // Everything before this index is already in the result. Plain text is appended in whole
    // stretches, when a code is found or at the end.
    std::size_t copied = 0;
    for (std::size_t at = 0; at < source.size(); ++at) {
        const char letter = source[at];
        if (letter != 'a' && letter != 'b')
            continue;
        // A code that fails stops at its first stray byte and has read only digits and one comma, never a letter,
        // so each byte is read for one letter at most (the stray byte for two): the pass stays linear.
        const std::size_t firstEnd = plainNumberEnd(source, at + 1);
        // Without a number, or with anything but a comma behind it, the letter is ordinary text:
        // "b12" and "a0,5)" both stay as they are.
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
        // Stands on the closing bracket, and the loop's own step moves past it, so nothing inside
        // the code is looked at again.
        at = secondEnd;
    }
    result.append(source.substr(copied));
    return TQString(result);
}

// Pages

void ChatController::onPushEnded()
{
    // The store, not the window, remembers the page, so a chat that is opened again returns to the
    // page used last.
    ChatDataManager* store = ChatDataManager::getSingleton();
    const unsigned char page = store->getCurrentType();
    if (!m_multiPage)
        return;
    // The world page needs only its lines; the other pages also have to be selected.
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
    // Has to come first: showCurrentChatData() takes the page from the store and would otherwise
    // fill the one just left.
    ChatDataManager::getSingleton()->setCurrentType(static_cast<unsigned char>(index));
    // A page gets its stored lines once. Later ones are appended by addChatData(), so a second
    // filling would show each line twice.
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

// Indexed by page number, so the family box stands before the private one.
TQListBox* ChatController::*const ChatController::kListBoxes[3] = {
    &ChatController::m_worldListBox, &ChatController::m_familyListBox, &ChatController::m_privateListBox};

TQListBox* ChatController::listBoxOfPage(int page)
{
    if (!isPage(page))
        return nullptr;
    // A reference to the member itself, so the assignment below stores the new box in the
    // controller and the next call returns it at once.
    TQListBox*& box = this->*kListBoxes[page];
    if (box)
        return box;
    box = TQListBox::boxWithWidthHeight(saturatingCast<unsigned int>(DesignUnits::x(240)),
                                        saturatingCast<unsigned int>(DesignUnits::y(235)));
    if (!box)
        return nullptr;
    // The controller's own reference, given back in the destructor. With only the page holding the
    // box, the pointer would dangle as soon as the page went.
    box->retain();
    box->setPosition(Point(DesignUnits::x(5), DesignUnits::y(5)));
    if (m_pageNodes[page])
        m_pageNodes[page]->addChild(box);
    return box;
}

// Lines

bool ChatController::appendLine(TQListBox* box, TQChatItemData* line)
{
    // The line's two click targets lead back to this controller. A false result means that the
    // item or its holder could not be created, and then the box is unchanged.
    TQChatItem* item = TQChatItem::itemWithData(line, this, nodeCallbackSelector(&ChatController::onVoicePanelClicked),
                                                this, nodeCallbackSelector(&ChatController::onIconClicked));
    if (!item)
        return false;
    TQDragNode* holder = TQDragNode::node();
    if (!holder)
        return false;
    const Size& size = item->getContentSize();
    // The holder is taller than the item by this gap and the item is moved up by it, so the free
    // space lies below each line.
    const float gap = DesignUnits::y(14);
    holder->setContentSize(Size(size.width, size.height + gap));
    item->setPosition(Point(0, gap));
    holder->addChild(item);
    box->addItem(holder, line->m_isSelf ? 1 : 0);
    // Lines come in one at a time, so dropping the oldest one is enough to keep the box at
    // kMaxShownLines.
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
    // Done once after the loop and not for each line: the view goes to the end of the content,
    // where the newest lines stand.
    box->setOffset(Point(0, box->getContentSize().height));
}

void ChatController::addChatData(TQChatItemData* line, int channel)
{
    if (!line || !isPage(channel))
        return;
    // The caller may hold the only reference, so the line is kept alive until both the box and the
    // store have had it.
    HeldReference hold(line);
    // On a page that has not been filled the line goes to the store alone. Filling the page later
    // shows it from there, so appending it now would show it twice.
    if (m_pageFilled[channel]) {
        TQListBox* box = listBoxOfPage(channel);
        if (!box || !appendLine(box, line))
            return;
        const float height = box->getContentSize().height;
        // Something still lies below the view. With a content height of 500, an offset of 200 and
        // a box of 235, 65 are left, so the view jumps to the end.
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
    // An empty header names nobody, and one that starts with str2192 and the opening bracket is
    // left alone too.
    if (header.empty() || header.rfind(text("str2192") + open, 0) == 0)
        return;
    const std::string& own = Global::getSingleton()->m_userInfo.userName;
    // The player's own name directly behind the opening bracket marks an own line, on which a
    // click does nothing.
    if (!own.empty() && header.find(own) == open.size())
        return;
    // The sizes are unsigned, so without this test the subtraction for `available` could wrap to a
    // huge number.
    if (header.size() < open.size())
        return;
    // The name stands between the brackets, before a private line's own-side mark when there is one.
    const std::string mark = close + text("str2184") + text("str2193");
    const size_t at = header.find(mark);
    // Cuts the whole mark when the header ends in it, otherwise just the closing bracket. With [
    // and ] as brackets and "]xy" as the mark, "[Tom]xy" and "[Tom]" both give Tom.
    const size_t tail = at != std::string::npos && at == header.size() - mark.size() ? mark.size() : close.size();
    const size_t available = header.size() - open.size();
    m_selectedName = header.substr(open.size(), available >= tail ? available - tail : std::string::npos);

    ChatDataManager* store = ChatDataManager::getSingleton();
    ChatDataArray* list = store->getDataOfPage(store->getCurrentType());
    if (!list)
        return;
    // Searches from the newest line back, since several lines can share a header and the latest
    // has the most recent user information. Testing before the decrement lets the unsigned index
    // stop at 0 without wrapping.
    for (unsigned int i = list->m_array.count(); i-- > 0;) {
        const TQChatItemData* line = list->m_array.objectAtIndex(i);
        if (line->m_header != header)
            continue;
        // Stored before the script is called, so it is in place for whatever the script opens.
        ChatProcessor::getSingleton()->setUserInfoStr(line->m_userInfoStr.getData());
        // A script may close the chat and drop the last reference to this controller while one of
        // its methods is still running.
        HeldReference hold(this);
        ScriptEngineManager::callGlobal("FriendSelected_ChatShowFriendCtrl");
        return;
    }
}

// Attachments

void ChatController::setNameData(int position, const char* name, const char* code, const char* link)
{
    // The position is the byte offset of the name in the message, as replaceNameData() uses it. A
    // second attachment at the same position replaces the first, and null texts become empty ones.
    m_nameData[position] = {name ? name : "", code ? code : "", link ? link : ""};
    setChoicesVisible(false);
}

void ChatController::setChoicesVisible(bool visible)
{
    for (TQButton* button : {m_addEquipButton, m_addItemButton, m_addPetButton})
        if (button)
            button->setIsVisible(visible);
}

void ChatController::replaceNameData(TQString& message)
{
    std::string text = message.toStdString();
    std::string links;
    // How far the replacements so far have moved the text behind them. A name of 5 bytes at 3 that
    // becomes a code of 8 bytes gives 3, so a name recorded at 12 is looked for at 15. This works
    // only while the positions come in ascending order. A code shorter than its name makes the
    // shift negative.
    long long shift = 0;
    for (const auto& [position, data] : m_nameData) {
        const long long start = position + shift;
        // The message may have been edited since the name was put in. A name that no longer stands
        // at its place is left as typed, and its link is not sent. The range tests have to come
        // first, because compare() throws when the start lies past the end.
        if (start < 0 || static_cast<unsigned long long>(start) + data.name.size() > text.size() ||
            text.compare(static_cast<std::size_t>(start), data.name.size(), data.name) != 0)
            continue;
        text.replace(static_cast<std::size_t>(start), data.name.size(), data.code);
        // The links gather behind the text, each after a ^, in the same order as their codes.
        links += "^" + data.link;
        shift += static_cast<long long>(data.code.size()) - static_cast<long long>(data.name.size());
    }
    // Attachments that found no match are forgotten too, which lets the plus button offer new
    // ones.
    m_nameData.clear();
    message = TQString(text + links);
}

void ChatController::onPlusClicked(SceneNode*)
{
    // An attachment is still waiting to be sent, so no further one is offered.
    if (!m_nameData.empty()) {
        hint(text("str2234"));
        return;
    }
    // The argument is not used there, so null will do. The call moves the window back from its
    // raised place.
    onEditEndInput(nullptr);
    setChoicesVisible(true);
}

void ChatController::onClickAddEquip(SceneNode*)
{
    HeldReference hold(this);
    ScriptEngineManager::callGlobal("NewSelect_ShowChatSelecEquipCtrl");
}

void ChatController::onClickAddPet(SceneNode*)
{
    HeldReference hold(this);
    ScriptEngineManager::callGlobal("NewSelect_ShowChatSelecPetCtrl");
}

void ChatController::onClickAddItem(SceneNode*)
{
    HeldReference hold(this);
    ScriptEngineManager::callGlobal("NewSelect_ShowChatSelecItemCtrl");
}

// Sending

void ChatController::onSendClicked(SceneNode*)
{
    HeldReference hold(this);
    // Ends the input of the active field before its text is read.
    for (TQEdit* edit : {m_messageEdit, m_privateMessageEdit, m_privateNameEdit})
        if (edit && edit->getIsInputing())
            edit->detachWithIME();
    const int page = m_multiPage ? m_multiPage->selectedPageIndex() : 0;
    // The private page's message is typed into its own field, so that is the text the repeat rule sees there.
    const std::string typed = textOf(page == 2 ? m_privateMessageEdit : m_messageEdit);
    const int now = secondsNow();

    // The private page has no pause. A last time of 0 means that nothing has been sent yet. After
    // a send at 100 an attempt at 109 is refused and one at 110 passes; the sum is made in long
    // long, so a time near the int limit cannot overflow.
    if (page != 2) {
        if (m_lastSendTime != 0 && now < static_cast<long long>(m_lastSendTime) + kPauseSeconds) {
            hint(text("str2186"));
            return;
        }
        // Taken before the checks below, so an attempt that one of them stops starts the pause as
        // well.
        m_lastSendTime = now;
    }
    // Locked until cancelLimit() clears the count. Returning here also keeps the count from
    // running past the limit, which the tests for equality would then miss.
    if (m_repeatCount == kRepeatLimit) {
        // A localised text is data the resource update replaces, never a format of its own.
        hint(LocalizedFormat::format(text("str7610"), {LocalizedFormat::Argument::integer(1)}, kLockHintBytes));
        return;
    }
    // The fifth equal text in a row still goes out, but it brings the count to 5 and starts the
    // 60-second timer, so the sixth attempt meets the lock above.
    if (typed == m_lastText.toStdString()) {
        if (++m_repeatCount == kRepeatLimit)
            Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&ChatController::cancelLimit), this,
                                                           kLockSeconds, false);
    } else {
        // Not 0, because a new text is itself the first of its row.
        m_repeatCount = 1;
    }
    m_lastText = typed;

    if (page == 2) {
        const std::string name = textOf(m_privateNameEdit);
        if (name.empty()) {
            hint(text("str2205"));
            return;
        }
        ChatProcessor* processor = ChatProcessor::getSingleton();
        // Keeps the processor alive from the blacklist check to the storing of the name, should
        // the check lead to its release.
        HeldReference holdProcessor(processor);
        if (processor->CheckIsInBlackList(name.c_str(), 0)) {
            hint(text("str2402"));
            return;
        }
        // The talk packet is sent without a receiver among its arguments, so the name has to be
        // stored before sendChatMsg() runs.
        processor->setPrivateName(name);
    }
    if (typed.empty())
        return;
    // The names are replaced in a copy. The repeat rule goes on comparing what was typed, not the
    // codes that took its place.
    TQString message(typed);
    replaceNameData(message);
    sendChatMsg(message.getData(), page);
}

void ChatController::sendChatMsg(const char* message, int page)
{
    if (!message)
        return;
    // onSendClicked() stops at an empty text itself, so this box answers a direct call.
    if (!*message) {
        TQMessageBox::newMessageBox(text("str5035").c_str(), EnumShowMessageType_OK, nullptr);
        return;
    }
    // Checked before the colour code and the markup go in, so neither can split a word or add to
    // it.
    if (FilterWord::getSingleton()->HasFilterWord(message)) {
        hint(text("str7621"));
        return;
    }
    HeldReference hold(this);
    ChatDataManager* store = ChatDataManager::getSingleton();
    // A reference into the store, used again when the code is cut off below: the cut fits only if
    // the colour is still the one put in front here.
    const TQString& colour = store->m_fontColor;
    // The colour goes to the front so that the text starts in it, and is passed along so that
    // parseEditText() can repeat it after each code.
    std::string sent = parseEditText(colour, (colour.toStdString() + message).c_str()).toStdString();

    // A slash as the first typed character marks a command. The field is asked because it has not
    // been cleared yet. The command is shown at once as a line of the player's own.
    if (textOf(page == 2 ? m_privateMessageEdit : m_messageEdit).rfind('/', 0) == 0) {
        auto* echo = new TQChatItemData();
        // The creating reference goes to the pool, so afterwards the line lives only where the box
        // or the store keeps it.
        echo->autorelease();
        echo->m_text = sent;
        echo->m_isSelf = true;
        echo->m_isStored = true;
        addChatData(echo, page);
        // The server takes the command without its colour code, which is two bytes for a picked colour and three
        // for the default one, so the cut is the code's own length: a fixed three would eat a picked colour's "/".
        if (sent.compare(0, colour.length(), colour.toStdString()) == 0)
            sent.erase(0, colour.length());
    }
    // On a closed channel nothing is sent, but a command's line has been shown by then and the
    // message field is still cleared.
    if (!store->isClosedChannel(static_cast<unsigned char>(page)))
        ChatProcessor::getSingleton()->sendTalkPacket(static_cast<short>(page), sent, "");
    if (m_messageEdit)
        m_messageEdit->setContentText("");
}

// Ends the lock. The last text is cleared as well, so the same text starts a new row at 1. The
// timer repeats, so it has to be taken off the scheduler here or it would clear the count every 60
// seconds.
void ChatController::cancelLimit(float)
{
    m_repeatCount = 0;
    m_lastText = "";
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&ChatController::cancelLimit), this);
}

void ChatController::onWindowTouched(SceneNode*)
{
    HeldReference hold(this);
    for (TQEdit* edit : {m_messageEdit, m_privateMessageEdit, m_privateNameEdit})
        if (edit && edit->getIsInputing())
            edit->detachWithIME();
    // The panel is only hidden, ready for the next DisPlayBtns(), but the name picked for it is
    // dropped.
    if (m_operatePanel) {
        m_operatePanel->setIsVisible(false);
        m_selectedName = "";
    }
    setChoicesVisible(false);
    TQWindow* window = getWindow();
    if (window && window->getChildByTag(kPickerTag))
        window->removeChildByTag(kPickerTag, true);
}

void ChatController::onCloseClicked(SceneNode*)
{
    // The navigation stack may own the last reference, in which case the removal below would
    // destroy the controller in the middle of its own handler.
    HeldReference hold(this);
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    if (TQNavigationController* stack = scene ? scene->getNavigationController() : nullptr)
        stack->removeWindowControllerByTag(kControllerTag, NavigateStyleRightToLeft);
    // Called even when there was no stack to remove the controller from.
    ScriptEngineManager::callGlobal("MainScene_setTopShowTrue");
}

void ChatController::onEditBeginInput(TQEdit*)
{
    // Half the screen height is the window's usual place. The 200 design units lift it while a
    // field is being typed into, and onEditEndInput() puts it back.
    moveWindowTo(Director::sharedDirector()->getWinSize().height / 2 + DesignUnits::y(200));
}

void ChatController::onEditEndInput(TQEdit*) { moveWindowTo(Director::sharedDirector()->getWinSize().height / 2); }

int ChatController::onEditInsertText(TQEdit*, const char* input, int length)
{
    // The field hands over the whole input with its line feed: the return key alone sends.
    if (input && length == 1 && input[0] == '\n')
        onSendClicked(nullptr);
    return 0;
}

void ChatController::moveWindowTo(float y)
{
    TQWindow* window = getWindow();
    if (!window)
        return;
    // Moves add up in this engine, so a move still running (the keyboard passing from one field to another)
    // would pull the window off its place.
    window->stopActionByTag(kKeyboardMoveTag);
    // Only the height changes: the target takes over the window's current x.
    MoveTo* move = MoveTo::create(kKeyboardMoveSeconds, Point(window->getPosition().x, y));
    move->setTag(kKeyboardMoveTag);
    window->runAction(move);
}

// Operations the running game does not call

void ChatController::setEditText(const char* text)
{
    if (m_messageEdit)
        m_messageEdit->setContentText(text);
}

// Without a field this is an empty text, not null, so a caller can use the result directly.
const char* ChatController::getEditText() const { return m_messageEdit ? m_messageEdit->getContentText() : ""; }

void ChatController::onSendChatPlace(SceneNode*)
{
    if (!m_messageEdit)
        return;
    const std::string message = textOf(m_messageEdit) + ChatDataManager::getSingleton()->getChatPlace().toStdString();
    // A text over either limit is dropped whole and not cut, and the field keeps what it had.
    if (message.size() <= m_messageEdit->getMaxCharCount() && message.size() <= kMaxPlaceMessageBytes)
        m_messageEdit->setContentText(message.c_str());
}

void ChatController::typeIntoMessage(const std::string& typed)
{
    if (m_messageEdit)
        m_messageEdit->setContentText((textOf(m_messageEdit) + typed).c_str());
}

void ChatController::unVisibleWorldListBox()
{
    if (m_worldListBox)
        m_worldListBox->setIsVisible(false);
}

// The box hidden here is the private page's; the controller has none for a system page.
// showChatData() makes it visible again.
void ChatController::unVisibleSystemListBox()
{
    if (m_privateListBox)
        m_privateListBox->setIsVisible(false);
}

// Shows the three attachment buttons. The panel in m_operatePanel is the business of
// DisPlayBtns().
void ChatController::showOperatePanel() { setChoicesVisible(true); }

// The first call builds the panel with its talk, battle and friend buttons; later calls only show
// it again. The buttons act on m_selectedName, which onIconClicked() has set.
void ChatController::DisPlayBtns()
{
    TQWindow* window = getWindow();
    if (!m_operatePanel && window) {
        TQDragNode* panel = TQDragNode::node();
        if (!panel)
            return;
        panel->setFrame9AtlasType(41);
        panel->setFrameVisibled(true);
        panel->setContentSize(Size(DesignUnits::x(207.5f), DesignUnits::y(43)));
        panel->setAnchorPoint(Point(0, 0));
        panel->setPosition(Point(DesignUnits::x(142), DesignUnits::y(155.5f)));
        // The buttons stand 68 design units apart. One that cannot be created is left out, and the
        // others keep their places.
        const struct {
            float x;
            const char* title;
            void (ChatController::*click)(SceneNode*);
        } buttons[] = {{9.5f, "str5024", &ChatController::onClickTalk},
                       {77.5f, "str2012", &ChatController::onClickBattle},
                       {145.5f, "str2001", &ChatController::onClickFriend}};
        for (const auto& entry : buttons) {
            TQButton* button = TQButton::button();
            if (!button)
                continue;
            button->setBackgroundImage("img/5012.png");
            button->setTitle(text(entry.title).c_str(), "ArialRoundedMTBold",
                             static_cast<float>(Global::fontSizeMake(13)), Color4B(255, 255, 255, 255));
            button->setPosition(Point(DesignUnits::x(entry.x), DesignUnits::y(9)));
            button->setSelectorOnButtonClicked(this, nodeCallbackSelector(entry.click));
            panel->addChild(button);
        }
        window->addChild(panel);
        // Stored only after the panel is complete and on the window, whose child it stays; no
        // reference is taken here.
        m_operatePanel = panel;
    }
    if (m_operatePanel)
        m_operatePanel->setIsVisible(true);
}

// Hides the panel and keeps it for the next use. The selected name goes, so a later request cannot
// reach a player picked earlier.
void ChatController::DestroyBtns()
{
    if (m_operatePanel)
        m_operatePanel->setIsVisible(false);
    m_selectedName = "";
}

void ChatController::onClickTalk(SceneNode*)
{
    HeldReference hold(this);
    if (m_multiPage)
        m_multiPage->selectPageWithIndex(2);
    if (m_privateNameEdit)
        m_privateNameEdit->setContentText(m_selectedName.getData());
    // Has to be last, because it clears the name that the field has just been given.
    DestroyBtns();
}

// Builds one request: first the fields that `write` puts in, then the selected name. This is the
// order in the packet, so a caller's fields always stand before the name.
template <class Write>
void ChatController::sendAboutSelected(unsigned short command, Write write)
{
    auto* stream = new TQDataTransStream(command);
    write(*stream);
    *stream << m_selectedName;
    Global::getMainTrans()->transData(stream);
    // Gives back the reference from new.
    stream->release();
}

void ChatController::onClickBattle(SceneNode*)
{
    HeldReference hold(this);
    ScriptEngineManager::callGlobal("MainScene_setOpenChat");
    // The cast decides how the 1 is written: as an unsigned short, ahead of the name.
    sendAboutSelected(kBattleCommand, [](TQDataTransStream& stream) { stream << static_cast<unsigned short>(1); });
}

void ChatController::onClickFriend(SceneNode*)
{
    // One byte of 4, then an int of 1, then the name. Changing a cast would change the width and
    // shift everything behind it.
    sendAboutSelected(kFriendCommand,
                      [](TQDataTransStream& stream) { stream << static_cast<unsigned char>(4) << static_cast<int>(1); });
}

// Builds a sideways scrolling grid of buttons, emoticons for type 1 and colours for type 2;
// another type gives an empty box. With 25 buttons in 3 rows of 4 a page holds 12, so there are 3
// pages and the last has a single button.
TQPageScrollBox* ChatController::getPageScrollBox(int type, unsigned int width, unsigned int height, int rows,
                                                  int columns)
{
    TQPageScrollBox* box = TQPageScrollBox::boxWithWidthHeight(width, height);
    if (!box)
        return nullptr;
    box->setScrollVertical(false);
    box->setScrollHorizontal(true);
    int count = 0;
    if (type == 1)
        count = std::clamp(std::atoi(text("expression_count").c_str()), 0, kMaxExpressions);
    else if (type == 2)
        count = kFontColourCount;
    // The product is made in long long, so large arguments cannot overflow, and it is capped at
    // the button count, so it fits an int again. No buttons, or rows or columns that are not
    // positive, give 0.
    const int perPage = rows > 0 && columns > 0
                            ? static_cast<int>(std::min<long long>(static_cast<long long>(rows) * columns, count))
                            : 0;
    // Leaves before the divisions by the page size, the columns and the rows.
    if (perPage == 0)
        return box;
    const int pages = (count + perPage - 1) / perPage;
    const float pageWidth = static_cast<float>(width);
    const float cellWidth = pageWidth / static_cast<float>(columns);
    const float cellHeight = static_cast<float>(height) / static_cast<float>(rows);
    for (int page = 0; page < pages; ++page) {
        TQNode* pageNode = TQNode::node();
        if (!pageNode)
            break;
        pageNode->setContentSize(Size(pageWidth, static_cast<float>(height)));
        pageNode->setPosition(Point(pageWidth * static_cast<float>(page), 0));
        for (int cell = 0; cell < perPage && page * perPage + cell < count; ++cell) {
            const int index = page * perPage + cell;
            TQButton* button = TQButton::button();
            if (!button)
                continue;
            // The tag is all that tells the click handlers which button was pressed.
            button->setTag(index);
            button->setAnchorPoint(Point(0.5f, 0.5f));
            // The middle of the cell, with rows counted from the top. On a page of 400 by 300 with
            // 4 columns and 3 rows, cell 6 is column 2 of row 1 and lands at 250, 150.
            button->setPosition(Point(cellWidth * (static_cast<float>(cell % columns) + 0.5f),
                                      static_cast<float>(height) -
                                          cellHeight * (static_cast<float>(cell / columns) + 0.5f)));
            if (type == 1) {
                button->setTitle("img/img1009.png");
                button->setScale(0.7f);
                // The first button shows icon/16015050.png and the next icon/16025050.png. A
                // missing picture leaves the button without an icon but still clickable.
                const std::string icon = "icon/" + std::to_string(1601 + index) + "5050.png";
                if (TQImage* image = TQImage::imageWithFile(icon.c_str())) {
                    // The icon is a child and takes on the button's 0.7 as well, so it appears at
                    // 0.84 of its own size.
                    image->setScale(1.2f);
                    image->setPosition(Point(button->getContentSize().width / 2, button->getContentSize().height / 2));
                    button->addChild(image);
                }
                button->setSelectorOnButtonClicked(this, nodeCallbackSelector(&ChatController::onSelectExpressionClicked));
            } else {
                button->setTitle(("img/" + std::to_string(1290 + index) + ".png").c_str());
                button->setSelectorOnButtonClicked(this,
                                                   nodeCallbackSelector(&ChatController::onSelectedFontColorClicked));
            }
            pageNode->addChild(button);
        }
        box->addChild(pageNode);
    }
    // As wide as all pages together, so that the box can scroll to the last one.
    box->setContentSize(Size(pageWidth * static_cast<float>(pages), static_cast<float>(height)));
    return box;
}

void ChatController::onSelectExpressionClicked(SceneNode* node)
{
    if (node)
        typeIntoMessage("b" + std::to_string(node->getTag()));
}

void ChatController::onSelectedFontColorClicked(SceneNode* node)
{
    if (!node)
        return;
    const int tag = node->getTag();
    // The tags 0 to 9 give *0 to *9 and 10 gives *a, so the code is two bytes long for each of
    // them. sendChatMsg() puts it in front of the next message.
    ChatDataManager::getSingleton()->m_fontColor = "*" + (tag == 10 ? std::string("a") : std::to_string(tag));
}

void ChatController::onSelectedItemClicked(SceneNode* node)
{
    if (node)
        typeIntoMessage("a" + std::to_string(node->getTag()));
}
