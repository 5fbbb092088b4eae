#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/SharedDrawRevision.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// A region of a texture, as an atlas frame list describes it.
// - rect: the frame's pixels in the texture, origin top-left, with the size the frame shows
//   (when rotated, the region in the texture is stored turned 90° clockwise, so it covers
//   rect.size.height × rect.size.width texels).
// - offset: where the trimmed rect's centre lies relative to the centre of the original
//   (untrimmed) picture, y up.
// - originalSize: the untrimmed picture's size (a sprite's content size).
class SpriteFrame : public Ref {
public:
    // The texture comes from the texture cache; null (logged) when it cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) {
        _rect = rect;
        bumpSharedDrawRevision();
    }
    // One texel is one design pixel, so the pixel and point forms are the same.
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) {
        _rotated = rotated;
        bumpSharedDrawRevision();
    }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) {
        _offset = offset;
        bumpSharedDrawRevision();
    }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) {
        _originalSize = size;
        bumpSharedDrawRevision();
    }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    // The texture file this frame was made from ("" when created from a texture object).
    const std::string& getTextureFilename() const { return _textureFilename; }

protected:
    friend class engine::Factory;
    SpriteFrame() = default;
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* _texture = nullptr;  // retained
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _textureFilename;
};

}  // namespace engine
