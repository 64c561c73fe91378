// The chat window's controller: binds the window the scripts build, fills its world, family and private pages
// from the chat store, appends new lines while it is open, answers a click on a sender's name and closes.
#pragma once

#include "NodeCallbackAction.h"
#include "TQEditDelegate.h"
#include "TQListBoxDelegate.h"
#include "TQMultiPageDelegate.h"
#include "TQString.h"
#include "TQWindowController.h"

#include <map>
#include <string>

class ChatDataArray;

namespace TQEngine {
class TQButton;
class TQChatItemData;
class TQDragNode;
class TQEdit;
class TQListBox;
class TQMultiPage;
class TQPageScrollBox;
} // namespace TQEngine

// One controller per opening of the window, on the engine thread. Pages are numbered as the chat channels and
// the store's lists: 0 world (the all list), 1 family, 2 private. A page's list box is made when first needed and
// filled from the store once; lines that come for a page not filled yet are only stored, so its fill shows them.
class ChatController : public TQEngine::TQWindowController,
                       public TQEngine::TQMultiPageDelegate,
                       public TQEngine::TQEditDelegate,
                       public TQEngine::TQListBoxDelegate {
public:
    // The window stack knows the chat window by this tag.
    static constexpr int kControllerTag = 512;
    // The tag of the window that the Lua global "Chat_getWnd" puts on the running scene's UI node.
    static constexpr int kWindowTag = 160;
    // A page's list box holds at most as many lines as a store list.
    static constexpr unsigned int kMaxShownLines = 30;

    ChatController() = default;
    // Cleans up and releases the list boxes.
    ~ChatController() override;
    ChatController(const ChatController&) = delete;
    ChatController& operator=(const ChatController&) = delete;

    // Fills the page the store last had selected: page 0 directly, page 1 or 2 after the world page.
    void onPushEnded() override;
    void onPopBegan() override {}
    // Move the window up for the keyboard and back down.
    void onEditBeginInput(TQEngine::TQEdit* edit) override;
    void onEditEndInput(TQEngine::TQEdit* edit) override;
    int onEditInsertText(TQEngine::TQEdit* edit, const char* text, int length) override;
    // Keeps the page in the store, fills it at its first selection, restyles the tabs and the private layout.
    void onPageSelected(TQEngine::TQMultiPage* multiPage, int index) override;
    // An item that is an image shows the selected or the normal menu background; a selection also fills the
    // store's current page.
    void onListBoxItemSelected(TQEngine::TQListBox* box, TQEngine::TQNode* item, unsigned int index) override;
    void onListBoxItemUnSelected(TQEngine::TQListBox* box, TQEngine::TQNode* item, unsigned int index) override;

    using TQEngine::TQWindowController::init;
    // Has the scripts build the window and takes it off the UI node, then binds its tabs, fields and buttons and
    // adds the three pages. False when the window or a required child is missing or of another class (the cast
    // reports that), with the window already taken when the failure comes after it.
    bool init();

    // The text with each item code written plainly ("a" an item or "b" a pet, a number, ",", a number, ")", both
    // numbers from 1 to 2147483647 without a leading zero) replaced by its picture markup ("#(3,n,m)" or
    // "#(2,n,m)") and the colour code after it, so the rest goes on in that colour; every other byte is copied.
    // One pass over the text.
    static TQString parseEditText(TQString colorCode, const char* text);

    // An attachment the scripts chose: the display name typed into the message, the code that replaces it when
    // the message is sent, and the link string put after "^".
    struct __STChatData {
        std::string name;
        std::string code;
        std::string link;
    };
    // Records the attachment at the byte position of the message (replacing one there) and hides the choices.
    void setNameData(int position, const char* name, const char* code, const char* link);
    const std::map<int, __STChatData>& getNameData() const { return m_nameData; }
    // Puts each recorded attachment whose display name stands at its position (moved by the codes put in before
    // it) into the message: the code in the name's place, "^" and the link at the end. Then forgets them all.
    void replaceNameData(TQString& message);
    // The attachment button: refused with a hint while an attachment is recorded, else the keyboard's move is
    // undone and the three choices are shown.
    void onPlusClicked(SceneNode* node);
    // The choices: the scripts show their selection, which comes back through the chat processor's setNameData.
    void onClickAddEquip(SceneNode* node);
    void onClickAddPet(SceneNode* node);
    void onClickAddItem(SceneNode* node);

    // The send button (and the return key): the pause between public messages, the lock after five identical
    // texts, the private page's name checks, then the attachment and sendChatMsg. Each refusal shows its hint and
    // leaves the texts in their fields.
    void onSendClicked(SceneNode* node);
    // Filters the text, puts the colour code before it and converts its item codes, echoes a command (a field
    // text beginning with "/") as the player's own line and sends it without the colour code, unless the
    // channel is closed; then empties the public message field.
    void sendChatMsg(const char* text, int page);
    // The end of the lock: the repeat rule starts afresh.
    void cancelLimit(float elapsed);
    int getRepeatCount() const { return m_repeatCount; }
    const TQString& getLastText() const { return m_lastText; }
    int getLastSendTime() const { return m_lastSendTime; }

    // Selects the private page, then puts the name into its name field.
    void setPrivateTalkWithName(const char* name);
    // Appends the line to the channel's page and keeps it in the store; on a page not yet filled it is only
    // stored. A line whose widget cannot be made is dropped. Channels other than 0, 1 and 2 change nothing.
    void addChatData(TQEngine::TQChatItemData* line, int channel);
    // Fills the store's current page from its list, unless the page was filled before.
    void showCurrentChatData();
    // The list box of page 0, 1 or 2, made on the first call.
    TQEngine::TQListBox* getAllListBox() { return listBoxOfPage(0); }
    TQEngine::TQListBox* getFamilyListBox() { return listBoxOfPage(1); }
    TQEngine::TQListBox* getPrivateListBox() { return listBoxOfPage(2); }
    // Shows the box and appends a widget for each line, oldest first, then brings the newest into view; stops at
    // the first line whose widget cannot be made.
    void showChatData(TQEngine::TQListBox* box, ChatDataArray* list);
    // Shows the private page's input nodes (panel children 9 to 14) and hides those of the other pages (6, 8),
    // or the reverse; a missing child is skipped.
    void setPrivateNodeIsVisible(bool visible);

    // The close button: the window slides out and the main scene's top bar comes back.
    void onCloseClicked(SceneNode* node);
    // A touch that ends inside the window releases the keyboard and closes the attachment choices.
    void onWindowTouched(SceneNode* node);
    // A sender's name: the name is kept and, for another player's line of the current page, the scripts are
    // handed its user-info string and show that player.
    void onIconClicked(SceneNode* node);
    void onVoicePanelClicked(SceneNode*) {}

    // The public message field's text.
    void setEditText(const char* text);
    const char* getEditText() const;
    // Appends the store's chat place to the public message field when the whole fits the field and 1024 bytes.
    void onSendChatPlace(SceneNode* node);
    // Hide the world page's and the private page's list box, when made.
    void unVisibleWorldListBox();
    void unVisibleSystemListBox();
    // Shows the three attachment choices.
    void showOperatePanel();
    // Shows the talk, battle and friend panel for the last clicked sender, built on first use.
    void DisPlayBtns();
    // Talk: the private page for the sender. Battle: the scripts are told and the server asked (1702). Friend:
    // the server is asked (1019).
    void onClickTalk(SceneNode* node);
    void onClickBattle(SceneNode* node);
    void onClickFriend(SceneNode* node);
    // Hides the panel and forgets the sender.
    void DestroyBtns();
    // A box paging sideways through buttons tagged 0, 1, 2 ..., rows x columns a page: type 1 the emoticons,
    // type 2 the ten font colours, any other none.
    TQEngine::TQPageScrollBox* getPageScrollBox(int type, unsigned int width, unsigned int height, int rows,
                                                int columns);
    // The pickers' buttons: an emoticon or an item types its code ("b" or "a" and the tag) into the message; a
    // colour becomes the store's colour code ("*a" for tag 10, else "*" and the tag).
    void onSelectExpressionClicked(SceneNode* node);
    void onSelectedFontColorClicked(SceneNode* node);
    void onSelectedItemClicked(SceneNode* node);
    void onOperateButtonClicked(SceneNode*) {}

    TQEngine::TQMultiPage* getMultiPage() const { return m_multiPage; }
    TQEngine::TQDragNode* getPageNode(int page) const { return isPage(page) ? m_pageNodes[page] : nullptr; }
    TQEngine::TQDragNode* getInputPanel() const { return m_inputPanel; }
    TQEngine::TQEdit* getMessageEdit() const { return m_messageEdit; }
    TQEngine::TQEdit* getPrivateMessageEdit() const { return m_privateMessageEdit; }
    TQEngine::TQEdit* getPrivateNameEdit() const { return m_privateNameEdit; }
    TQEngine::TQButton* getPlusButton() const { return m_plusButton; }
    TQEngine::TQButton* getSendButton() const { return m_sendButton; }
    TQEngine::TQButton* getAddEquipButton() const { return m_addEquipButton; }
    TQEngine::TQButton* getAddItemButton() const { return m_addItemButton; }
    TQEngine::TQButton* getAddPetButton() const { return m_addPetButton; }
    // The list box of the page if it was made, without making it.
    TQEngine::TQListBox* existingListBox(int page) const { return isPage(page) ? this->*kListBoxes[page] : nullptr; }
    bool isPageFilled(int page) const { return isPage(page) && m_pageFilled[page]; }
    TQEngine::TQDragNode* getOperatePanel() const { return m_operatePanel; }
    const TQString& getSelectedName() const { return m_selectedName; }

private:
    // The list box members of pages 0, 1 and 2.
    static TQEngine::TQListBox* ChatController::*const kListBoxes[3];

    static bool isPage(int page) { return page >= 0 && page < 3; }
    TQEngine::TQListBox* listBoxOfPage(int page);
    // The line's widget in a holder with a 14-unit gap below it, appended to the box on the line's side; the
    // oldest goes past kMaxShownLines. False when the widget or the holder cannot be made.
    bool appendLine(TQEngine::TQListBox* box, TQEngine::TQChatItemData* line);
    // Binds the window's children; false at the first one missing or of another class.
    bool bindChildren();
    // The tab's title image, when the file is found.
    void setTabTitle(int page, const char* file);
    // Moves the window to the height, replacing a keyboard move still running.
    void moveWindowTo(float y);
    void setChoicesVisible(bool visible);
    // Appends to the public message field's text.
    void typeIntoMessage(const std::string& text);
    // Sends a command to the server with the last clicked sender's name after the fields `write` puts in.
    template <class Write>
    void sendAboutSelected(unsigned short command, Write write);

    TQEngine::TQMultiPage* m_multiPage = nullptr;
    TQEngine::TQDragNode* m_pageNodes[3] = {nullptr, nullptr, nullptr};
    TQEngine::TQListBox* m_worldListBox = nullptr;
    TQEngine::TQListBox* m_familyListBox = nullptr;
    TQEngine::TQListBox* m_privateListBox = nullptr;
    TQEngine::TQEdit* m_messageEdit = nullptr;
    TQEngine::TQEdit* m_privateMessageEdit = nullptr;
    TQEngine::TQEdit* m_privateNameEdit = nullptr;
    TQEngine::TQButton* m_plusButton = nullptr;
    TQEngine::TQButton* m_sendButton = nullptr;
    TQEngine::TQDragNode* m_inputPanel = nullptr;
    // The talk, battle and friend choices, once built.
    TQEngine::TQDragNode* m_operatePanel = nullptr;
    TQEngine::TQButton* m_addEquipButton = nullptr;
    TQEngine::TQButton* m_addItemButton = nullptr;
    TQEngine::TQButton* m_addPetButton = nullptr;
    TQString m_selectedName;
    int m_lastSendTime = 0;
    bool m_pageFilled[3] = {false, false, false};
    std::map<int, __STChatData> m_nameData;
    TQString m_lastText;
    int m_repeatCount = 0;
};
