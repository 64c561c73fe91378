// A showcase of the picture: sprites, ground tiles in their eight turns and flips, a nine-patch panel, and a Latin
// line in glyphs beside a Persian line in a system-font texture, all from the demo's own art.
#pragma once

#include "SceneNode.h"

class TQFontTTF;
class TQPoint9Atlas;
class Texture;

class DemoPicture : public SceneNode {
public:
    // Null when the demo art cannot be found in the resource roots.
    static DemoPicture* create();
    ~DemoPicture() override;

    void draw() override;

private:
    DemoPicture() = default;
    bool init();

    Texture* m_tiles = nullptr;
    TQPoint9Atlas* m_panel = nullptr;
    TQFontTTF* m_latin = nullptr;
    TQFontTTF* m_shadow = nullptr;
    Texture* m_persian = nullptr;
};
