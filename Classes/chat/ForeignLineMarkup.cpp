// Neutralising another player's chat line along the markup walk.
#include "ForeignLineMarkup.h"

#include "MarkupPieces.h"
#include "MarkupSink.h"
#include "MarkupWalk.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const int kPlainPicture = 4;

std::string_view maxScaleText()
{
    static const std::string text = std::to_string(ForeignLineMarkup::kMaxPictureScale);
    return text;
}

// Collects the stretches of the walked text to replace; the walk's views point into that text.
class EditCollector : public MarkupSink {
public:
    explicit EditCollector(std::string_view text) : m_text(text) {}

    struct Edit {
        std::size_t at;
        std::size_t length;
        std::string_view replacement;
        // By place; of two for one stretch the removal first.
        bool operator<(const Edit& other) const
        {
            return at != other.at ? at < other.at : replacement.empty() && !other.replacement.empty();
        }
    };

    void addRun(std::string_view, const Color4B&) override {}
    void addLineBreak() override {}
    void addScriptButton(int, std::string_view label, const Color4B&) override
    {
        if (!label.empty())
            m_edits.push_back({offsetOf(label), label.size(), std::string_view()});
    }
    void addPicture(int kind, int, int second, std::string_view secondField, MarkupLinks&) override
    {
        // Only the number is replaced: the bytes after it may hold a "_" that cuts the text into the pieces a
        // text box lays out, and those pieces must stay as they are.
        if (kind == kPlainPicture && static_cast<unsigned int>(second) > ForeignLineMarkup::kMaxPictureScale)
            m_edits.push_back({offsetOf(secondField), MarkupWalk::decimalLength(secondField), maxScaleText()});
    }

    std::vector<Edit>& edits() { return m_edits; }

private:
    std::size_t offsetOf(std::string_view part) const { return static_cast<std::size_t>(part.data() - m_text.data()); }

    std::string_view m_text;
    std::vector<Edit> m_edits;
};

} // namespace

std::string ForeignLineMarkup::neutralize(std::string_view text)
{
    EditCollector collector(text);
    MarkupWalk::walk(text, collector);
    if (text.find('_') != std::string_view::npos) {
        MarkupPieces pieces(text, "_");
        for (std::string_view piece; pieces.next(piece);)
            MarkupWalk::walk(piece, collector);
    }
    std::vector<EditCollector::Edit>& edits = collector.edits();
    if (edits.empty())
        return std::string(text);
    // An item both walks find gives the same stretch twice. Two walks may also read one last field differently,
    // as a button's label and as a picture's scale ("(4,_(7,2144)" whole and from its "_" on): both stretches
    // start after its last ",", and the label's removal settles both. Other stretches never overlap.
    std::sort(edits.begin(), edits.end());
    std::string result;
    result.reserve(text.size());
    std::size_t copied = 0;
    for (const EditCollector::Edit& edit : edits) {
        if (edit.at < copied)
            continue;
        result.append(text.substr(copied, edit.at - copied));
        result.append(edit.replacement);
        copied = edit.at + edit.length;
    }
    result.append(text.substr(copied));
    return result;
}
