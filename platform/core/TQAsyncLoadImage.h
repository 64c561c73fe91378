// Background picture loading: the file is decoded on the loader's worker, made a texture of the
// TextureCache on the main thread, and handed to the target's member at a later tick.
#pragma once

#include "ObjectCallbackSelector.h"

class TQAsyncLoadImage {
public:
    static TQAsyncLoadImage* shared();
    static void purgeShared();

    // Calls target->*selector with the Texture, or with null when the file is missing, refused by the
    // resolver or not a readable PNG. A texture the cache already holds is handed over without reading.
    // The last argument is reserved and must be 0. Answers the loader's request number (0 for a null
    // target or selector, which are ignored).
    unsigned int loadImage(const char* path, EngineObject* target, ObjectCallbackSelector selector, int reserved);
};
