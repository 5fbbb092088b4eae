/*
 * Loads real files from a temporary folder through a TextureCache and checks what is cached,
 * shared, dropped and called back. Asynchronous requests are decoded on a loader thread, wait in
 * the scheduler's main-thread queue and reach their callback only while a Director frame runs, so
 * the tests step frames by hand. Director and FileUtils are singletons, which the fixture resets
 * around each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CodecWriters.h"
#include "engine/scene/Scene.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::Director;
using engine::FileUtils;
using engine::Texture2D;
using engine::TextureCache;
using namespace resources_test;

namespace {

// Three RGB bytes per pixel, so 4 × 2 needs 24. Tests tell the files apart by their sizes, not by
// their colour.
std::vector<unsigned char> pngOf(int width, int height) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = 2;
    layout.rows.assign(size_t(width) * height * 3, 90);
    return encodePng(layout);
}

// The cache under test belongs to the fixture and is separate from the one Director owns, so
// resetting Director leaves it alive.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        dir = makeTempDir();
        writeFile(dir + "/a.png", pngOf(4, 2));
        writeFile(dir + "/b.png", pngOf(3, 3));
        writeFile(dir + "/c.jpg", encodeJpeg(8, 8, JpegKind::RGB, {1, 2, 3}));
        // The full eight-byte PNG signature followed by three stray bytes: it is recognised as a
        // PNG, then fails for want of a complete chunk.
        writeFile(dir + "/corrupt.png", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0});
        // A fresh instance starts without paths or lookups from an earlier test; the search path
        // then lets "a.png" resolve into the folder.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setSearchPaths({dir});
        cache = new TextureCache();
    }
    void TearDown() override {
        // The cache goes first, while Director and the files it may still be using exist; the
        // folder goes last.
        cache->release();
        Director::getInstance()->reset();
        FileUtils::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    void frame() { Director::getInstance()->mainLoop(1.0f / 60.0f); }
    // Runs frames until done() or a generous deadline; the loader thread works meanwhile.
    bool framesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked before the first frame, so a condition that already holds runs
        // none. A wait past ten seconds returns false, which callers turn into a test failure.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::string dir;
    TextureCache* cache = nullptr;
};

// What a callback saw: how often it ran, with which texture, on which thread and in which frame.
struct Completion {
    int calls = 0;
    Texture2D* texture = nullptr;
    std::thread::id thread;
    unsigned int frame = 0;
};

// The callback keeps a reference, so the Completion must outlive any request that can still
// deliver to it.
TextureCache::AsyncCallback recordInto(Completion& completion) {
    return [&completion](Texture2D* texture) {
        ++completion.calls;
        completion.texture = texture;
        completion.thread = std::this_thread::get_id();
        completion.frame = Director::getInstance()->getTotalFrames();
    };
}

}  // namespace

TEST_F(TextureCacheTest, SyncLoadsAreCachedByFullPath) {
    Texture2D* a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 4);
    EXPECT_EQ(a->getPixelsHigh(), 2);
    EXPECT_EQ(cache->addImage("a.png"), a);
    EXPECT_EQ(cache->addImage(dir + "/a.png"), a) << "relative and absolute name the same file";
    EXPECT_EQ(cache->getTextureForKey(dir + "/a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    EXPECT_EQ(a->getPath(), dir + "/a.png");
    EXPECT_NE(cache->addImage("c.jpg"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 2u);

    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("corrupt.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("missing.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 2u) << "failures are not cached";
}

TEST_F(TextureCacheTest, ImageAddedUnderAKeyIsCopiedAndCached) {
    const unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(pixels, 2, 1));
    Texture2D* texture = cache->addImage(&image, "generated:1");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(image.getDataLen(), 8u) << "the caller's image stays usable";
    EXPECT_EQ(texture->getPixelData(), std::vector<unsigned char>(pixels, pixels + 8));
    EXPECT_EQ(cache->getTextureForKey("generated:1"), texture);
    // A key already in use returns its existing texture instead of making a second one.
    EXPECT_EQ(cache->addImage(&image, "generated:1"), texture);
    engine::Image empty;
    EXPECT_EQ(cache->addImage(&empty, "generated:2"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// Failures must call back too, with a null texture; otherwise a caller waiting for the file would
// wait for ever.
TEST_F(TextureCacheTest, AsyncCallsBackOnAMainThreadFrame) {
    struct Case {
        const char* name;
        std::string path;
        bool loads;
    };
    const Case cases[] = {
        {"decoded on the loader", "b.png", true},
        {"missing file", "nope.png", false},
        {"corrupt file", "corrupt.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Completion completion;
        unsigned int requested = Director::getInstance()->getTotalFrames();
        cache->addImageAsync(c.path, recordInto(completion));
        EXPECT_EQ(completion.calls, 0) << "never inside the request";
        // Gives the loader time to finish. No frame runs meanwhile, so even a finished decode must
        // stay undelivered.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(completion.calls, 0) << "only a frame delivers it";
        ASSERT_TRUE(framesUntil([&] { return completion.calls > 0; }));
        EXPECT_EQ(completion.calls, 1);
        EXPECT_EQ(completion.thread, std::this_thread::get_id());
        EXPECT_GT(completion.frame, requested);
        EXPECT_EQ(completion.texture != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(cache->getTextureForKey(c.path), completion.texture);
        }
    }
    // Only b.png loaded; the two failures leave no entry.
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// A cached texture is ready at once, yet the callback still waits for a frame, so callers see the
// same order either way. With nothing to decode, a single frame is enough.
TEST_F(TextureCacheTest, CachedPathStillCallsBackOnTheNextFrame) {
    Texture2D* a = cache->addImage("a.png");
    Completion completion;
    cache->addImageAsync("a.png", recordInto(completion));
    EXPECT_EQ(completion.calls, 0);
    frame();
    EXPECT_EQ(completion.calls, 1);
    EXPECT_EQ(completion.texture, a);
}

TEST_F(TextureCacheTest, TwoRequestsForOnePathDecodeOnce) {
    // A FIFO lets the test hold the loader inside the read, and shows whether anyone opens it again.
    std::string fifo = dir + "/slow.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Completion first, second;
    // Both requests are made before anything is written to the FIFO, so the first decode cannot
    // have finished when the second arrives and has to join it.
    cache->addImageAsync(fifo, recordInto(first));
    cache->addImageAsync(fifo, recordInto(second));

    int writer = open(fifo.c_str(), O_WRONLY);  // blocks until the loader opens it for reading
    ASSERT_GE(writer, 0);
    std::vector<unsigned char> png = pngOf(2, 5);
    // The file is far smaller than a pipe's buffer, so one write takes it whole; closing then
    // gives the reader its end of file.
    ASSERT_EQ(write(writer, png.data(), png.size()), ssize_t(png.size()));
    close(writer);

    ASSERT_TRUE(framesUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_EQ(first.texture, second.texture);
    EXPECT_LT(0u, first.frame);
    EXPECT_EQ(cache->getTextureCount(), 1u);
    for (int i = 0; i < 5; ++i) frame();
    // Opening a FIFO for writing without blocking fails with ENXIO when nobody has it open for
    // reading. Success would mean that the loader had come back for a second read.
    int again = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_TRUE(again < 0 && errno == ENXIO) << "a second decode is waiting on the file";
    if (again >= 0) close(again);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsRetainedTextures) {
    Texture2D* a = cache->addImage("a.png");
    Texture2D* b = cache->addImage("b.png");
    ASSERT_NE(cache->addImage("c.jpg"), nullptr);
    ASSERT_TRUE(a && b);
    // The count is now 2, one for the cache and one for this holder. The textures b and c have
    // only the cache's reference, so the next call frees them and b must not be used again.
    a->retain();  // a sprite shows it
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), a);
    EXPECT_EQ(cache->getTextureForKey("b.png"), nullptr);
    EXPECT_EQ(a->getReferenceCount(), 2u);

    // Removing a texture gives up the cache's reference only: the count goes from 2 to 1, and the
    // release below ends its life.
    cache->removeTexture(a);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(a->getReferenceCount(), 1u) << "the holder keeps it after the cache lets go";
    a->release();

    cache->addImage("a.png");
    cache->addImage("b.png");
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureCount(), 1u);
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, NoCallbackAfterTheCacheIsGone) {
    Completion completion;
    cache->addImageAsync("b.png", recordInto(completion));
    cache->addImageAsync("c.jpg", recordInto(completion));
    // The requests may be waiting, decoding or already queued for a frame at this moment; none of
    // these may call back.
    cache->release();
    // TearDown releases whatever cache points to, so a live one has to take its place. The frames
    // that follow give late results a chance to arrive.
    cache = new TextureCache();
    for (int i = 0; i < 30; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(completion.calls, 0);
}

TEST_F(TextureCacheTest, RequestAfterAResetQueueLoadsAgain) {
    Completion lost, later;
    cache->addImageAsync("b.png", recordInto(lost));
    auto* scheduler = Director::getInstance()->getScheduler();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No frame runs in this loop, so the finished decode is held in the queue, where the reset
    // will discard it.
    while (scheduler->getQueuedFunctionCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(scheduler->getQueuedFunctionCount(), 0u) << "the decode never reached the main-thread queue";
    Director::getInstance()->reset();  // drops the finished decode unrun

    // The same path again: if the cache still counted the discarded decode as pending, this
    // request would join it and never be answered.
    cache->addImageAsync("b.png", recordInto(later));
    ASSERT_TRUE(framesUntil([&] { return later.calls > 0; })) << "the path stayed pending for ever";
    EXPECT_NE(later.texture, nullptr);
    EXPECT_EQ(lost.calls, 0);
}

// Unbinding drops the callback but not the load: a.png still arrives in the cache, which is why
// the count is expected to reach 2.
TEST_F(TextureCacheTest, UnbindForgetsPendingCallbacks) {
    Completion kept, dropped;
    cache->addImageAsync("a.png", recordInto(dropped));
    cache->unbindImageAsync("a.png");
    cache->addImageAsync("b.png", recordInto(kept));
    ASSERT_TRUE(framesUntil([&] { return kept.calls > 0; }));
    ASSERT_TRUE(framesUntil([&] { return cache->getTextureCount() == 2; }));
    EXPECT_EQ(dropped.calls, 0);
}

// Uses no fixture, and takes no reference: Director keeps ownership, so the test must not release
// the cache.
TEST(TextureCacheDirector, DirectorOwnsOneCache) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(Director::getInstance()->getTextureCache(), cache);
}
