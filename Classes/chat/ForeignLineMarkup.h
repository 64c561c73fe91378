// Takes from another player's chat line the markup that only the game's own texts may use: script buttons and
// pictures drawn larger than four times their size.
#pragma once

#include <string>
#include <string_view>

class ForeignLineMarkup {
public:
    // The largest scale of a plain picture, in hundredths.
    static constexpr unsigned int kMaxPictureScale = 400;

    ForeignLineMarkup() = delete;

    // The text with every script button's label removed (its number kept, so no button is made) and every plain
    // picture's scale above kMaxPictureScale set to it. The items are found as the markup walk finds them, over
    // the whole text and over each of its "_"-pieces (as text boxes lay a text out), so no entry point shows a
    // button the text no longer holds. Everything else stays byte for byte.
    static std::string neutralize(std::string_view text);
};
