// What the markup tests share: a running scene with pictures in temporary roots, the design tables with two pets
// and two items, a recording script engine, fresh rich texts, and the entries a text should list.
#pragma once

#include "ChatColorTable.h"
#include "EnumStaticTable.h"
#include "HeadlessDirector.h"
#include "PoolDrainingTest.h"
#include "RecordingScriptEngine.h"
#include "RichTextContents.h"
#include "StaticTable.h"
#include "TQBaseScene.h"
#include "TQText.h"
#include "TQTextParser.h"
#include "TableSetFixture.h"
#include "TempResourceRoots.h"

#include <string>

namespace markupfixture {

using namespace TQEngine;

// Pets 1001 (icon 501) and 1002 (icon 502, whose picture is missing); items 4001 (icon 601) and 4002 (icon 602).
constexpr int kPet = 1001;
constexpr int kPetWithoutPicture = 1002;
constexpr int kItem = 4001;
inline const std::string kPetIcon = "icon/501.png";
inline const std::string kItemIcon = "icon/601.png";

// The row of the table with its key and the one cell replaced by the value.
inline std::string rowWithCell(unsigned int table, int key, unsigned int cell, int value)
{
    std::string row = tableRow(table, key);
    std::size_t start = 0;
    for (unsigned int i = 0; i < cell; ++i)
        start = row.find('|', start) + 1;
    return row.replace(start, row.find('|', start) - start, std::to_string(value));
}

class MarkupTest : public PoolDrainingTest {
protected:
    static constexpr unsigned int kPetIconCell = 23;
    static constexpr unsigned int kItemIconCell = 14;

    void SetUp() override
    {
        for (const char* picture : {"img/img2066.png", "img/img12.png", "icon/501.png", "icon/601.png", "icon/602.png"})
            roots.writePng(picture, 8, 8, [](int, int) { return 0xff8000ffu; });
        writeTableSet(roots, {{EnumStaticTable_PetsTemplate,
                               rowWithCell(EnumStaticTable_PetsTemplate, kPet, kPetIconCell, 501) +
                                   rowWithCell(EnumStaticTable_PetsTemplate, kPetWithoutPicture, kPetIconCell, 502)},
                              {EnumStaticTable_ItemTemplate,
                               rowWithCell(EnumStaticTable_ItemTemplate, kItem, kItemIconCell, 601) +
                                   rowWithCell(EnumStaticTable_ItemTemplate, 4002, kItemIconCell, 602)}});
        ASSERT_TRUE(StaticTable::getSingleton()->init(0));
        scene = TQBaseScene::scene();
        ASSERT_NE(scene, nullptr);
        director.runScene(scene);
        parser = TQTextParser::getSingleton();
    }

    // A fresh text on the UI node, wide enough that nothing wraps.
    TQText* newText()
    {
        TQText* text = TQText::textWithWidth(600);
        text->setPosition(Point(20, 360));
        scene->getUINode()->addChild(text);
        return text;
    }

    TempResourceRoots roots;
    HeadlessDirector director;
    RecordingScriptEngine engine;
    TQBaseScene* scene = nullptr;
    TQTextParser* parser = nullptr;
};

inline std::string colorOf(int code)
{
    const Color3B& c = ChatColorTable::kColors[code];
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The entries of richTextContents.
inline std::string run(const std::string& text, int code = 0) { return "text \"" + text + "\" " + colorOf(code); }
inline const std::string kBreak = "break";
inline std::string button(const std::string& label, int data, int code = 0)
{
    return "button \"" + label + "\" " + colorOf(code) + " tag 0 data " + std::to_string(data) + " underline";
}

inline std::string joined(std::initializer_list<std::string> entries)
{
    std::string summary;
    for (const std::string& entry : entries)
        summary += (summary.empty() ? "" : " | ") + entry;
    return summary;
}

} // namespace markupfixture
