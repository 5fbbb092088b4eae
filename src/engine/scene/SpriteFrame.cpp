/*
 * Builds reference-counted frames that describe a region of a texture and hold a reference to that
 * texture. The short creators fill in an unturned, untrimmed frame, the filename form asks the
 * texture cache first, and both routes end in initWithTexture through the factory. The texture
 * pointer is set through setTexture, which keeps retain and release paired until the destructor
 * drops the last reference.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame::~SpriteFrame() {
    ENGINE_SAFE_RELEASE_NULL(_texture);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("SpriteFrame: cannot load texture \"%s\"; check that the file exists under the assets",
            filename.c_str());
        return nullptr;
    }
    SpriteFrame* frame = createWithTexture(texture, rect, rotated, offset, originalSize);
    if (frame)
        frame->_textureFilename = filename;
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return Factory::create<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture)
        return false;
    setTexture(texture);
    // A rect that leaves part of the texture uncovered marks it as a sheet: 32×32 in a 64×64
    // texture does, 64×64 at (0,0) does not.
    if (rect.origin.x != 0 || rect.origin.y != 0 || rect.size.width < texture->getPixelsWide() ||
        rect.size.height < texture->getPixelsHigh()) {
        texture->markAsSheet();
    }
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    // A frame already in use now shows another picture.
    if (_texture)
        bumpSharedDrawRevision();
    // The new texture gains its reference before the old one loses its own, so one kept alive only
    // through the old texture survives the swap.
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
}

}  // namespace engine
