/*
 * Follows image requests from display or ayncLoad to the finished picture, with a recording host
 * standing in for the platform. Each request lands in host.imageRequests with a handle; a test
 * then writes a PNG and reports its path under that handle. The post calls need frames to run
 * before their effect shows, while loaderFinish and destory act within the call, apart from the
 * decode of a picture not yet cached. Results are read from log lines, the texture cache and
 * reference counts. The loader and the log sink outlive a single test, so the fixture resets both
 * afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/ImageAware.h"
#include "bridge/ImageLoader.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"

namespace {

using nimbus_test::HeadlessApp;
using nimbus_test::RecordingHost;

// A folder of small PNG files, removed at the end.
class PictureFolder {
public:
    PictureFolder() {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/nimbus-images-XXXXXX";
        _dir = mkdtemp(pattern);
    }
    // The files go first because rmdir only removes an empty folder; a file put there without
    // make() would keep it on disk.
    ~PictureFolder() {
        for (const auto& file : _files) unlink(file.c_str());
        rmdir(_dir.c_str());
    }
    std::string make(const std::string& name, int width, int height) {
        // Four bytes per pixel: a 4 by 6 picture takes 96 bytes, all of them 200.
        std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 200);
        std::string path = _dir + "/" + name;
        EXPECT_TRUE(engine::Image::saveRGBAToPNG(path, rgba.data(), width, height));
        _files.push_back(path);
        return path;
    }

private:
    std::string _dir;
    std::vector<std::string> _files;
};

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture, so it is taken out before the fixture dies. The
        // destory calls below therefore add nothing to lines.
        engine::setLogSink(nullptr);
        // Leave no request of this test alive for the next one.
        for (const auto& request : host.imageRequests) ImageLoader::getInstance()->destory(request.request);
    }
    // Compares whole lines, so a trailing space or an added "from mem." makes a different line.
    bool logged(const std::string& line) const {
        for (const auto& l : lines) {
            if (l == line) return true;
        }
        return false;
    }
    // Runs frames until the texture loader's callbacks have come back.
    void settle() {
        // There is no early exit: all 120 frames run, with a millisecond's sleep after each to
        // give the decode time to finish.
        for (int i = 0; i < 120; ++i) {
            app.frames(1);
            usleep(1000);
        }
    }
    engine::TextureCache* cache() { return engine::Director::getInstance()->getTextureCache(); }

    HeadlessApp app;
    RecordingHost host;
    PictureFolder pictures;
    std::vector<std::string> lines;
};

TEST_F(ImageLoaderTest, DisplayAsksTheHostAndTheCompletionLoadsThePictureIntoTheWidget) {
    auto* view = engine::ui::ImageView::create();
    // Frames drain the autorelease pool, so the test needs its own reference to read the view
    // after settle().
    view->retain();
    ImageLoader::getInstance()->display(view, "http://service/poster/1.jpg");
    ASSERT_EQ(host.imageRequests.size(), 1u);
    const auto request = host.imageRequests[0];
    EXPECT_EQ(request.url, "http://service/poster/1.jpg");
    // The host gets the view's address as a number; going through intptr_t keeps the cast valid
    // where pointers are narrower than 64 bits.
    EXPECT_EQ(request.view, static_cast<int64_t>(reinterpret_cast<intptr_t>(view)));
    EXPECT_NE(request.request, 0);

    std::string path = pictures.make("1.png", 4, 6);
    ImageLoader::postLoaderFinish(request.request, path);
    settle();
    EXPECT_TRUE(logged("ImageLoader ImagetViewAware::onComplete"));
    EXPECT_EQ(view->getTextureFile(), path);
    view->release();
}

// A widget that stretches its picture gets it decoded towards its own size; one that takes the
// picture's size gets it whole.
TEST_F(ImageLoaderTest, AStretchingWidgetGetsThePictureAtItsOwnSize) {
    struct Case {
        const char* name;
        bool stretches;
        float expectWidth, expectHeight;
    };
    // Both cases use an 800 by 600 file. The stretching widget's texture comes out at exactly 100
    // by 150, so the picture's proportions are not kept.
    const Case cases[] = {{"stretching", true, 100, 150}, {"adapting", false, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* view = engine::ui::ImageView::create();
        view->retain();
        if (c.stretches) {
            view->ignoreContentAdaptWithSize(false);
            view->setContentSize(engine::Size(100, 150));
        }
        ImageLoader::getInstance()->display(view, std::string("http://service/") + c.name + ".png");
        const std::string path = pictures.make(std::string(c.name) + ".png", 800, 600);
        // Requests pile up over the cases, so the newest one is this case's: index 1 in the second
        // round.
        ImageLoader::postLoaderFinish(host.imageRequests.back().request, path);
        settle();
        engine::Texture2D* texture = cache()->getTextureForKey(path);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), c.expectWidth);
        EXPECT_EQ(texture->getPixelsHigh(), c.expectHeight);
        if (c.stretches) {
            EXPECT_EQ(view->getContentSize(), engine::Size(100, 150)) << "the widget keeps its size";
        }
        view->release();
    }
}

TEST_F(ImageLoaderTest, CompletionForACachedPathSetsThePictureAtOnceFromMemory) {
    std::string path = pictures.make("cached.png", 8, 5);
    // Loading the file beforehand puts its texture in the cache under the path, the same key the
    // completion looks up.
    ASSERT_NE(cache()->addImage(path), nullptr);
    auto* sprite = engine::Sprite::create();
    sprite->retain();
    ImageLoader::getInstance()->display(sprite, "http://service/cached.jpg");
    // Called directly and with no frame run afterwards: the checks below hold only if the picture
    // is set before the call returns.
    ImageLoader::getInstance()->loaderFinish(host.imageRequests.at(0).request, path);
    EXPECT_TRUE(logged("ImageLoader SpriteAware::onComplete from mem."));
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 8, 5));
    sprite->release();
}

// A second display does not cancel the first. Here b, asked for last, is completed first, and the
// late completion of a then replaces it.
TEST_F(ImageLoaderTest, TwoDisplaysForOneWidgetEndWithTheLastHandledCompletion) {
    auto* view = engine::ui::ImageView::create();
    view->retain();
    ImageLoader::getInstance()->display(view, "http://a");
    ImageLoader::getInstance()->display(view, "http://b");
    ASSERT_EQ(host.imageRequests.size(), 2u);
    std::string a = pictures.make("a.png", 2, 2);
    std::string b = pictures.make("b.png", 3, 3);
    ImageLoader::postLoaderFinish(host.imageRequests[1].request, b);
    settle();
    ImageLoader::postLoaderFinish(host.imageRequests[0].request, a);
    settle();
    EXPECT_EQ(view->getTextureFile(), a);
    view->release();
}

TEST_F(ImageLoaderTest, RemovedWidgetStaysAliveUntilDestoryAndBadHandlesAreIgnored) {
    auto* view = engine::ui::ImageView::create();
    view->retain();
    ImageLoader::getInstance()->display(view, "http://poster");
    int64_t handle = host.imageRequests.at(0).request;
    app.frames(1);  // the autorelease pool drains; the request still holds the view
    // At least two references: the test's own and the one held by the request.
    unsigned int held = view->getReferenceCount();
    EXPECT_GE(held, 2u);
    view->release();  // the screen lets the widget go before its picture arrives
    EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 1u);

    // From here the request may have been the view's last owner, so the view must not be touched
    // once this has run.
    ImageLoader::postDestory(handle);
    app.frames(1);
    EXPECT_TRUE(logged("natvie destory"));
    EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 0u);

    // Emptied so that the three bad calls below account for every line counted.
    lines.clear();
    ImageLoader::postDestory(handle);             // a second destory
    ImageLoader::postLoaderFinish(handle, "/x");  // after destory
    ImageLoader::postDestory(987654321);          // never issued
    app.frames(1);
    EXPECT_FALSE(logged("natvie destory"));
    EXPECT_EQ(lines.size(), 3u) << "each bad handle is logged once";
    // TearDown calls destory on each recorded request, and this handle is already gone.
    host.imageRequests.clear();
}

// The host may drop a request (destory) while the picture it reported is still being decoded: the
// request, and with it the view it holds, must live until its completion has run.
TEST_F(ImageLoaderTest, DestoryDuringTheDecodeKeepsTheRequestUntilItsCompletion) {
    struct Case {
        const char* name;
        // The functions share the Node type so one loop can serve both kinds; each casts back to
        // the concrete class before calling display or reading the picture.
        std::function<engine::Node*()> make;
        std::function<void(engine::Node*)> display;
        std::function<bool(engine::Node*, const std::string&)> shows;
        const char* completionLine;
    };
    const Case cases[] = {
        {"image widget", [] { return static_cast<engine::Node*>(engine::ui::ImageView::create()); },
         [](engine::Node* v) {
             ImageLoader::getInstance()->display(static_cast<engine::ui::ImageView*>(v), "http://poster/w");
         },
         [](engine::Node* v, const std::string& path) {
             return static_cast<engine::ui::ImageView*>(v)->getTextureFile() == path;
         },
         "ImageLoader ImagetViewAware::onComplete"},
        {"sprite", [] { return static_cast<engine::Node*>(engine::Sprite::create()); },
         [](engine::Node* v) {
             ImageLoader::getInstance()->display(static_cast<engine::Sprite*>(v), "http://poster/s");
         },
         [](engine::Node* v, const std::string&) {
             return static_cast<engine::Sprite*>(v)->getTextureRect() == engine::Rect(0, 0, 7, 3);
         },
         "ImageLoader SpriteAware::onComplete "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // Cleared for each case, so at(0) is this case's request and an earlier completion line
        // cannot satisfy the check.
        host.imageRequests.clear();
        engine::Node* view = c.make();
        view->retain();
        c.display(view);
        app.frames(1);  // the autorelease pool drains: the request is held by the registry alone
        // With a count of 2 here, it must still be 2 after destory and drop to 1 once the
        // completion has run.
        const unsigned int held = view->getReferenceCount();
        ASSERT_GE(held, 2u) << "the request holds the view";

        const std::string path = pictures.make(std::string("decoding-") + c.name + ".png", 7, 3);
        const int64_t handle = host.imageRequests.at(0).request;
        // The path is new to the cache, so this has to decode. No frame runs before destory, which
        // keeps the completion from slipping in between.
        ImageLoader::getInstance()->loaderFinish(handle, path);  // the decode starts
        ImageLoader::getInstance()->destory(handle);             // and the host drops the request at once
        // The registry forgets the handle at once, although the request object lives on until its
        // completion.
        EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 0u);
        EXPECT_EQ(view->getReferenceCount(), held) << "the request went before its decode ended";

        settle();
        EXPECT_TRUE(logged(c.completionLine));
        EXPECT_TRUE(c.shows(view, path));
        EXPECT_EQ(view->getReferenceCount(), held - 1) << "the completion let the request go";
        view->release();
    }
    host.imageRequests.clear();
}

// A request that cannot reach the host gets no completion or destory from it, so it must not stay
// registered.
TEST_F(ImageLoaderTest, UnreachableHostRetainsNothing) {
    host.reachable = false;
    ImageLoader::getInstance()->ayncLoad("http://prefetch");
    EXPECT_EQ(ImageLoader::getInstance()->getLiveRequestCount(), 0u);
}

TEST_F(ImageLoaderTest, DestoryTrimsTheCacheOnlyAboveEightyTextures) {
    // Textures left over from elsewhere would upset the exact counts below.
    cache()->removeAllTextures();
    for (int i = 0; i < 80; ++i) cache()->addImage(pictures.make("t" + std::to_string(i) + ".png", 1, 1));
    ASSERT_EQ(cache()->getTextureCount(), 80u);
    ImageLoader::getInstance()->destory(0);
    EXPECT_EQ(cache()->getTextureCount(), 80u) << "80 is not more than 80";
    // The 81st texture crosses the limit, and the next destory takes the count from 81 to 0, not
    // back to 80.
    cache()->addImage(pictures.make("t80.png", 1, 1));
    ImageLoader::getInstance()->destory(0);  // handle 0 releases nothing but still trims
    EXPECT_EQ(cache()->getTextureCount(), 0u);
}

// A prefetch has no widget, yet it takes the same route through a host request and a completion;
// its only result is the texture cached under the file's path.
TEST_F(ImageLoaderTest, PrefetchWarmsTheTextureCache) {
    ImageLoader::getInstance()->ayncLoad("http://cover");
    std::string path = pictures.make("cover.png", 5, 5);
    ImageLoader::postLoaderFinish(host.imageRequests.at(0).request, path);
    settle();
    EXPECT_TRUE(logged("ImageLoader NullViewAware::onComplete "));
    EXPECT_NE(cache()->getTextureForKey(path), nullptr);
}

}  // namespace
