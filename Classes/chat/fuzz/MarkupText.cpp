// Fuzz target: a marked-up text from the server or a player, walked as the parser lays it out, whole and in the
// "_"-pieces that the text boxes' entry points parse one by one; and the two symbol helpers the scripts call.
//
// What must hold: every run and label lies inside the shown part (before the first "^") and every link string
// after it, no view reaches past the text, no "^" is ever shown, line breaks come only from "_", colours are
// opaque, and the symbol helpers answer parts of their text.
#include "MarkupLinks.h"
#include "MarkupPieces.h"
#include "MarkupSink.h"
#include "MarkupWalk.h"
#include "TQTextParser.h"

#include <algorithm>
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

bool inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

class CheckingSink : public MarkupSink {
public:
    explicit CheckingSink(std::string_view source)
        : m_source(source), m_shown(source.substr(0, source.find('^'))),
          m_underscores(static_cast<std::size_t>(std::count(m_shown.begin(), m_shown.end(), '_')))
    {
    }

    void addRun(std::string_view text, const Color4B& color) override { shown(text, color); }
    void addLineBreak() override { check(++m_breaks <= m_underscores); }
    void addScriptButton(int, std::string_view label, const Color4B& color) override { shown(label, color); }
    void addPicture(int, int, int, std::string_view, MarkupLinks& links) override
    {
        std::string_view link;
        if (links.take(link))
            check(inside(link, m_source) && (link.empty() || link.data() > m_shown.data() + m_shown.size()));
    }

private:
    void shown(std::string_view text, const Color4B& color)
    {
        check(inside(text, m_shown));
        check(text.find('^') == std::string_view::npos);
        check(color.a == 255);
    }

    std::string_view m_source;
    std::string_view m_shown;
    std::size_t m_underscores;
    std::size_t m_breaks = 0;
};

void walk(std::string_view text)
{
    CheckingSink sink(text);
    MarkupWalk::walk(text, sink);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    // A copy of its own, so a view past its end is one past the allocation.
    const std::string text(reinterpret_cast<const char*>(data), size);
    walk(text);
    MarkupPieces pieces(text, "_");
    for (std::string_view piece; pieces.next(piece);)
        walk(piece);

    const std::string terminated = text.substr(0, text.find('\0'));
    const TQString before = TQTextParser::beforeSpecificSymbol(terminated.c_str());
    const TQString after = TQTextParser::afterSpecificSymbol(terminated.c_str());
    check(terminated.compare(0, before.length(), before.toStdString()) == 0);
    check(after.length() <= terminated.size() &&
          terminated.compare(terminated.size() - after.length(), after.length(), after.toStdString()) == 0);
    return 0;
}
