// Fuzz target: a chat record from the game server, read as the chat reads a live or history line, and its text
// through the item-code conversion and the neutralising of another player's markup.
//
// What must hold: the record reads within the body or marks the stream; the conversion copies every byte that
// is not a converted code and converts only plain codes; the neutralised text, walked whole and in its "_"-pieces,
// holds no script button with a label and no plain picture above 400 hundredths, and neutralising it again
// changes nothing.
#include "ChatController.h"
#include "ForeignLineMarkup.h"
#include "MarkupPieces.h"
#include "MarkupSink.h"
#include "MarkupWalk.h"
#include "TQDataTransStream.h"
#include "__SRV_MSG_INFO__.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

class ItemSink : public MarkupSink {
public:
    void addRun(std::string_view, const Color4B&) override {}
    void addLineBreak() override {}
    void addScriptButton(int, std::string_view label, const Color4B&) override { check(label.empty()); }
    void addPicture(int kind, int, int second, std::string_view, MarkupLinks&) override
    {
        check(kind != 4 || static_cast<unsigned int>(second) <= ForeignLineMarkup::kMaxPictureScale);
    }
};

void checkNeutral(const std::string& text)
{
    ItemSink sink;
    MarkupWalk::walk(text, sink);
    MarkupPieces pieces(text, "_");
    for (std::string_view piece; pieces.next(piece);)
        MarkupWalk::walk(piece, sink);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    auto* stream = new TQDataTransStream(1004);
    stream->write(data, static_cast<unsigned short>(size));
    const __SRV_MSG_INFO__ info(stream);
    check(stream->readFailed() || stream->getRemainSize() <= size);
    stream->release();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    const std::string converted = ChatController::parseEditText("*12", text.c_str()).toStdString();
    if (text.find_first_of("ab") == std::string::npos)
        check(converted == text);
    check(converted.size() >= text.size());

    const std::string neutral = ForeignLineMarkup::neutralize(text);
    checkNeutral(neutral);
    check(ForeignLineMarkup::neutralize(neutral) == neutral);
    checkNeutral(ForeignLineMarkup::neutralize(converted));
    return 0;
}
