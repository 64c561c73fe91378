// The typewriter text.
#include "TQVerbatimDisplayNode.h"

#include "TQPath.h"
#include "TQTextParser.h"
#include "TQUtf8.h"

#include <algorithm>
#include <climits>

using namespace TQEngine;

namespace {
// Reveals a text by growing a prefix of it. setVerbatimText stores the text and rewinds
// m_position, startVerbatim schedules onTimmer, and a tick adds stepLength bytes and sets the
// whole prefix again. When m_position has reached m_length, the next tick calls stopVerbatim,
// which unschedules the tick, shows the full text and calls the dialogue-end handler.
const Color4B kOpaqueWhite(255, 255, 255, 255);

ScheduleSelector revealStep() { return scheduleSelector(&TQVerbatimDisplayNode::onTimmer); }

bool isMarkup(unsigned char c) { return c == '#' || c == '*' || c == '_'; }
} // namespace

TQVerbatimDisplayNode* TQVerbatimDisplayNode::newVerbatimDisplay(unsigned int width, unsigned int height,
                                                                 const char* fontName, float fontSize)
{
    auto* node = new TQVerbatimDisplayNode();
    node->autorelease();
    if (!node->initWithWidthHeightFont(width, height, fontName, fontSize))
        return nullptr;
    node->setParserDelegate(TQTextParser::getSingleton());
    node->setScrollVertical(false);
    return node;
}

void TQVerbatimDisplayNode::setVerbatimText(const char* text, bool start, float interval)
{
    unschedule(revealStep());
    m_fullText = std::string(text ? text : "");
    m_length = static_cast<int>(std::min<size_t>(m_fullText->size(), INT_MAX));
    m_position = 0;
    if (start)
        startVerbatim(interval);
}

void TQVerbatimDisplayNode::startVerbatim(float interval)
{
    m_stopped = false;
    schedule(revealStep(), interval);
}

bool TQVerbatimDisplayNode::stopVerbatim()
{
    const bool wasStopped = m_stopped;
    m_stopped = true;
    unschedule(revealStep());
    // Before the first setVerbatimText there is nothing to show, but the handler below is called
    // all the same.
    if (m_fullText)
        setText(m_fullText->c_str(), kOpaqueWhite);
    m_dialogueEnd.callWithInt(getTag());
    return wasStopped;
}

namespace {
size_t wordStep(std::string_view text, size_t position)
{
    const size_t space = text.find(' ', position);
    // In "ab  cd" the space at 2 gives a step of 3, and the loop takes the second space for 4. A
    // further space that is the text's last byte is left for a step of its own.
    size_t step = space != std::string_view::npos ? space - position + 1 : text.size() - position;
    while (position + step + 1 < text.size() && text[position + step] == ' ')
        ++step;
    return step;
}

size_t characterStep(std::string_view text, size_t position)
{
    const size_t left = text.size() - position;
    size_t step = 0;
    switch (static_cast<unsigned char>(text[position])) {
    case '_':
        step = 1;
        break;
    case '*':
        step = std::min<size_t>(3, left);
        break;
    case '#': {
        const size_t close = text.find(')', position);
        // An unclosed item takes the rest of the text, so no step ends inside it.
        step = close != std::string_view::npos ? close - position + 1 : left;
        break;
    }
    default:
        // A plain character keeps step 0, so the look-ahead below measures the character at the
        // position itself.
        break;
    }
    // The character after the markup shows with it, unless it is markup of its own or the text ends.
    if (step < left) {
        const auto next = static_cast<unsigned char>(text[position + step]);
        if (!isMarkup(next))
            step += TQUtf8::leadLength(next);
    }
    // A lead byte near the end may announce more bytes than are left.
    return std::min(step, left);
}
} // namespace

size_t TQVerbatimDisplayNode::stepLength(std::string_view text, size_t position, bool words)
{
    if (position >= text.size())
        return 0;
    return words ? wordStep(text, position) : characterStep(text, position);
}

void TQVerbatimDisplayNode::onTimmer(float)
{
    if (!m_fullText)
        return;
    if (m_position >= static_cast<unsigned int>(m_length)) {
        m_stopped = true;
        stopVerbatim();
        return;
    }
    // A text without spaces would appear whole in a single word step, so it goes by characters
    // even in English.
    const bool words = TQPath::getSingleton()->m_language.findNoCase("en") >= 0 &&
                       m_fullText->find(' ') != std::string::npos;
    const std::string_view shown(m_fullText->data(), static_cast<size_t>(m_length));
    m_position += static_cast<unsigned int>(stepLength(shown, m_position, words));
    setText(m_fullText->substr(0, m_position).c_str(), kOpaqueWhite);
}
