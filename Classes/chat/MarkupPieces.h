// The pieces of a text cut at a separator, handed out one by one as views into the text.
#pragma once

#include <cstddef>
#include <string_view>

// The markup's one rule of splitting: an empty text or separator has no pieces; one separator at the very start
// is skipped; every stretch before a separator is a piece, empty ones included; the stretch after the last
// separator is a piece only when it is not empty. So "a**b" gives "a", "" and "b", "*a" and "a*" give "a", and
// "*" gives nothing.
class MarkupPieces {
public:
    MarkupPieces(std::string_view text, std::string_view separator) : m_text(text), m_separator(separator)
    {
        m_done = text.empty() || separator.empty();
        if (!m_done && text.compare(0, separator.size(), separator) == 0)
            m_position = separator.size();
    }

    // The next piece; false when none is left.
    bool next(std::string_view& piece)
    {
        if (m_done)
            return false;
        const std::size_t end = m_text.find(m_separator, m_position);
        if (end == std::string_view::npos) {
            m_done = true;
            if (m_position >= m_text.size())
                return false;
            piece = m_text.substr(m_position);
            return true;
        }
        piece = m_text.substr(m_position, end - m_position);
        m_position = end + m_separator.size();
        return true;
    }

private:
    std::string_view m_text;
    std::string_view m_separator;
    std::size_t m_position = 0;
    bool m_done = false;
};
