#pragma once

#include <string>

#include "engine/base/Ref.h"

// One image request: the target that waits for the picture (retained while the request lives).
class ImageAware : public engine::Ref {
public:
    ~ImageAware() override;
    // The host reported the picture's local file.
    virtual void onComplete(const std::string& path) {}
    virtual bool init() { return true; }

    // Stores and retains the view; null is allowed.
    void setView(engine::Ref* view);
    engine::Ref* getView() const { return _view; }

protected:
    ImageAware() = default;

    engine::Ref* _view = nullptr;
};

// Puts the picture into a sprite.
class SpriteAware : public ImageAware {
public:
    static SpriteAware* create();
    void onComplete(const std::string& path) override;
    bool init() override { return true; }
};

// Makes an image widget load the picture as a local file.
class ImagetViewAware : public ImageAware {
public:
    static ImagetViewAware* create();
    void onComplete(const std::string& path) override;
    bool init() override { return true; }
};

// Only warms the texture cache (prefetch).
class NullViewAware : public ImageAware {
public:
    static NullViewAware* create();
    void onComplete(const std::string& path) override;
    bool init() override { return true; }
};
