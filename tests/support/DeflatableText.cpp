// Words picked by a linear congruential generator.
#include "DeflatableText.h"

// Appends generated word choices until the text is long enough, then cuts it to the exact length,
// possibly inside a word.
std::string deflatableText(std::size_t bytes, uint32_t seed)
{
    static const char* const kWords[] = {"sword ", "shield ", "potion ", "dragon ", "castle ", "quest ", "gold ",
                                         "hero\n", "map ",   "scroll ", "42 ",     "1337 ",  "guild ", "pet\n"};
    std::string out;
    out.reserve(bytes + 8);
    uint32_t state = seed * 2654435761u + 1;
    while (out.size() < bytes) {
        // Unsigned overflow wraps; the pick uses the upper bits because the low ones repeat
        // quickly.
        state = state * 1664525u + 1013904223u;
        out += kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
    }
    out.resize(bytes);
    return out;
}
