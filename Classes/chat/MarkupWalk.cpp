// The walk over a marked-up text: colour segments, item segments and items, handed to a sink as they are read.
#include "MarkupWalk.h"

#include "ChatColorTable.h"
#include "MarkupLinks.h"
#include "MarkupPieces.h"
#include "MarkupSink.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const Color4B kWhite(255, 255, 255, 255);

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool startsWithTwoDigits(std::string_view text) { return text.size() >= 2 && isDigit(text[0]) && isDigit(text[1]); }

int codeOf(std::string_view text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// The stretch by rule L: runs between the "_", a line break for each; an empty stretch is one empty run, and an
// empty rest after the last "_" adds nothing.
void emitLines(std::string_view stretch, const Color4B& color, MarkupSink& sink)
{
    std::size_t underscore = stretch.find('_');
    if (underscore == std::string_view::npos) {
        sink.addRun(stretch, color);
        return;
    }
    do {
        sink.addRun(stretch.substr(0, underscore), color);
        sink.addLineBreak();
        stretch.remove_prefix(underscore + 1);
        underscore = stretch.find('_');
    } while (underscore != std::string_view::npos);
    if (!stretch.empty())
        sink.addRun(stretch, color);
}

// Whether "*" directly followed by a given text occurs in the shown part. Such a text holds neither "*" nor "#",
// so it must begin the head of some "*": the bytes after that "*" up to the next "*" or "#". The heads are
// gathered and sorted once, at the first question, and each answer is a binary search, so asking for every item
// segment costs no scan of the shown part.
class StarHeads {
public:
    explicit StarHeads(std::string_view shown) : m_shown(shown) {}

    bool anyBeginsWith(std::string_view text)
    {
        if (!m_sorted) {
            gather();
            m_sorted = true;
        }
        auto found = std::lower_bound(m_heads.begin(), m_heads.end(), text);
        return found != m_heads.end() && found->compare(0, text.size(), text) == 0;
    }

private:
    void gather()
    {
        for (std::size_t star = m_shown.find('*'); star != std::string_view::npos;) {
            const std::size_t end = m_shown.find_first_of("*#", star + 1);
            m_heads.push_back(m_shown.substr(star + 1, end == std::string_view::npos ? end : end - star - 1));
            star = end != std::string_view::npos && m_shown[end] == '*' ? end : m_shown.find('*', end);
        }
        std::sort(m_heads.begin(), m_heads.end());
    }

    std::string_view m_shown;
    std::vector<std::string_view> m_heads;
    bool m_sorted = false;
};

// The text between the parentheses (the closing one kept) cut at ",": two fields a script button, three a
// picture, any other count nothing.
void emitItem(std::string_view itemText, const Color4B& color, MarkupLinks& links, MarkupSink& sink)
{
    std::string_view fields[3];
    int count = 0;
    MarkupPieces pieces(itemText, ",");
    for (std::string_view field; pieces.next(field);) {
        if (count == 3)
            return;
        fields[count++] = field;
    }
    if (count == 2) {
        std::string_view label = fields[1];
        if (!label.empty())
            label.remove_suffix(1);
        sink.addScriptButton(MarkupWalk::readDecimal(fields[0]), label, color);
    } else if (count == 3) {
        const std::string_view secondField = fields[2].substr(0, fields[2].size() - 1);
        sink.addPicture(MarkupWalk::readDecimal(fields[0]), MarkupWalk::readDecimal(fields[1]),
                        MarkupWalk::readDecimal(secondField), secondField, links);
    }
}

} // namespace

namespace {

// Where a decimal field's sign or digits start, after its leading blanks.
std::size_t afterBlanks(std::string_view field)
{
    std::size_t at = 0;
    while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r')))
        ++at;
    return at;
}

} // namespace

int MarkupWalk::readDecimal(std::string_view field)
{
    std::size_t at = afterBlanks(field);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        negative = field[at++] == '-';
    long long value = 0;
    for (; at < field.size() && isDigit(field[at]); ++at) {
        value = value * 10 + (field[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::size_t MarkupWalk::decimalLength(std::string_view field)
{
    std::size_t at = afterBlanks(field);
    if (at < field.size() && (field[at] == '+' || field[at] == '-'))
        ++at;
    while (at < field.size() && isDigit(field[at]))
        ++at;
    return at;
}

void MarkupWalk::walk(std::string_view source, MarkupSink& sink)
{
    if (source.empty())
        return;
    MarkupLinks links(source);
    const std::string_view shown = source.substr(0, source.find('^'));
    const bool shownHasStar = shown.find('*') != std::string_view::npos;
    StarHeads heads(shown);
    Color4B color = kWhite;

    MarkupPieces colourSegments(shown, "*");
    for (std::string_view segment; colourSegments.next(segment);) {
        // A two-byte segment is a colour code or shown as it stands.
        if (segment.size() == 2) {
            if (startsWithTwoDigits(segment)) {
                color = ChatColorTable::colorOfCode(codeOf(segment), color);
                segment = std::string_view();
            }
            sink.addRun(segment, color);
            continue;
        }
        if (segment.find('#') == std::string_view::npos) {
            if (shownHasStar && startsWithTwoDigits(segment)) {
                color = ChatColorTable::colorOfCode(codeOf(segment), color);
                segment.remove_prefix(2);
            }
            emitLines(segment, color, sink);
            continue;
        }
        MarkupPieces itemSegments(segment, "#");
        for (std::string_view piece; itemSegments.next(piece);) {
            const std::size_t open = piece.find('(');
            if (open == std::string_view::npos) {
                // Only a piece that follows a "*" somewhere in the shown part opens with a colour code.
                if (startsWithTwoDigits(piece) && heads.anyBeginsWith(piece)) {
                    color = ChatColorTable::colorOfCode(codeOf(piece), color);
                    piece.remove_prefix(2);
                }
                emitLines(piece, color, sink);
                continue;
            }
            const std::size_t close = piece.find(')');
            if (close == std::string_view::npos)
                continue;
            // From the byte after the first "(" through the first ")"; nothing when that ")" comes first.
            const std::string_view itemText =
                close > open ? piece.substr(open + 1, close - open) : std::string_view();
            emitItem(itemText, color, links, sink);
            if (close + 1 < piece.size())
                emitLines(piece.substr(close + 1), color, sink);
        }
    }
}
