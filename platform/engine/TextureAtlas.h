// A batch of quads on one texture, drawn together; positions in the drawing node's pixels.
#pragma once

#include "EngineObject.h"
#include "Quad.h"

#include <vector>

class Texture;

class TextureAtlas : public EngineObject {
public:
    TextureAtlas() = default;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;
    ~TextureAtlas() override;

    // Autoreleased; null when the set-up fails.
    static TextureAtlas* createWithTexture(Texture* texture, unsigned int capacity);
    // Retains the texture. False for a null texture or a capacity of 0.
    bool initWithTexture(Texture* texture, unsigned int capacity);

    Texture* getTexture() const { return m_texture; }
    void setTexture(Texture* texture);
    unsigned int getTotalQuads() const { return static_cast<unsigned int>(m_quads.size()); }
    unsigned int getCapacity() const { return m_capacity; }
    // The quad storage, getTotalQuads() long.
    Quad* getQuads() { return m_quads.data(); }
    const Quad* getQuads() const { return m_quads.data(); }

    // Inserts before index (an index past the end appends); a full atlas first doubles its capacity.
    void insertQuad(const Quad& quad, unsigned int index);
    // Replaces the quad at index; false for an index past the end.
    bool updateQuad(const Quad& quad, unsigned int index);
    // Removes the quad at index, moving the later ones down; nothing for an index past the end.
    void removeQuadAtIndex(unsigned int index);
    void removeAllQuads() { m_quads.clear(); }
    // Sets a new capacity; false (nothing changed) when it is smaller than the number of quads or 0.
    bool resizeCapacity(unsigned int capacity);

    // Draws every quad in the current node space.
    void drawQuads() const;
    void drawNumberOfQuads(unsigned int count, unsigned int start) const;

private:
    Texture* m_texture = nullptr;
    unsigned int m_capacity = 0;
    std::vector<Quad> m_quads;
};
