// The shared textures, keyed by the resolved full path of their file or by a caller's key.
#pragma once

#include "Texture.h"

#include <map>
#include <string>

class Image;

class TextureCache {
public:
    static TextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();
    ~TextureCache();

    // The texture of a PNG file, read once and then shared. The name is resolved through FileUtils (so
    // a relative name finds the downloaded copy first, and names escaping the roots are refused); the
    // resolved full path is the key. Null when the file is missing, refused or not a readable PNG.
    Texture* addImage(const std::string& name);
    // A picture decoded elsewhere (the background loader) for the file at fullPath; the texture already
    // cached under that path wins.
    Texture* addDecodedImage(const Image* image, const std::string& fullPath);
    // An image under a caller's key; the texture already cached under the key wins. Null for an empty
    // image or key.
    Texture* addUIImage(const Image* image, const std::string& key);

    // A file name is looked up by its resolved path; any other key as it is.
    Texture* textureForKey(const std::string& key) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every texture that nobody but the cache holds.
    void removeUnusedTextures();
    // Reads every file texture again from its file, keeping the objects (after a lost drawing context).
    void reloadAllTextures();

    unsigned int textureCount() const { return static_cast<unsigned int>(m_textures.size()); }

private:
    std::string keyFor(const std::string& name) const;
    Texture* store(Texture* texture, const std::string& key);

    std::map<std::string, Texture*> m_textures;
};
