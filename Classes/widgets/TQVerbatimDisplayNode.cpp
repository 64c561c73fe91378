// The typewriter text.
#include "TQVerbatimDisplayNode.h"

#include "TQPath.h"
#include "TQTextParser.h"
#include "TQUtf8.h"

#include <algorithm>
#include <climits>

using namespace TQEngine;

namespace {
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
    if (m_fullText)
        setText(m_fullText->c_str(), kOpaqueWhite);
    m_dialogueEnd.callWithInt(getTag());
    return wasStopped;
}

size_t TQVerbatimDisplayNode::wordStep() const
{
    const std::string& text = *m_fullText;
    const size_t length = static_cast<size_t>(m_length);
    const size_t space = text.find(' ', m_position);
    size_t step = space < length ? space - m_position + 1 : length - m_position;
    while (m_position + step + 1 < length && text[m_position + step] == ' ')
        ++step;
    return step;
}

size_t TQVerbatimDisplayNode::characterStep() const
{
    const std::string& text = *m_fullText;
    const size_t length = static_cast<size_t>(m_length);
    const size_t left = length - m_position;
    size_t step = 0;
    switch (static_cast<unsigned char>(text[m_position])) {
    case '_':
        step = 1;
        break;
    case '*':
        step = std::min<size_t>(3, left);
        break;
    case '#': {
        const size_t close = text.find(')', m_position);
        step = close < length ? close - m_position + 1 : left;
        break;
    }
    default:
        break;
    }
    // The character after the markup shows with it, unless it is markup of its own or the text ends.
    if (step < left) {
        const auto next = static_cast<unsigned char>(text[m_position + step]);
        if (!isMarkup(next))
            step += TQUtf8::leadLength(next);
    }
    return std::min(step, left);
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
    const bool words = TQPath::getSingleton()->m_language.findNoCase("en") >= 0 &&
                       m_fullText->find(' ') != std::string::npos;
    m_position += static_cast<unsigned int>(words ? wordStep() : characterStep());
    setText(m_fullText->substr(0, m_position).c_str(), kOpaqueWhite);
}
