/*
 * Shows a region of a texture as a node and keeps region, content size and draw offset consistent.
 * File creators load through the texture cache and end in initWithTexture; frame creators end in
 * initWithSpriteFrame, which builds on it. Both paths, and later changes of frame or texture, meet
 * in the three-argument setTextureRect, which stores the region, sets the content size and has
 * updateOffsetPosition derive the offset. The texture and the frame are retained separately, so
 * one can be replaced without the other.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

Sprite::Sprite() {
    _drawKind = DrawKind::Sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    ENGINE_SAFE_RELEASE_NULL(_spriteFrame);
    ENGINE_SAFE_RELEASE_NULL(_texture);
}

Sprite* Sprite::create() {
    return Factory::create<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load \"%s\"; check the file name and the search paths", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load \"%s\"; check the file name and the search paths", filename.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return nullptr;
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return Factory::create<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    Rect rect(Vec2::ZERO, texture->getContentSize());
    return createWithTexture(texture, rect, false);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture)
        return nullptr;
    return Factory::create<Sprite>(&Sprite::initWithTexture, texture, rect, rotated);
}

bool Sprite::init() {
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init())
        return false;
    // There is no check for an equal texture here, so retaining first keeps it alive if it is the
    // one already held.
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    // initWithTexture has used the trimmed rect as content size; this call replaces that with the
    // frame's original size, adds its trim offset and retains the frame.
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return;
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // Only the reference swap is skipped for the same frame. The rest still runs, so setting it
    // again restores its region after a setTextureRect call.
    if (frame != _spriteFrame) {
        frame->retain();
        ENGINE_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = frame;
    }
    // Must be stored before setTextureRect below, whose updateOffsetPosition call reads it.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        ENGINE_SAFE_RETAIN(texture);
        ENGINE_SAFE_RELEASE(_texture);
        _texture = texture;
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame)
        return _spriteFrame;
    if (!_texture)
        return nullptr;
    // Describes the current state with the content size as original size. The result is not stored
    // in _spriteFrame, so a later call builds another one.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and region rather than pointers, so a different frame object for the same
    // pixels also matches.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == _texture)
        return;
    ENGINE_SAFE_RETAIN(texture);
    ENGINE_SAFE_RELEASE(_texture);
    _texture = texture;
    // The old frame describes the previous texture. Dropping it makes getSpriteFrame build one
    // from the new texture.
    ENGINE_SAFE_RELEASE_NULL(_spriteFrame);
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    markDrawDirty();
    // With a null texture the region and content size keep their previous values.
    if (texture)
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()), false, texture->getContentSize());
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load \"%s\"; the texture is unchanged", filename.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    markDrawDirty();
    setContentSize(untrimmedSize);
    // Runs last because the offset is computed from the new _rect and _contentSize.
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    Vec2 relative = _unflippedOffsetPositionFromCenter;
    if (_flippedX)
        relative.x = -relative.x;
    if (_flippedY)
        relative.y = -relative.y;
    markDrawDirty();
    // The trimmed region is centred in the content size, then shifted by the frame's offset. For
    // content 100 × 80, region 60 × 40 and offset (5, -10), the result is (5 + 20, -10 + 20) =
    // (25, 10). Flipped in x, the offset becomes -5 and x becomes 15, which mirrors the region's
    // margins: 25 left and 15 right swap sides.
    _offsetPosition = Vec2(relative.x + (_contentSize.width - _rect.size.width) / 2,
                           relative.y + (_contentSize.height - _rect.size.height) / 2);
}

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped)
        return;
    _flippedX = flipped;
    // Flipping leaves region and content size alone, so recomputing the offset is enough; that
    // call also marks the drawing dirty.
    updateOffsetPosition();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped)
        return;
    _flippedY = flipped;
    updateOffsetPosition();
}

std::string Sprite::getDescription() const {
    return "Sprite(" + std::to_string(_tag) + ")";
}

}  // namespace engine
