// The sink that lays a marked-up text into a rich text.
#include "TextMarkupSink.h"

#include "ChatProcessor.h"
#include "EnumStaticTable.h"
#include "Global.h"
#include "MarkupLinks.h"
#include "ScriptEngine.h"
#include "ScriptEngineManager.h"
#include "StaticTable.h"
#include "TQButton.h"
#include "TQChatItemData.h"
#include "TQImage.h"
#include "TQText.h"
#include "TQTypeCast.h"
#include "TableItemTemplate.h"
#include "TablePetsTemplate.h"

#include <climits>

using namespace TQEngine;

namespace {

// Turns the markup walk's callbacks into adder calls on one rich text, with pictures branching by
// kind. Pictures that involve a script follow a fixed sequence: make the button, put a text into
// ChatProcessor's relay, call the global function, then move the node found at the decoration path
// under the button. When a chat line is given, pet and item icons also take a tag from the shared
// counter and leave their attachment in the line's map under it, where TQTextParser looks it up on
// a click.
const Color4B kWhite(255, 255, 255, 255);

// The tag path of the node a decoration script builds under the running scene's UI node.
constexpr const char* kDecorationPath = "160";

// Going through unsigned prints a negative value as its wrapped 32-bit form: -1 becomes
// "4294967295".
std::string unsignedText(int value) { return std::to_string(static_cast<unsigned int>(value)); }

// The icon number of the pet's or item's design record; false when the table has no such record.
bool iconOfRecord(bool pet, int key, int& icon)
{
    StaticTable* tables = StaticTable::getSingleton();
    if (pet) {
        // The cast gives null for a missing record and for one of another class alike; icon is
        // then left as it was.
        auto* record = dynamic_cast<TablePetsTemplate*>(tables->getTableBasic(key, EnumStaticTable_PetsTemplate));
        if (record)
            icon = record->getIcon();
        return record != nullptr;
    }
    auto* record = dynamic_cast<TableItemTemplate*>(tables->getTableBasic(key, EnumStaticTable_ItemTemplate));
    if (record)
        icon = record->getIconId();
    return record != nullptr;
}

} // namespace

TextMarkupSink::TextMarkupSink(TQText* target, TQChatItemData* line, int& nextItemTag)
    : m_target(target), m_line(line), m_nextItemTag(nextItemTag)
{
}

const char* TextMarkupSink::terminated(std::string_view text)
{
    // A view need not end in a zero byte, while the adders take C strings. The one buffer is
    // reused, so the returned pointer holds only until the next call.
    m_buffer.assign(text.data(), text.size());
    return m_buffer.c_str();
}

void TextMarkupSink::addRun(std::string_view text, const Color4B& color)
{
    m_target->addNormalText(terminated(text), color);
}

void TextMarkupSink::addLineBreak() { m_target->addNormalText("\n", kWhite); }

void TextMarkupSink::addScriptButton(int number, std::string_view label, const Color4B& color)
{
    // Number 5 is stored as 105, the form onScriptButtonClicked expects. The comparison is made
    // before the addition, so a number close to INT_MAX cannot overflow it.
    if (TQButton* button = m_target->addTextButton(terminated(label), color, 0))
        button->setIntData(number > INT_MAX - 100 ? INT_MAX : number + 100);
}

void TextMarkupSink::addPicture(int kind, int first, int second, std::string_view, MarkupLinks& links)
{
    switch (kind) {
    case 1:
        addAttributeImage(second);
        break;
    case 2:
    case 3:
        addTemplateIcon(kind, first, second, links);
        break;
    case 4:
        addPlainPicture(first, second);
        break;
    default:
        break;
    }
}

void TextMarkupSink::addAttributeImage(int second)
{
    TQButton* button = m_target->addImageButton("img/img2066.png", -1, 0.5f);
    if (!button)
        return;
    button->setUnderlineVisibled(false);
    // This has to run before decorate, which looks for the node the script leaves behind.
    callWithRelay("UIFUNC_SHOWCHAT_ATTR_IMG", unsignedText(second));
    decorate(button);
}

void TextMarkupSink::addTemplateIcon(int kind, int first, int key, MarkupLinks& links)
{
    const bool pet = kind == 2;
    int icon = 0;
    // A key without a record ends here, before a tag or a link has been taken.
    if (!iconOfRecord(pet, key, icon))
        return;
    const std::string picture = "icon/" + std::to_string(icon) + ".png";
    if (!m_line) {
        m_target->addNormalImage(picture.c_str(), 0.25f);
        return;
    }
    // The tag is taken before any script runs, so an icon that a script lays meanwhile gets a tag of its own.
    const int tag = m_nextItemTag;
    m_nextItemTag = static_cast<int>(static_cast<unsigned int>(tag) + 1u);
    TQButton* button = m_target->addImageButton(picture.c_str(), tag, 0.5f);
    __ItemInfo info;
    info.type = kind;
    info.value = first;
    std::string_view link;
    // An icon without a link runs no script and gets no decoration, yet its record is still stored
    // below with an empty link.
    if (links.take(link)) {
        info.link.assign(link.data(), link.size());
        if (button) {
            button->setUnderlineVisibled(false);
            callWithRelay(pet ? "UIFUNC_SHOWCHAT_PET_IMG" : "UIFUNC_SHOWCHAT_ITEM_IMG", info.link);
            decorate(button);
        }
    }
    // Stored even when no button was made. The script above may have dropped the line from its
    // list; parseView's reference keeps it alive until the walk ends.
    m_line->m_itemInfos[static_cast<unsigned int>(tag)] = info;
}

void TextMarkupSink::addPlainPicture(int first, int second)
{
    const std::string picture = "img/img" + unsignedText(first) + ".png";
    // The second number is a percentage: 50 gives a scale of 0.5 and 100 the picture's full size.
    const float scale = static_cast<float>(static_cast<unsigned int>(second)) / 100.0f;
    if (TQButton* button = m_target->addImageButton(picture.c_str(), -1, scale))
        button->setUnderlineVisibled(false);
}

void TextMarkupSink::callWithRelay(const char* function, const std::string& relay)
{
    ChatProcessor* processor = ChatProcessor::getSingleton();
    processor->setLuaData(relay);
    if (ScriptEngine* engine = ScriptEngineManager::current())
        engine->callGlobalFunction(function);
    // Emptied even when no engine ran, so the text does not linger for a later reader of the
    // relay.
    processor->setLuaData("");
}

void TextMarkupSink::decorate(TQButton* button)
{
    TQImage* image = TQTypeCast::castNodeToImage(Global::getNodeByID(kDecorationPath, nullptr));
    if (!image)
        return;
    // An image that holds the button would become its own descendant.
    for (const SceneNode* above = button; above; above = above->getParent())
        if (above == image)
            return;
    // Leaving the old parent may give up the last reference, so this one keeps the image alive
    // until the button holds it.
    image->retain();
    image->removeFromParentAndCleanup(true);
    button->addChild(image);
    image->release();
}
