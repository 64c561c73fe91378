// The link strings of one marked-up text: the pieces after its first "^", taken from the front.
#pragma once

#include "MarkupPieces.h"

#include <string_view>

class MarkupLinks {
public:
    // The text's pieces at "^" without the first one (so "^abc" carries none and "a^^b" carries "" and "b").
    explicit MarkupLinks(std::string_view source) : m_pieces(source, "^")
    {
        std::string_view shown;
        m_pieces.next(shown);
    }

    // The next link string, removed from the list; false when none is left.
    bool take(std::string_view& link) { return m_pieces.next(link); }

private:
    MarkupPieces m_pieces;
};
