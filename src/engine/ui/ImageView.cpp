#include "engine/ui/ImageView.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace ui {

namespace {

// The picture draws behind anything a screen adds to the widget (focus frames, titles).
constexpr int kRendererZ = -1;

}  // namespace

ImageView* ImageView::create() {
    return Factory::create<ImageView>();
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType texType) {
    return Factory::create<ImageView>([&](ImageView* view) { return view->init(imageFileName, texType); });
}

ImageView::ImageView() {
    _ignoreSize = true;
}

ImageView::~ImageView() {
    ENGINE_SAFE_RELEASE_NULL(_imageRenderer);
}

bool ImageView::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ImageView::init(const std::string& imageFileName, TextureResType texType) {
    if (!init())
        return false;
    loadTexture(imageFileName, texType);
    return true;
}

void ImageView::initRenderer() {
    Widget::initRenderer();
    if (_imageRenderer)
        return;
    _imageRenderer = Scale9Sprite::create();
    if (!_imageRenderer)
        return;
    // Our own reference: a screen clearing the widget's children must not leave us pointing at a
    // freed renderer.
    _imageRenderer->retain();
    _imageRenderer->setScale9Enabled(false);
    _imageRenderer->setVisible(false);
    addChild(_imageRenderer, kRendererZ, -1);
}

std::string ImageView::getDescription() const {
    return "ImageView(" + std::to_string(getTag()) + ")";
}

void ImageView::loadTexture(const std::string& fileName, TextureResType texType) {
    if (fileName.empty() || !_imageRenderer)
        return;

    bool loaded = false;
    if (texType == TextureResType::PLIST) {
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName)) {
            _imageRenderer->setSpriteFrame(frame, _capInsets);
            loaded = true;
        }
    } else {
        loaded = _imageRenderer->initWithFile(fileName, _capInsets);
    }

    if (!loaded) {
        // A missing or undecodable picture (a truncated download, a text body) leaves what the
        // widget showed before, usually its placeholder, as a download that never arrives does.
        log("ImageView: no picture \"%s\" (%s); check the name and that the %s", fileName.c_str(),
            texType == TextureResType::PLIST ? "atlas frame" : "file",
            texType == TextureResType::PLIST ? "atlas is loaded" : "file is in the search paths and decodes");
        return;
    }
    _textureFile = fileName;
    _imageTexType = texType;
    _imageLoaded = true;
    _imageTextureSize = _imageRenderer->getOriginalSize();
    _imageRenderer->setVisible(true);
    // Re-apply the size asked for: while adapting to the picture it becomes the picture's size.
    setContentSize(_customSize);
}

void ImageView::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    _scale9Enabled = enabled;
    if (_imageRenderer)
        _imageRenderer->setScale9Enabled(enabled);
    if (enabled) {
        const bool ignore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    adaptRenderer();
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    if (_imageRenderer)
        _imageRenderer->setCapInsets(capInsets);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice picture is made to be stretched: it never dictates the size.
    if (_scale9Enabled && ignore) {
        _prevIgnoreSize = ignore;
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
}

Size ImageView::getVirtualRendererSize() const {
    return _imageTextureSize;
}

Node* ImageView::getVirtualRenderer() {
    return _imageRenderer ? static_cast<Node*>(_imageRenderer) : this;
}

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    adaptRenderer();
}

void ImageView::adaptRenderer() {
    if (!_imageRenderer || !_imageLoaded)
        return;
    const Size& size = getContentSize();
    // Adapting: the content size is the picture's, so this is its natural size either way.
    _imageRenderer->setContentSize(size);
    _imageRenderer->setPosition(Vec2(size.width / 2, size.height / 2));
}

}  // namespace ui
}  // namespace engine
