// Texture sharing and release.
#include "TextureCache.h"

#include "EngineLog.h"
#include "EraseAndRelease.h"
#include "FileUtils.h"
#include "Image.h"
#include "SharedInstance.h"

// Maps keys to textures and owns one reference to each, the one from its creation. The add methods
// look the key up before they build anything, so equal keys share one object, and the pointers
// they return carry no extra reference. A caller that keeps a texture must retain it, or removal
// from the cache may destroy it.
TextureCache* TextureCache::sharedTextureCache() { return SharedInstance<TextureCache>::get(); }

void TextureCache::purgeSharedTextureCache() { SharedInstance<TextureCache>::purge(); }

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyFor(const std::string& name) const
{
    // An exact match comes first, so callers' own keys are found without a file lookup.
    if (m_textures.count(name))
        return name;
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    return full.empty() ? name : full;
}

Texture* TextureCache::store(Texture* texture, const std::string& key)
{
    // Callers have already found the key free; overwriting an entry here would lose its reference.
    m_textures[key] = texture; // the cache keeps the creation reference
    return texture;
}

Texture* TextureCache::addImage(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(name.c_str());
    if (full.empty()) {
        EngineLog::log("TextureCache: %s not found", name.c_str());
        return nullptr;
    }
    auto it = m_textures.find(full);
    if (it != m_textures.end())
        return it->second;
    Image image;
    if (!image.initWithImageFile(full))
        return nullptr;
    return addDecodedImage(&image, full);
}

Texture* TextureCache::addDecodedImage(const Image* image, const std::string& fullPath)
{
    auto it = m_textures.find(fullPath);
    if (it != m_textures.end())
        return it->second;
    auto* texture = new Texture();
    if (fullPath.empty() || !texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    // The path is what lets reloadAllTextures read the file again; addUIImage sets none, so its
    // textures keep their pixels.
    texture->setSourcePath(fullPath);
    return store(texture, fullPath);
}

Texture* TextureCache::addUIImage(const Image* image, const std::string& key)
{
    if (key.empty())
        return nullptr;
    auto it = m_textures.find(key);
    if (it != m_textures.end())
        return it->second;
    auto* texture = new Texture();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    return store(texture, key);
}

Texture* TextureCache::textureForKey(const std::string& key) const
{
    auto it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture* texture)
{
    eraseAndReleaseIf(m_textures, [texture](const Texture* held) { return held == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) { eraseAndReleaseKey(m_textures, keyFor(key)); }

void TextureCache::removeAllTextures() { eraseAndReleaseAll(m_textures); }

void TextureCache::removeUnusedTextures()
{
    // A count of 1 is the cache's own reference.
    eraseAndReleaseIf(m_textures, [](const Texture* held) { return held->retainCount() == 1; });
}

void TextureCache::reloadAllTextures()
{
    for (auto& entry : m_textures)
        if (!entry.second->reload())
            EngineLog::log("TextureCache: cannot reload %s", entry.first.c_str());
}
