// Renders every widget of the library in its normal and focused looks to PNG through the headless
// renderer: `nimbus-gallery OUTPUT_DIR [NAME_FILTER]`.
#include <cstdio>
#include <string>

#include "Gallery.h"
#include "engine/base/Color.h"
#include "engine/core/FileUtils.h"
#include "engine/core/GLView.h"
#include "engine/director/Director.h"
#include "engine/platform/HeadlessSurface.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

// The vector is a local static, built on the first call. Registrations in other files run during
// static initialisation in no fixed order, and this way the first of them finds a constructed
// vector.
std::vector<GalleryEntry>& galleryEntries() {
    static std::vector<GalleryEntry> entries;
    return entries;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [NAME_FILTER]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    // A case-sensitive substring, not an exact name: "DetailButton" also selects
    // "DetailButton-desc". Empty selects every entry.
    const std::string filter = argc > 2 ? argv[2] : "";
    engine::FileUtils::getInstance()->createDirectory(out);
    engine::Director* director = engine::Director::getInstance();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");

    // One context for every picture: textures uploaded once stay valid.
    auto surface = engine::HeadlessSurface::create(640, 360);
    if (!surface) {
        std::fprintf(stderr, "no headless GL surface: %s\n", engine::HeadlessSurface::lastError().c_str());
        return 1;
    }
    int written = 0;
    for (const GalleryEntry& entry : galleryEntries()) {
        if (!filter.empty() && entry.name.find(filter) == std::string::npos) continue;
        director->reset();
        // Surface, frame and design size all equal the entry's size, so one design unit is one
        // pixel and widgets can be placed by the numbers in the entry.
        surface->resize(entry.width, entry.height);
        auto* view = engine::GLView::create("gallery");
        view->setFrameSize(static_cast<float>(entry.width), static_cast<float>(entry.height));
        view->setDesignResolutionSize(static_cast<float>(entry.width), static_cast<float>(entry.height),
                                      engine::ResolutionPolicy::NO_BORDER);
        director->setOpenGLView(view);
        surface->attachToDirector();

        auto* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(18, 20, 26, 255)));
        engine::Node* widget = entry.build();
        // One failed entry ends the whole run with status 1. Pictures written before it stay on
        // disk.
        if (!widget) {
            std::fprintf(stderr, "%s: build failed\n", entry.name.c_str());
            return 1;
        }
        scene->addChild(widget);
        director->runWithScene(scene);
        surface->runFrames(30);
        surface->screenshot(out + "/" + entry.name + "-normal.png");
        ++written;
        // The raw pointer is still usable here because the widget is a child of the running scene.
        // After the reset below it must not be touched.
        if (entry.focus) {
            entry.focus(widget);
            surface->runFrames(30);  // the focus animations (0.15-0.2 s) end well within 0.5 s
            surface->screenshot(out + "/" + entry.name + "-focused.png");
            ++written;
        }
        director->reset();
    }
    std::printf("%d pictures in %s\n", written, out.c_str());
    return 0;
}
