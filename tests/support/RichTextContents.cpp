// What a rich text holds, read back from its line records.
#include "RichTextContents.h"

#include "PathResolver.h"
#include "TQButton.h"
#include "TQImage.h"
#include "TQText.h"
#include "TQTextAtlas.h"
#include "TQTile.h"
#include "Texture.h"

#include <cstdio>

using namespace TQEngine;

namespace {

// Describes a rich text as short strings without changing it. richTextContents() walks the nodes
// of each line and picks the format by the node's dynamic type, while the helpers before it supply
// the colour, picture and scale parts. richTextSummary() joins the same entries into one string,
// so a change to a format shows in both.
std::string colorText(const Color4B& color)
{
    std::string text = std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b);
    return color.a == 255 ? text : text + "," + std::to_string(color.a);
}

std::string pictureOf(const TQTile* tile)
{
    if (!tile || !tile->getTexture())
        return "(none)";
    const std::string& path = tile->getTexture()->getSourcePath();
    for (int root = 0; root < PathResolver::RootCount; ++root) {
        // The added slash makes the match end at a folder: with root "/t/res", "/t/res/ui/a.png"
        // becomes "ui/a.png" but "/t/res2/a.png" is left alone.
        const std::string prefix = PathResolver::shared().root(static_cast<PathResolver::Root>(root)) + "/";
        // An empty root gives just "/", which would match every absolute path, so it is skipped.
        // The first matching root wins.
        if (prefix.size() > 1 && path.compare(0, prefix.size(), prefix) == 0)
            return path.substr(prefix.size());
    }
    return path;
}

std::string scaleText(const SceneNode* node)
{
    // An exact comparison, so any other value is printed; 0.5 gives " scale 0.5".
    if (node->getScale() == 1)
        return "";
    char number[32];
    std::snprintf(number, sizeof number, " scale %g", node->getScale());
    return number;
}

void listRun(const TQTextAtlas* run, std::vector<std::string>& entries)
{
    std::string text = run->getString();
    const Color4B& color = run->getRunColor();
    // Only the first character counts as a break. A white "\nab" gives "break" and then the text
    // "ab", a lone "\n" gives just the break, and later line feeds stay in the text.
    if (!text.empty() && (text[0] == '\n' || text[0] == '\r')) {
        const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
        entries.push_back(white ? "break" : "break " + colorText(color));
        text.erase(0, 1);
    }
    if (!text.empty())
        entries.push_back("text \"" + text + "\" " + colorText(color));
}

std::string buttonText(const TQButton* button)
{
    // An empty title makes it an image button; the title pointer is read without a null check, so
    // it must be set.
    std::string entry = *button->getTitle()
                            ? "button \"" + std::string(button->getTitle()) + "\" " + colorText(button->getTitleColor())
                            : "imagebutton " + pictureOf(button->getBackgroundTile());
    entry += " tag " + std::to_string(button->getTag()) + " data " + std::to_string(button->getIntData());
    entry += scaleText(button);
    if (button->getUnderlineVisibled())
        entry += " underline";
    return entry;
}

} // namespace

std::vector<std::string> richTextContents(const TQText* text)
{
    std::vector<std::string> entries;
    for (const __TextVectorHeight__& line : text->getLines())
        for (EngineObject* object : line.nodes.data()) {
            // The first cast that fits decides the entry. A null object fails them all and is
            // listed as unknown, so it still shows in a comparison.
            if (auto* run = dynamic_cast<const TQTextAtlas*>(object))
                listRun(run, entries);
            else if (auto* button = dynamic_cast<const TQButton*>(object))
                entries.push_back(buttonText(button));
            else if (auto* image = dynamic_cast<const TQImage*>(object))
                entries.push_back("image " + pictureOf(image->getTile()) + scaleText(image));
            else
                entries.push_back("(unknown node)");
        }
    return entries;
}

std::string richTextSummary(const TQText* text)
{
    std::string summary;
    // The separator goes before every entry but the first, and a text without entries gives "".
    for (const std::string& entry : richTextContents(text))
        summary += (summary.empty() ? "" : " | ") + entry;
    return summary;
}
