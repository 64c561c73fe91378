// The picture widget: a whole image file, a rectangle of one, a sprite-sheet frame loaded in the background or a
// picture decoded from bytes, drawn through one tile at the art scale, or as one quad of an image batch node.
#pragma once

#include "Color.h"
#include "Geometry.h"
#include "Quad.h"
#include "TQNode.h"

#include <string>

class EngineObject;
class Texture;
class TQTile;

namespace TQEngine {

class TQImageBatchNode;

class TQImage : public TQNode {
public:
    static TQRuntimeClass classTQImage;

    // Each factory answers an autoreleased image, or null when its initialiser fails.
    // An empty window-sized image; the picture is set later.
    static TQImage* image();
    static TQImage* imageWithFile(const char* file);
    // The rectangle in display units.
    static TQImage* imageWithFile(const char* file, const Rect& rect);
    // A frame (named without ".png") of the sheet "common/ui/plist/<sheet>.plist".
    static TQImage* imageWithFile(const char* sheet, const char* frame);
    static TQImage* imageWithData(const void* data, int length, const char* key, int format, int width, int height,
                                  int bitsPerComponent);

    TQImage() = default;
    ~TQImage() override;
    TQImage(const TQImage&) = delete;
    TQImage& operator=(const TQImage&) = delete;

    TQRuntimeClass* getRuntimeClass() const override { return &classTQImage; }
    // The background fill; then the tile, unless a batch node draws this image.
    void draw() override;

    // The node's init (once only), then the picture of the matching setImage.
    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const Rect& rect, bool scaled);
    virtual bool initWithData(const void* data, int length, const char* key, int format, int width, int height,
                              int bitsPerComponent);
    // Every setImage first drops the current picture, so a failed one leaves the image empty.
    // The whole picture of the file at the art scale.
    virtual bool setImage(const char* file);
    // Scaled: the rectangle is in points of the picture, drawn at the art scale; else in display units.
    virtual bool setImage(const char* file, const Rect& rect, bool scaled);
    // Bytes of an engine image format (Image::FormatPng, or Image::FormatRawData: RGBA at 8 bits per
    // component, width × height × 4 bytes), cached under the key; drawn as the same picture from a file.
    virtual bool setImage(const void* data, int length, const char* key, int format, int width, int height,
                          int bitsPerComponent);
    virtual bool initWithFile(const char* sheet, const char* frame);
    // Reads the frame and asks for the sheet's picture "common/ui/img/<sheet>.png" in the background; true
    // means asked, and the picture shows once it arrives.
    virtual bool setImage(const char* sheet, const char* frame);

    // The flags pick the tile's code (rotated alone 6, with flip x 4, with both 5, with flip y 7).
    void setFlipX(bool flipped) override;
    bool isFlipX() const override { return m_flipX; }
    void setFlipY(bool flipped);
    bool isFlipY() const { return m_flipY; }
    bool isRotated() const { return m_rotated; }
    // Gives the tile the code of the flags again; nothing without a tile.
    void setFlip();
    // A code for the tile alone (the flags stay), and the tile's code; 0 and nothing without a tile.
    void setTransform(unsigned int code);
    unsigned int getTransform() const;
    // The tint of the following draws.
    void setTransparency(Color4B color) { m_tint = color; }
    const Color4B& getTransparency() const { return m_tint; }

    // Writes this image's quad (in its parent's pixels) and hands it to its batch's atlas.
    void updateQuad();
    const Quad& getQuad() const { return m_quad; }
    // The sheet picture's arrival: anything but a Texture, and a picture this image no longer waits for, is
    // ignored.
    void loadImageCompleteCallback(EngineObject* object);

    // The texture pixels shown (for a rotated frame, once arrived, as they lie in the texture) and where a
    // trimmed frame lies in its source.
    const Rect& getSourceRect() const { return m_sourceRect; }
    const Point& getSourceOffset() const { return m_sourceOffset; }
    // Null while the image is empty.
    const TQTile* getTile() const { return m_tile; }
    TQImageBatchNode* getBatch() const { return m_batch; }
    unsigned int getQuadIndex() const { return m_quadIndex; }

private:
    friend class TQImageBatchNode;

    unsigned int flagsCode() const;
    // Drops the tile and forgets any sheet picture still on its way.
    void dropPicture();
    // The rectangle picture of a loaded texture.
    bool showRect(Texture* texture, const Rect& rect, bool scaled);
    // A new tile on the texture with the rest of its set-up done by the caller; the quad takes its texture
    // coordinates.
    TQTile* newTile(Texture* texture, const Rect& texels);

    Rect m_sourceRect;
    Point m_sourceOffset;
    bool m_rotated = false;
    bool m_flipX = false;
    bool m_flipY = false;
    TQTile* m_tile = nullptr;
    Color4B m_tint = Color4B(255, 255, 255, 255);
    unsigned int m_quadIndex = 0;
    TQImageBatchNode* m_batch = nullptr;
    Quad m_quad;
    // The frame's rectangle as the sheet gives it (upright); each arrival turns a copy of it.
    Rect m_frameRect;
    // The full path of the sheet picture the image waits for; empty when it waits for none.
    std::string m_awaitedPicture;
};

} // namespace TQEngine
