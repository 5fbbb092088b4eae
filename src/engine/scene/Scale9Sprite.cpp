/*
 * Turns a file, a cached frame name or a ready frame into a node that carries the data for
 * nine-slice drawing. The file and name creators first resolve to a SpriteFrame, which
 * createWithSpriteFrame passes through initWithSpriteFrame to setSpriteFrame, where the frame, its
 * original size and the cap insets are stored together. Insets are kept as given and resolved
 * against the original size when read, so the four edge getters and setters go through
 * getResolvedCapInsets. A content size set through setContentSize outlasts later frame changes.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace ui {

namespace {

SpriteFrame* frameFromFile(const std::string& file, const Rect* rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Scale9Sprite: cannot load \"%s\"; check the file name and the search paths", file.c_str());
        return nullptr;
    }
    Rect full(Vec2::ZERO, texture->getContentSize());
    // A null rect or one without positive width, such as the Rect::ZERO passed by the shorter
    // create overloads, selects the whole texture.
    return SpriteFrame::createWithTexture(texture, rect && rect->size.width > 0 ? *rect : full);
}

}  // namespace

Scale9Sprite::Scale9Sprite() {
    _drawKind = DrawKind::Scale9Sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite() {
    ENGINE_SAFE_RELEASE_NULL(_spriteFrame);
}

Scale9Sprite* Scale9Sprite::create() {
    return Factory::create<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect::ZERO, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    SpriteFrame* frame = frameFromFile(file, &rect);
    if (!frame)
        return nullptr;
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrameName(frameName, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return nullptr;
    return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createWithSpriteFrame(frame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame)
        return nullptr;
    return Factory::create<Scale9Sprite>(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

bool Scale9Sprite::init() {
    return Node::init();
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !Node::init())
        return false;
    setSpriteFrame(frame, capInsets);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    SpriteFrame* frame = frameFromFile(file, nullptr);
    if (!frame)
        return false;
    setSpriteFrame(frame, capInsets);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame)
        return;
    // Retain before release: when the frame passed in is the one already held, releasing first
    // could drop its last reference and leave a dangling pointer.
    frame->retain();
    ENGINE_SAFE_RELEASE(_spriteFrame);
    _spriteFrame = frame;
    _originalSize = frame->getOriginalSize();
    _capInsets = capInsets;
    markDrawDirty();
    // The qualified call bypasses this class's override, which would set _preferredSizeSet and
    // stop later frames from resizing the node.
    if (!_preferredSizeSet)
        Node::setContentSize(_originalSize);
}

void Scale9Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // Passes the current insets on, because the pointer overload would otherwise default them to
    // Rect::ZERO. An unknown name leaves the sprite as it was.
    if (frame)
        setSpriteFrame(frame, _capInsets);
}

Texture2D* Scale9Sprite::getTexture() const {
    return _spriteFrame ? _spriteFrame->getTexture() : nullptr;
}

Rect Scale9Sprite::getTextureRect() const {
    return _spriteFrame ? _spriteFrame->getRect() : Rect::ZERO;
}

bool Scale9Sprite::isTextureRectRotated() const {
    return _spriteFrame && _spriteFrame->isRotated();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    markDrawDirty();
}

Rect Scale9Sprite::getResolvedCapInsets() const {
    const float w = _originalSize.width, h = _originalSize.height;
    // One non-positive side is enough to switch both axes to the middle third. A 90 × 60 picture
    // then resolves to x 30, y 20, width 30, height 20.
    if (_capInsets.size.width <= 0 || _capInsets.size.height <= 0) {
        return Rect(w / 3, h / 3, w / 3, h / 3);
    }
    float x = std::min(std::max(0.0f, _capInsets.origin.x), w);
    float y = std::min(std::max(0.0f, _capInsets.origin.y), h);
    // The origin is clamped first, so the room left, w - x, cannot be negative. With w = 90, x =
    // 80 and a width of 30, the centre is cut to 10.
    float cw = std::min(_capInsets.size.width, w - x);
    float ch = std::min(_capInsets.size.height, h - y);
    return Rect(x, y, cw, ch);
}

float Scale9Sprite::getInsetRight() const {
    Rect r = getResolvedCapInsets();
    return _originalSize.width - r.getMaxX();
}

float Scale9Sprite::getInsetBottom() const {
    Rect r = getResolvedCapInsets();
    return _originalSize.height - r.getMaxY();
}

// Moves the left edge of the centre and keeps its right edge. From the default thirds of a 90-wide
// picture, an inset of 10 gives x = 10 and width 60 - 10 = 50. The resolved rectangle is what gets
// stored, so a default turns into explicit numbers that no longer follow a new picture's size.
void Scale9Sprite::setInsetLeft(float inset) {
    Rect r = getResolvedCapInsets();
    setCapInsets(Rect(inset, r.origin.y, r.getMaxX() - inset, r.size.height));
}

void Scale9Sprite::setInsetTop(float inset) {
    Rect r = getResolvedCapInsets();
    setCapInsets(Rect(r.origin.x, inset, r.size.width, r.getMaxY() - inset));
}

void Scale9Sprite::setInsetRight(float inset) {
    Rect r = getResolvedCapInsets();
    // The left edge stays and the width absorbs the change: 90 wide, left 30 and a right inset of
    // 10 give 90 - 10 - 30 = 50.
    setCapInsets(Rect(r.origin.x, r.origin.y, _originalSize.width - inset - r.origin.x, r.size.height));
}

void Scale9Sprite::setInsetBottom(float inset) {
    Rect r = getResolvedCapInsets();
    setCapInsets(Rect(r.origin.x, r.origin.y, r.size.width, _originalSize.height - inset - r.origin.y));
}

void Scale9Sprite::setContentSize(const Size& size) {
    // From here on setSpriteFrame leaves the content size alone; nothing in this class clears the
    // flag again.
    _preferredSizeSet = true;
    Node::setContentSize(size);
}

std::string Scale9Sprite::getDescription() const {
    return "Scale9Sprite(" + std::to_string(_tag) + ")";
}

}  // namespace ui
}  // namespace engine
