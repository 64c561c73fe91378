// What the rich-text and text-box tests share: pictures in temporary resource roots, a parser delegate that
// records what it is handed and lays plain text in, and the glyph colours of a text's runs.
#pragma once

#include "TQButton.h"
#include "TQFontTTF.h"
#include "TQText.h"
#include "TQTextAtlas.h"
#include "TQTextBox.h"
#include "TQTextParserDelegate.h"
#include "TempResourceRoots.h"
#include "TextureAtlas.h"

#include <string>
#include <vector>

namespace textfixtures {

using namespace TQEngine;

inline const Color4B kWhite(255, 255, 255, 255);
// 40x20 and 40x40 pixels, each of one colour.
inline constexpr const char* kWide = "img/wide.png";
inline constexpr const char* kSquare = "img/square.png";

inline void writePictures(const TempResourceRoots& roots)
{
    roots.writePng(kWide, 40, 20, [](int, int) { return 0xff0000ffu; });
    roots.writePng(kSquare, 40, 40, [](int, int) { return 0x00ff00ffu; });
}

// Lays the text into the box's text control as one plain run in white, as a markup parser would lay its pieces.
struct FakeParser : TQTextParserDelegate {
    void setText(TQTextBox* box, const char* text) override
    {
        calls.push_back(std::string("setText ") + text);
        box->getTextControl()->clear();
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void addText(TQTextBox* box, const char* text) override
    {
        calls.push_back(std::string("addText ") + text);
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void addLine(TQTextBox* box, const char* text) override
    {
        calls.push_back(std::string("addLine ") + text);
        box->getTextControl()->addNormalText("\n", kWhite);
        box->getTextControl()->addNormalText(text, kWhite);
    }
    void onScriptButtonClicked(TQButton* button) override { clicked.push_back(button); }

    std::vector<std::string> calls;
    std::vector<TQButton*> clicked;
};

// The colour of every glyph quad of a glyph run.
inline std::vector<Color4B> glyphColors(const TQTextAtlas* run)
{
    std::vector<Color4B> colors;
    if (!run->getGlyphs())
        return colors;
    for (const auto& page : run->getGlyphs()->m_pages)
        for (unsigned int i = 0; i < page.second->getTotalQuads(); ++i)
            colors.push_back(page.second->getQuads()[i].tl.color);
    return colors;
}

inline const TQTextAtlas* lastRun(const TQText* text)
{
    return text->getRuns().count() ? text->getRuns().lastObject() : nullptr;
}

} // namespace textfixtures
