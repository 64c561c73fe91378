// Quad storage with an explicit capacity that grows by doubling.
#include "TextureAtlas.h"

#include "DrawContext.h"
#include "Texture.h"

// Keeps quads in a vector beside a separate capacity, and hands a range of them with the texture
// to DrawContext. The capacity is set first by initWithTexture; insertQuad raises it when full,
// and resizeCapacity refuses to go below the quads held. Inserting or growing can move the
// storage, so pointers from getQuads must be fetched again afterwards.
TextureAtlas::~TextureAtlas() { engineSafeRelease(m_texture); }

TextureAtlas* TextureAtlas::createWithTexture(Texture* texture, unsigned int capacity)
{
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool TextureAtlas::initWithTexture(Texture* texture, unsigned int capacity)
{
    if (!texture || capacity == 0)
        return false;
    setTexture(texture);
    m_capacity = capacity;
    m_quads.clear();
    m_quads.reserve(capacity);
    return true;
}

void TextureAtlas::setTexture(Texture* texture) { engineAssign(m_texture, texture); }

void TextureAtlas::insertQuad(const Quad& quad, unsigned int index)
{
    // With 4 quads at capacity 4, the capacity becomes 8 before the fifth goes in.
    if (m_quads.size() >= m_capacity)
        resizeCapacity(m_capacity == 0 ? 1 : m_capacity * 2);
    if (index >= m_quads.size())
        m_quads.push_back(quad);
    else
        m_quads.insert(m_quads.begin() + index, quad);
}

bool TextureAtlas::updateQuad(const Quad& quad, unsigned int index)
{
    if (index >= m_quads.size())
        return false;
    m_quads[index] = quad;
    return true;
}

void TextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index < m_quads.size())
        m_quads.erase(m_quads.begin() + index);
}

bool TextureAtlas::resizeCapacity(unsigned int capacity)
{
    if (capacity == 0 || capacity < m_quads.size())
        return false;
    m_capacity = capacity;
    // A smaller capacity lowers only the limit, as reserve never shrinks the storage.
    m_quads.reserve(capacity);
    return true;
}

void TextureAtlas::drawQuads() const { drawNumberOfQuads(getTotalQuads(), 0); }

void TextureAtlas::drawNumberOfQuads(unsigned int count, unsigned int start) const
{
    if (start >= m_quads.size())
        return;
    unsigned int available = getTotalQuads() - start;
    // The count is cut to what follows start: with 10 quads, start 8 and count 5 draw 2.
    DrawContext::drawQuads(m_texture, m_quads.data() + start, count < available ? count : available);
}
