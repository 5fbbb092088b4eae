/*
 * Finishes an image request once its picture is a local file. Each kind of request looks for the
 * path in the texture cache first and otherwise has it decoded asynchronously, then fills its view
 * if it has one. The view's type is checked at the moment of use, so with a null or unsuitable
 * view the picture can still be decoded but nothing is shown.
 */
#include "bridge/ImageAware.h"

#include <cmath>

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

namespace {

engine::TextureCache* textureCache() { return engine::Director::getInstance()->getTextureCache(); }

void showOnSprite(engine::Sprite* sprite, engine::Texture2D* texture) {
    // Whatever rectangle the sprite had before is replaced by one covering the whole new texture:
    // 300 by 200 pixels gives (0, 0, 300, 200).
    sprite->setTexture(texture);
    sprite->setTextureRect(engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                        static_cast<float>(texture->getPixelsHigh())));
}

// The decode can finish after the host's destory dropped the request: the request stays alive
// until its own completion has run.
template <class Fn>
void loadAsync(ImageAware* request, const std::string& path, Fn done, const engine::Size& fit = engine::Size()) {
    // The done callbacks may capture a bare this, which is valid only because keep sits in the
    // same lambda. The size is rounded up so that it never falls below the view's own: 200.4 by
    // 112.5 asks for 201 by 113.
    textureCache()->addImageAsync(
        path, [keep = engine::RefPtr<ImageAware>(request), done](engine::Texture2D* texture) { done(texture); },
        static_cast<int>(std::ceil(fit.width)), static_cast<int>(std::ceil(fit.height)));
}

// A widget that stretches its picture to its own size needs no more pixels than that; one that
// takes the picture's size (and a sprite) gets the picture whole.
engine::Size fitOf(engine::ui::ImageView* view) {
    if (!view || view->isIgnoreContentAdaptWithSize()) return engine::Size();
    return view->getContentSize();
}

}  // namespace

ImageAware::~ImageAware() { ENGINE_SAFE_RELEASE(_view); }

void ImageAware::setView(engine::Ref* view) {
    if (view == _view) return;
    // Retain comes before release: if the old view held the last reference to the new one, the
    // reverse order could destroy the new view before it is stored.
    ENGINE_SAFE_RETAIN(view);
    ENGINE_SAFE_RELEASE(_view);
    _view = view;
}

SpriteAware* SpriteAware::create() { return engine::Factory::create<SpriteAware>(); }

void SpriteAware::onComplete(const std::string& path) {
    if (engine::Texture2D* cached = textureCache()->getTextureForKey(path)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(_view)) showOnSprite(sprite, cached);
        engine::log("ImageLoader SpriteAware::onComplete from mem.");
        return;
    }
    loadAsync(this, path, [this](engine::Texture2D* texture) {
        engine::log("ImageLoader SpriteAware::onComplete ");
        auto* sprite = dynamic_cast<engine::Sprite*>(_view);
        if (sprite && texture) showOnSprite(sprite, texture);
    });
}

ImagetViewAware* ImagetViewAware::create() { return engine::Factory::create<ImagetViewAware>(); }

void ImagetViewAware::onComplete(const std::string& path) {
    auto* imageView = dynamic_cast<engine::ui::ImageView*>(_view);
    if (textureCache()->getTextureForKey(path) && imageView) {
        engine::log("ImageLoader ImagetViewAware::onComplete from mem.");
        imageView->loadTexture(path, engine::ui::Widget::TextureResType::LOCAL);
        return;
    }
    // The widget is given the path rather than the decoded texture, so the callback leaves its
    // argument unnamed.
    loadAsync(
        this, path,
        [this, path](engine::Texture2D*) {
            engine::log("ImageLoader ImagetViewAware::onComplete");
            if (auto* view = dynamic_cast<engine::ui::ImageView*>(_view)) {
                view->loadTexture(path, engine::ui::Widget::TextureResType::LOCAL);
            }
        },
        fitOf(imageView));
}

NullViewAware* NullViewAware::create() { return engine::Factory::create<NullViewAware>(); }

void NullViewAware::onComplete(const std::string& path) {
    if (textureCache()->getTextureForKey(path)) return;
    loadAsync(this, path, [](engine::Texture2D*) { engine::log("ImageLoader NullViewAware::onComplete "); });
}
