// Fuzz target: a dialogue text from the server or the scripts, revealed step by step as the typewriter text
// reveals it; the first byte chooses word steps (odd) or character steps (even).
//
// What must hold: every step inside the text reveals at least one byte and never reaches past the text's end; a
// colour code, an embedded item that is closed and the character after a line break come whole; a word step ends
// after a space or at the text's end.
#include "TQVerbatimDisplayNode.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t kMaxInput = 16 * 1024;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;
    const bool words = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t position = 0;
    while (position < text.size()) {
        const size_t step = TQVerbatimDisplayNode::stepLength(text, position, words);
        check(step >= 1 && step <= text.size() - position);
        const size_t end = position + step;
        if (words) {
            check(end == text.size() || text[end - 1] == ' ');
        } else {
            const char lead = text[position];
            const size_t left = text.size() - position;
            if (lead == '*')
                check(step >= (left < 3 ? left : 3));
            if (lead == '#' && text.find(')', position) != std::string_view::npos)
                check(end > text.find(')', position));
            if (lead == '_' && left > 1 && text[position + 1] != '*' && text[position + 1] != '#' &&
                text[position + 1] != '_')
                check(step >= 2);
        }
        position = end;
    }
    check(TQVerbatimDisplayNode::stepLength(text, text.size(), words) == 0);
    return 0;
}
