// The chat processor: server lines, history, talk packets, the chat window's opening, hints and the strip.
#include "ChatProcessor.h"

#include "ChatController.h"
#include "ChatDataManager.h"
#include "DelayTime.h"
#include "DesignUnits.h"
#include "Director.h"
#include "ForeignLineMarkup.h"
#include "Global.h"
#include "HeldReference.h"
#include "LanguageTextParser.h"
#include "MoveBy.h"
#include "NavigateStyle.h"
#include "NodeCallbackAction.h"
#include "SaturatingCast.h"
#include "Scheduler.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "Sequence.h"
#include "TQActivityIndicator.h"
#include "TQBaseScene.h"
#include "TQChatItemData.h"
#include "TQDataTransStream.h"
#include "TQDataTransThread.h"
#include "TQDragNode.h"
#include "TQImage.h"
#include "TQLabel.h"
#include "TQMessageCenter.h"
#include "TQNavigationController.h"
#include "TQTextBox.h"
#include "TQTextParser.h"
#include "TQTypeCast.h"
#include "TQWindow.h"
#include "__SRV_MSG_INFO__.h"

#include <climits>
#include <string>

using namespace TQEngine;

// Turns server chat messages into lines and passes them to the open chat window or, with it
// closed, to the store. A message goes through its handler, the black-list test and the markup
// filter before addTextContent builds the line and routeLine picks its place. Opening the window
// takes two passes: the first pushChatWindow only asks for the history, and the history's end
// calls it again to build the window. Script calls may purge the processor midway, so the methods
// leading to them hold a reference. The same object also sends talk, shows hints and fills the
// main scene's strip.
ChatProcessor* ChatProcessor::_singleton = nullptr;

const TQString ChatChannelNameKeys[3] = {"str5032", "str5033", "str5034"};

namespace {

const char* const kHintFont = "ArialRoundedMTBold";
constexpr unsigned char kFrameOfHint = 95;
constexpr int kStripLineTag = 1;

// The first three must stay consecutive, because convertToChannelIndex subtracts kWorld from them.
// The text of a kHintKey message is a localised-text key, not a chat line.
enum LineType : unsigned short {
    kWorld = 2001,
    kFamily = 2002,
    kPrivate = 2003,
    kHintKey = 2004,
    kNoChannel = 2005,
};

// Store lists of routeLine.
constexpr int kAllList = 0;
// Matches no branch in routeLine, so with the window closed the line is not stored, though the
// main scene is still told.
constexpr int kNoList = -1;

TQString L(const char* key) { return TQString(LanguageTextParser::getSingleton()->valueOfKey(key)); }

const std::string& playerName() { return Global::getSingleton()->m_userInfo.userName; }

bool isChannelLine(unsigned short type)
{
    return type == kWorld || type == kFamily || type == kPrivate || type == kNoChannel;
}

// The record of the message; false when the message is none or too short for it.
bool readRecord(EngineObject* message, __SRV_MSG_INFO__& info)
{
    auto* stream = dynamic_cast<TQDataTransStream*>(message);
    if (!stream)
        return false;
    // Read first, tested after: on failure info may be half filled, so callers return without
    // using it.
    info = __SRV_MSG_INFO__(stream);
    return !stream->readFailed();
}

// Another player's world, family or private line may not carry the markup of the game's own texts.
void neutralizeForeignLine(__SRV_MSG_INFO__& info)
{
    if ((info.type == kWorld || info.type == kFamily || info.type == kPrivate) && info.sender != playerName())
        info.text = ForeignLineMarkup::neutralize(info.text.toStdString());
}

TQString bracketed(const TQString& name) { return L("str2225") + name + L("str2226"); }

} // namespace

void ChatProcessor::Policy::destroy(ChatProcessor* instance)
{
    // Actions still waiting in the autorelease pool may hold the processor a little longer; it is done with all
    // the same.
    instance->shutDown();
    instance->release();
}

ChatProcessor::ChatProcessor() : m_vecRunImgLabel(new ObjectArray<TQDragNode>())
{
    TQMessageCenter* center = TQMessageCenter::shared();
    center->registCommand(kTalkCommand, this, &ChatProcessor::processMessage);
    center->registCommand(kHistoryLineCommand, this, &ChatProcessor::processMessageOpen);
    center->registCommand(kHistoryEndCommand, this, &ChatProcessor::processMessageOpenEnd);
}

ChatProcessor::~ChatProcessor()
{
    // Does nothing after a purge, which has already shut down. The hint list is kept until here
    // because a processor still held after shutDown may have its hint methods called.
    shutDown();
    m_vecRunImgLabel->release();
}

void ChatProcessor::shutDown()
{
    if (m_isShutDown)
        return;
    // Set before the work, so a call that comes back in here during the clean-up returns at once.
    m_isShutDown = true;
    TQMessageCenter::shared()->unregistCommandForTarget(this);
    ChatDataManager::purgeSingleton();
    clearVecRunImgLabel();
    if (m_checkBlackListHandler)
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->releaseHandler(m_checkBlackListHandler);
    // Cleared even without an engine to release it, so no later test calls the handler.
    m_checkBlackListHandler = 0;
    stopHistoryWait();
}

// Incoming lines

void ChatProcessor::processMessage(EngineObject* message)
{
    HeldReference hold(this);
    __SRV_MSG_INFO__ info(nullptr);
    if (!readRecord(message, info))
        return;
    if (isChannelLine(info.type))
        processChannelMessage(info);
    else if (info.type == kHintKey)
        showHintWindow(L(info.text.getData()));
}

void ChatProcessor::processChannelMessage(__SRV_MSG_INFO__& info)
{
    // A handler that purged the processor leaves the line to nobody.
    if (CheckIsInBlackList(info.sender.getData(), 0) || m_isShutDown)
        return;
    const unsigned char channel = convertToChannelIndex(info.type);
    // With the default colour "hello" becomes "*12hello"; "*05hello" and an empty text get no
    // prefix.
    if (!info.text.isEmpty() && info.text[0] != '*')
        info.text = ChatDataManager::getSingleton()->m_fontColor + info.text;
    if (info.text.length() >= 2)
        info.text = ChatController::parseEditText(info.text.substr(0, 3), info.text.getData());
    // Comes after the conversion, so the filter sees the text in its final form, and before the
    // copies and the strip take it.
    neutralizeForeignLine(info);
    // A line of any other channel than world is added twice. Take a family line: with the window
    // open this copy goes to page 0 and the one below to page 1; with it closed this copy goes to
    // the family list and the other to the all list. A world line needs one copy, as page 0 and
    // the all list are its own place.
    if (channel != 0)
        addTextContent(info, true, false);
    addTextContent(info, false, false);
    if (channel <= 2)
        addMainSceneTextBox(getChatStr(channel, info.sender, info.target, false, false) + info.text);
}

void ChatProcessor::processMessageOpen(EngineObject* message)
{
    HeldReference hold(this);
    __SRV_MSG_INFO__ info(nullptr);
    if (!readRecord(message, info) || !isChannelLine(info.type))
        return;
    if (CheckIsInBlackList(info.sender.getData(), 0) || m_isShutDown)
        return;
    // History lines skip the colour prefix, the conversion and the strip, and ask for the front
    // position. A private one is appended all the same, as the private list has no such position.
    neutralizeForeignLine(info);
    if (info.type != kWorld)
        addTextContent(info, true, true);
    addTextContent(info, false, true);
}

void ChatProcessor::processMessageOpenEnd(EngineObject*)
{
    // An end that was not asked for, or that comes after the wait ran out, must not open a window.
    if (!m_historyPending)
        return;
    HeldReference hold(this);
    stopHistoryWait();
    TQActivityIndicator::getSingleton()->close();
    // The request has already gone out, so this call builds the window. The name is passed from a
    // temporary because the callee assigns it to m_privateName, which should not be read from its
    // own buffer.
    if (!m_privateName.isEmpty())
        pushChatControllerWithPrivateName(TQString(m_privateName).getData());
    else
        pushChatController();
}

void ChatProcessor::addTextContent(const __SRV_MSG_INFO__& info, bool isExtraCopy, bool atFront)
{
    HeldReference hold(this);
    auto* line = new TQChatItemData();
    line->m_text = info.text;
    line->m_userInfoStr = info.userInfo;
    line->m_isSelf = info.sender == playerName();
    const unsigned char channel = convertToChannelIndex(info.type);
    switch (info.type) {
    case kFamily:
        line->m_header = bracketed(L("str5023")) + bracketed(info.sender);
        break;
    case kPrivate:
        line->m_header = line->m_isSelf ? L("str2192") + bracketed(m_privateName) : bracketed(info.sender) + L("str2184");
        break;
    case kNoChannel:
        if (isExtraCopy)
            line->m_header = line->m_isSelf ? info.sender : bracketed(info.sender) + L("str2184");
        else
            line->m_header = bracketed(info.sender);
        break;
    default:
        line->m_header = bracketed(info.sender);
        break;
    }
    if (isExtraCopy)
        routeLine(line, 0, channel == 1 || channel == 2 ? channel : kNoList, atFront);
    else
        routeLine(line, channel, kAllList, atFront);
    line->release();
}

// An open window takes the line by page, and list and atFront then go unused; with the window
// closed it is page that goes unused.
void ChatProcessor::routeLine(TQChatItemData* line, int page, int list, bool atFront)
{
    if (ChatController* chat = openChatController()) {
        chat->addChatData(line, page);
        return;
    }
    ScriptEngineManager::callGlobal("MainScene_setChatFlashing");
    ChatDataManager* store = ChatDataManager::getSingleton();
    if (list == kAllList)
        store->addAllData(line, atFront);
    else if (list == 1)
        store->addFamilyData(line, atFront);
    else if (list == 2)
        store->addPrivateData(line);
}

void ChatProcessor::addSysMessage(const char* text)
{
    HeldReference hold(this);
    auto* line = new TQChatItemData();
    line->m_header = bracketed(L("str5026"));
    line->m_text = TQString("*11") + (text ? text : "");
    routeLine(line, 0, kAllList, false);
    addMainSceneTextBox(TQString("*02") + line->m_header + " " + line->m_text);
    line->release();
}

// Outgoing packets and the chat window

void ChatProcessor::sendTalkPacket(short page, TQString text, TQString target)
{
    HeldReference hold(this);
    if (page == 2)
        target = m_privateName;
    // Gives the scripts the chance to set m_userInfoStr, so it must run before the string is
    // written into the packet below.
    ScriptEngineManager::callGlobal("MainScene_ChatGetUserInfoStr");
    auto* stream = new TQDataTransStream(kTalkCommand);
    *stream << getSendAction(page) << TQString(playerName()) << target << text << m_userInfoStr;
    // A field too long for the wire is refused by the stream; the packet is then too long all the same.
    if (stream->m_length <= kMaxTalkBytes && !stream->writeFailed())
        Global::getMainTrans()->transData(stream);
    else
        showHintWindow(L("str2345"));
    // Cleared after a refusal too, so the string cannot slip into a later packet.
    m_userInfoStr = "";
    stream->release();
}

bool ChatProcessor::sendOpenChatCtrl()
{
    // The flag stays set for the life of the processor, even when the history never arrives: the
    // first open asks and waits, every later one gets false here and goes straight on to the
    // window.
    if (m_isOpenChatSent)
        return false;
    m_isOpenChatSent = true;
    auto* stream = new TQDataTransStream(kTalkCommand);
    *stream << kHistoryRequestAction;
    Global::getMainTrans()->transData(stream);
    stream->release();
    m_historyPending = true;
    Scheduler::sharedScheduler()->scheduleSelector(scheduleSelector(&ChatProcessor::endHistoryWait), this,
                                                   kHistoryWaitSeconds, false, 0, 0);
    TQActivityIndicator::getSingleton()->show(kHistoryWaitSeconds);
    return true;
}

void ChatProcessor::endHistoryWait(float) { stopHistoryWait(); }

void ChatProcessor::stopHistoryWait()
{
    m_historyPending = false;
    Scheduler::sharedScheduler()->unscheduleSelector(scheduleSelector(&ChatProcessor::endHistoryWait), this);
}

void ChatProcessor::pushChatController() { pushChatWindow(nullptr); }

void ChatProcessor::pushChatControllerWithPrivateName(const char* name)
{
    // Stored before the push: if that only asks for the history, processMessageOpenEnd finds the
    // name here and opens the private page.
    m_privateName = name;
    pushChatWindow(TQString(m_privateName).getData());
}

void ChatProcessor::pushChatWindow(const char* privateName)
{
    // True means the request has just gone out; the window is built by a later call, such as the
    // one from processMessageOpenEnd.
    if (sendOpenChatCtrl())
        return;
    HeldReference hold(this);
    auto* controller = new ChatController();
    // Hands the reference from new to the autorelease pool, so the early returns below need no
    // release of their own.
    controller->autorelease();
    if (!controller->init())
        return;
    controller->setTag(kChatWindowTag);
    if (privateName)
        controller->setPrivateTalkWithName(privateName);
    TQWindow* window = controller->getWindow();
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNavigationController* stack = scene ? scene->getNavigationController() : nullptr;
    if (!window || !stack)
        return;
    const Point target(window->getContentSize().width / 2, Director::sharedDirector()->getWinSize().height / 2);
    stack->pushWindowController(controller, target, NavigateStyleLeftToRight);
}

// Looked up afresh on each call instead of kept as a pointer, so a closed window or a changed
// scene gives null and not a stale controller.
ChatController* ChatProcessor::openChatController()
{
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNavigationController* stack = scene ? scene->getNavigationController() : nullptr;
    return stack ? dynamic_cast<ChatController*>(stack->getWindowControllerByTag(kChatWindowTag)) : nullptr;
}

bool ChatProcessor::CheckIsInBlackList(const char* name, int code)
{
    // Each test starts afresh, so a handler that does not answer lets the name through instead of repeating the
    // last answer.
    HeldReference hold(this);
    m_checkResult = false;
    ScriptEngine* engine = ScriptEngineManager::current();
    // The handler answers through setCheckResult before this call returns; the call's own result
    // is not read. A null name reaches it as "".
    if (m_checkBlackListHandler && engine)
        engine->callHandlerWithIntString(m_checkBlackListHandler, code, name ? name : "");
    return m_checkResult;
}

void ChatProcessor::luaSetSelectedToCheckBlackList(int handler)
{
    if (m_checkBlackListHandler) {
        if (ScriptEngine* engine = ScriptEngineManager::current())
            engine->releaseHandler(m_checkBlackListHandler);
        m_checkBlackListHandler = 0;
    }
    m_checkBlackListHandler = handler;
}

void ChatProcessor::setNameData(int position, const char* name, const char* code, const char* link)
{
    if (ChatController* chat = openChatController())
        chat->setNameData(position, name, code, link);
}

void ChatProcessor::luaSetPrivateNameAndSelected(const char* name)
{
    if (ChatController* chat = openChatController())
        chat->setPrivateTalkWithName(name);
}

bool ChatProcessor::isChating() const
{
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNavigationController* stack = scene ? scene->getNavigationController() : nullptr;
    return stack && stack->getWindowControllerByTag(kChatWindowTag);
}

unsigned char ChatProcessor::convertToChannelIndex(unsigned short type)
{
    // 2003 - 2001 gives 2. Types 2004 and 2005 give 255, which processChannelMessage treats as not
    // world, hence the extra copy, and as having no strip label, hence no strip line.
    return type == kWorld || type == kFamily || type == kPrivate ? static_cast<unsigned char>(type - kWorld) : 255;
}

short ChatProcessor::getSendAction(int page)
{
    return page == 1 ? kFamily : page == 2 ? kPrivate : kWorld;
}

// Hints

void ChatProcessor::showHintWindow(const char* text)
{
    TQActivityIndicator::getSingleton()->close();
    // Older hints rise 23 units to make room: after two more hints in quick succession the first
    // has gone up 46, apart from its own closing move.
    for (unsigned int i = 0; i < m_vecRunImgLabel->count(); ++i) {
        TQDragNode* hint = m_vecRunImgLabel->objectAtIndex(i);
        hint->setPosition(Point(hint->getPosition().x, hint->getPosition().y + DesignUnits::y(23)));
    }
    TQDragNode* window = TQDragNode::node();
    if (!window)
        return;
    window->setFrameVisibled(true);
    window->setFrame9AtlasType(kFrameOfHint);
    TQLabel* label = TQLabel::labelWithStringFont(text, kHintFont, static_cast<float>(Global::fontSizeMake(14)));
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    if (!label || !scene)
        return;
    const Size& labelSize = label->getContentSize();
    window->setContentSize(Size(labelSize.width + DesignUnits::x(20), labelSize.height + DesignUnits::y(20)));
    TQNode* ui = scene->getUINode();
    if (!ui)
        return;
    window->setAnchorPoint(Point(0.5f, 0.5f));
    window->setPosition(Point(ui->getContentSize().width / 2, ui->getContentSize().height / 2));
    // 1.0 second still and 0.2 seconds rising make 1.2; then onEndCallFunction takes the hint off
    // the screen.
    Sequence* steps = Sequence::create({DelayTime::create(1.0f), MoveBy::create(0.2f, Point(0, DesignUnits::y(10))),
                                        NodeCallbackAction::create(this, nodeCallbackSelector(&ChatProcessor::onEndCallFunction))});
    if (!steps)
        return;
    window->runAction(steps);
    window->addChild(label);
    ui->addChild(window, INT_MAX);
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(Point(window->getContentSize().width / 2, window->getContentSize().height / 2));
    // Listed last, so the early returns above leave no entry for a hint that was never shown.
    m_vecRunImgLabel->addObject(window);
}

void ChatProcessor::onEndCallFunction(SceneNode* window)
{
    if (!window)
        return;
    HeldReference hold(window);
    window->removeFromParentAndCleanup(true);
    // The hint that ended, which after a scene change mid-hint need not be the oldest one.
    m_vecRunImgLabel->removeObject(window);
}

void ChatProcessor::clearVecRunImgLabel()
{
    // Taken from the list first: a window's clean-up may reach the processor again.
    ObjectArray<TQDragNode> hints(*m_vecRunImgLabel);
    // The local list holds its own references, so the windows live through the loop although the
    // member list is emptied here.
    m_vecRunImgLabel->removeAllObjects();
    for (unsigned int i = 0; i < hints.count(); ++i)
        hints.objectAtIndex(i)->removeFromParentAndCleanup(true);
}

// The strip

TQString ChatProcessor::getChatStr(int channel, TQString name, TQString other, bool local, bool withLink) const
{
    const TQString player(playerName());
    TQString result("*03*");
    if (name == L("str5026"))
        result += L("str5027");
    else
        // A channel out of range (only a script can pass one) has no label.
        result += (channel >= 0 && channel < 3 ? L(ChatChannelNameKeys[channel].getData()) : TQString()) + " ";
    if (name == player)
        name = channel == 2 ? L("str2192") : L("str5031");
    if (withLink)
        result += TQString("|") + (local ? other : name) + "+";
    if (local) {
        result += player;
        if (channel == 1)
            result += L("str5028") + other;
    } else {
        // Take the player as Ann. A private line from Bob to her reads: the str5034 label, a
        // space, Bob, str2184, str5030. Her own to Bob has str2192 in place of her name, then Bob.
        // On the world channel str5028 stands between the names unless the addressee is empty or
        // Ann. A family line names no addressee.
        result += name;
        const TQString addressee = other == player ? L("str2184") : other;
        if (channel == 0) {
            if (!other.isEmpty() && other != player)
                result += L("str5028");
            result += addressee;
        } else if (channel == 2) {
            result += addressee;
        }
    }
    result += L("str5030");
    return result;
}

void ChatProcessor::addMainSceneTextBox(TQString line)
{
    TQBaseScene* scene = TQBaseScene::getRunningScene();
    TQNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui)
        return;
    TQNode* strip = Global::getNodeByID("5", ui);
    TQImage* image = TQTypeCast::castNodeToImage(Global::getNodeByID("5-8", ui));
    if (!strip || !image)
        return;
    // The old line goes before the new box is made, so at most one tagged line sits in the strip;
    // if the box cannot be made, the strip stays empty.
    image->removeChildByTag(kStripLineTag, true);
    const Size& size = image->getContentSize();
    // A strip narrower than 50 units gives a negative width, for which a plain cast to unsigned
    // has no defined result.
    TQTextBox* box = TQTextBox::boxWithWidthHeightFont(saturatingCast<unsigned int>(size.width - DesignUnits::x(50)),
                                                       saturatingCast<unsigned int>(size.height - DesignUnits::y(10)),
                                                       kHintFont, static_cast<float>(Global::fontSizeMake(10)));
    if (!box)
        return;
    box->setTag(kStripLineTag);
    box->setPosition(Point(DesignUnits::x(40), DesignUnits::y(5)));
    box->setParserDelegate(TQTextParser::getSingleton());
    box->setText(line.getData(), Color4B(255, 255, 255, 255));
    image->addChild(box);
}

void ChatProcessor::onTestBoxCallBack(SceneNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}
