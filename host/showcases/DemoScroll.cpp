// The scrolling demo.
#include "DemoScroll.h"

#include "Autoreleased.h"
#include "EngineLog.h"
#include "Global.h"
#include "Scene.h"
#include "TQButton.h"
#include "TQDiffSpeedMap.h"
#include "TQPageHint.h"
#include "TQPageScrollBox.h"
#include "TQScrollBox.h"

#include <cstdio>

using namespace TQEngine;

namespace {
constexpr int kItems = 12;
constexpr float kItemPitch = 60;
constexpr int kPages = 4;
const Size kListView(260, 320);
const Size kPageView(280, 160);

// A coloured block of the map's layers or a page.
TQNode* block(const Size& size, const Point& at, const Color4B& color)
{
    TQNode* node = TQNode::node();
    if (node) {
        node->setContentSize(size);
        node->setPosition(at);
        node->setBackgroundColor(color);
    }
    return node;
}
} // namespace

DemoScroll* DemoScroll::create(Scene* scene)
{
    DemoScroll* demo = autoreleased(new DemoScroll());
    return demo->init(scene) ? demo : nullptr;
}

bool DemoScroll::init(Scene* scene) { return scene && addMap(scene) && addList(scene) && addPages(scene); }

// Hills behind, a ground strip in the middle and posts in front, over a map three windows wide; started a
// little way in, so the layers stand apart.
bool DemoScroll::addMap(Scene* scene)
{
    m_map = TQDiffSpeedMap::diffSeepMap();
    if (!m_map)
        return false;
    m_map->setMaxWidth(3000);
    for (int i = 0; i < 12; ++i) {
        const float x = 400.0f * static_cast<float>(i);
        m_map->addBNode(block(Size(300, 150), Point(x, 0), Color4B(40, 60, 95, 255)));
        m_map->addMNode(block(Size(380, 60), Point(x, 0), Color4B(70, 110, 50, 255)));
        m_map->addFNode(block(Size(30, 120), Point(x * 0.75f, 0), Color4B(60, 40, 30, 255)));
    }
    scene->addChild(m_map, -1);
    m_map->setOffset(-400);
    return true;
}

// A column of twelve buttons hanging from the top of the view, moved to its middle with the slider showing.
bool DemoScroll::addList(Scene* scene)
{
    m_list = TQScrollBox::boxWithWidthHeight(static_cast<unsigned int>(kListView.width),
                                             static_cast<unsigned int>(kListView.height));
    if (!m_list)
        return false;
    m_list->setPosition(Point(40, 200));
    m_list->setBackgroundColor(Color4B(20, 25, 40, 200));
    for (int i = 0; i < kItems; ++i) {
        TQButton* item = TQButton::button();
        if (!item)
            return false;
        item->setButton9AtlasType(0);
        item->setContentSize(Size(220, 48));
        char title[16];
        std::snprintf(title, sizeof title, "Item %d", i + 1);
        item->setTitle(title, Global::getDefaultFontName(), static_cast<float>(Global::fontSizeMake(12)),
                       Color4B(255, 255, 255, 255));
        // Presses must reach the box too, so that a drag that starts on a button scrolls.
        item->setTouchForce(false);
        item->setTag(i + 1);
        item->setSelectorOnButtonClicked(this, nodeCallbackSelector(&DemoScroll::onItemClicked));
        item->setPosition(Point(20, kListView.height - kItemPitch * static_cast<float>(i + 1) + 6));
        m_list->addChild(item);
    }
    scene->addChild(m_list);
    m_list->setContentSize(Size(kListView.width, kItemPitch * kItems));
    m_list->setVisibleVerticalSlider(true);
    m_list->setOffset(Point(0, kItemPitch * 4));
    return true;
}

// Four coloured pages side by side with a row of dots under them, moved to the second page.
bool DemoScroll::addPages(Scene* scene)
{
    m_pages = TQPageScrollBox::boxWithWidthHeight(static_cast<unsigned int>(kPageView.width),
                                                  static_cast<unsigned int>(kPageView.height));
    TQPageHint* hint = TQPageHint::hintWithType(EnumPgaeHintTypeHorizontal);
    if (!m_pages || !hint)
        return false;
    m_pages->setPosition(Point(1010, 300));
    for (int i = 0; i < kPages; ++i) {
        const auto shade = static_cast<uint8_t>(90 + 40 * i);
        m_pages->addChild(block(kPageView, Point(kPageView.width * static_cast<float>(i), 0),
                                Color4B(shade, 80, static_cast<uint8_t>(230 - 40 * i), 255)));
    }
    scene->addChild(m_pages);
    m_pages->setContentSize(Size(kPageView.width * kPages, kPageView.height));
    m_pages->setOffset(Point(kPageView.width, 0));
    hint->setContentSize(Size(kPageView.width, 30));
    hint->setPosition(Point(1010, 262));
    hint->setBoundPageScrollBox(m_pages);
    scene->addChild(hint);
    return true;
}

std::string DemoScroll::summary() const
{
    char line[160];
    std::snprintf(line, sizeof line, "box offset (%g, %g), page %d of %u, map offset %g",
                  static_cast<double>(m_list->getOffset().x), static_cast<double>(m_list->getOffset().y),
                  m_pages->getPageIndex() + 1, m_pages->getPageCount(), static_cast<double>(m_map->getOffset()));
    return line;
}

void DemoScroll::onItemClicked(SceneNode* button) { EngineLog::log("demo: item %d clicked", button->getTag()); }
