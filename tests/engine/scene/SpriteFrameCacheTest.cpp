/*
 * Checks how sprite frames are read from a plist atlas and how sprites use them. Each test writes
 * its input files to a temporary directory, or loads the application's own atlas, then looks at
 * the cache's count, the frames' geometry and the captured log. The cache and the log sink outlive
 * a test, so the fixture empties the one and detaches the other. Rejected frames and files show up
 * as log lines and missing entries, not as hard failures.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/CodecWriters.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using namespace engine;

namespace {

// Two good frames (one trimmed, one rotated) and two bad ones, for a 64 × 64 texture.
const char* kAtlasPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>focus.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,20}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{6,7},{30,20}}</string>
            <key>sourceSize</key><string>{40,30}</string>
        </dict>
        <key>turned.png</key>
        <dict>
            <key>frame</key><string>{{40,0},{16,8}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><true/>
            <key>sourceColorRect</key><string>{{0,0},{16,8}}</string>
            <key>sourceSize</key><string>{16,8}</string>
        </dict>
        <key>broken.png</key>
        <dict>
            <key>frame</key><string>{{1,2},{oops}}</string>
            <key>sourceSize</key><string>{4,4}</string>
        </dict>
        <key>outside.png</key>
        <dict>
            <key>frame</key><string>{{60,60},{10,10}}</string>
            <key>sourceSize</key><string>{10,10}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>atlas.png</string>
        <key>size</key><string>{64,64}</string>
    </dict>
</dict>
</plist>
)";

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // The cache is a shared instance, so it is emptied here as well as in TearDown(); the frame
    // counts below are exact and would be thrown off by frames from elsewhere.
    void SetUp() override {
        Director::getInstance()->reset();
        cache = SpriteFrameCache::getInstance();
        cache->removeSpriteFrames();
        dir = resources_test::makeTempDir();
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    // The sink goes first: its callback holds this fixture and must not be called once the fixture
    // is gone. The frames are then dropped before the Director is reset.
    void TearDown() override {
        setLogSink(nullptr);
        cache->removeSpriteFrames();
        Director::getInstance()->reset();
    }

    // Returns the full path, so a call can be passed straight to the loader. A second write under
    // the same name serves the next case of a table.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        resources_test::writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
        return path;
    }
    void writeAtlasPng() {
        resources_test::PngSpec png;
        png.width = 64;
        png.height = 64;
        // Four bytes for each of the 64 × 64 pixels, all the same value; the tests look at the
        // size and never at the colours.
        png.rows.assign(64 * 64 * 4, 200);
        resources_test::writeFile(dir + "/atlas.png", resources_test::encodePng(png));
    }
    // A substring search over all lines since the log was last cleared, so a test depends on the
    // name it contains and not on the whole wording.
    bool loggedMention(const std::string& text) const {
        for (const std::string& line : logged) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    SpriteFrameCache* cache = nullptr;
    std::string dir;
    std::vector<std::string> logged;
};

TEST_F(SpriteFrameCacheTest, ReadsFramesAndTheTextureNamedInTheMetadata) {
    // The picture must exist before the plist is loaded, because no texture is passed in: the
    // loader has to find atlas.png from the metadata, beside the plist.
    writeAtlasPng();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(write("atlas.plist", kAtlasPlist)));
    // Two of the four frames survive. In broken.png the size cannot be parsed, and outside.png
    // would reach 60 + 10 = 70 in a texture 64 wide. A bad frame costs only itself, not the file.
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    EXPECT_TRUE(loggedMention("broken.png"));
    EXPECT_TRUE(loggedMention("outside.png"));

    SpriteFrame* focus = cache->getSpriteFrameByName("focus.png");
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->getRect(), Rect(2, 4, 30, 20));
    EXPECT_EQ(focus->getOffset(), Vec2(1, -2));
    EXPECT_EQ(focus->getOriginalSize(), Size(40, 30));
    EXPECT_FALSE(focus->isRotated());
    ASSERT_NE(focus->getTexture(), nullptr);
    EXPECT_EQ(focus->getTexture()->getPixelsWide(), 64);

    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The rectangle keeps the unturned 16 × 8 size from the plist; the rotation is carried by the
    // flag alone.
    EXPECT_EQ(turned->getRect(), Rect(40, 0, 16, 8));
    EXPECT_EQ(turned->getTexture(), focus->getTexture());
}

TEST_F(SpriteFrameCacheTest, SpriteFromAFrameTakesTheOriginalSizeAndPlacesTheTrimmedRegion) {
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(std::vector<unsigned char>(64 * 64 * 4, 255), 64, 64));
    // With a texture handed in, atlas.png is not needed, and this test does not write it.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(write("atlas.plist", kAtlasPlist), texture));
    // Ends the test's own reference, which came from new. From here on the texture lives by the
    // references taken while the atlas was loaded.
    texture->release();

    Sprite* sprite = Sprite::createWithSpriteFrameName("focus.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 4, 30, 20));
    // Centre of the 40 × 30 picture is (20, 15); the 30 × 20 region sits 1 right and 2 down of it.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(6, 3));
    // Flipping mirrors the trimmed region inside the picture. The left margin was (40 - 30) / 2 +
    // 1 = 6 and becomes (40 - 30) / 2 - 1 = 4; the bottom margin (30 - 20) / 2 - 2 = 3 stays.
    sprite->setFlippedX(true);
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(4, 3));

    sprite->setSpriteFrame("turned.png");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 8));
    EXPECT_TRUE(sprite->isTextureRectRotated());
    // A sprite that already exists keeps its frame when the name is unknown, whereas the create
    // functions below return null, so their callers have to check.
    sprite->setSpriteFrame("no-such-frame.png");
    EXPECT_EQ(sprite->getTextureRect(), Rect(40, 0, 16, 8)) << "an unknown name changes nothing";
    EXPECT_TRUE(loggedMention("no-such-frame.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(ui::Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadFilesAddNothingAndNeverFailHard) {
    struct Case {
        const char* name;
        std::string content;  // empty: the file does not exist
    };
    std::string noTexture = kAtlasPlist;
    // 9 is the length of "atlas.png"; the plist stays well formed and only its texture can no
    // longer be found.
    noTexture.replace(noTexture.find("atlas.png"), 9, "gone.png");
    const std::vector<Case> cases = {
        {"missing file", ""},
        {"not XML", "{{this is not a plist"},
        {"truncated", std::string(kAtlasPlist).substr(0, 400)},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is not a dict", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"texture missing", noTexture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the check for a logged failure cannot be met by a line from
        // the case before.
        logged.clear();
        // Empty content stands for a path that is never written. The other cases overwrite the
        // same bad.plist in turn.
        std::string path = c.content.empty() ? dir + "/absent.plist" : write("bad.plist", c.content);
        EXPECT_FALSE(cache->addSpriteFramesWithFile(path));
        // Also holds for the missing texture, where the frames themselves can be read: without a
        // texture none of them is kept.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(logged.empty()) << "the failure is logged";
    }
}

TEST_F(SpriteFrameCacheTest, NineSliceSpriteUsesTheMiddleThirdByDefaultAndKeepsAPreferredSize) {
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithData(std::vector<unsigned char>(64 * 64 * 4, 255), 64, 64));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(write("atlas.plist", kAtlasPlist), texture));
    texture->release();

    ui::Scale9Sprite* box = ui::Scale9Sprite::createWithSpriteFrameName("focus.png");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentSize(), Size(40, 30));
    // By default the centre is the middle third of the original 40 × 30 picture, not of the
    // trimmed 30 × 20 region: 40 / 3 wide and 30 / 3 = 10 high, starting one third in.
    EXPECT_EQ(box->getResolvedCapInsets(), Rect(40 / 3.0f, 10, 40 / 3.0f, 10));
    box->setCapInsets(Rect(5, 6, 100, 100));
    // The corner (5, 6) is kept and the size cut to what is left of the picture: 40 - 5 = 35 and
    // 30 - 6 = 24.
    EXPECT_EQ(box->getResolvedCapInsets(), Rect(5, 6, 35, 24)) << "clamped into the picture";
    // Once set, the preferred size outlasts a change of frame. Only the original size follows the
    // new frame, to 16 × 8.
    box->setPreferredSize(Size(300, 90));
    box->setSpriteFrame(cache->getSpriteFrameByName("turned.png"));
    EXPECT_EQ(box->getContentSize(), Size(300, 90));
    EXPECT_EQ(box->getOriginalSize(), Size(16, 8));
}

// The application's own atlas: every frame it lists must load, none skipped as bad geometry.
TEST_F(SpriteFrameCacheTest, TheApplicationAtlasLoadsCompletely) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile("drawable/drawable.plist"));
    std::string text = FileUtils::getInstance()->getStringFromFile("drawable/drawable.plist");
    size_t listed = 0;
    // Counts the frame entries in the raw text, independently of the plist parser. Searching on
    // from at + 1 steps past the match just counted.
    for (size_t at = text.find("<key>frame</key>"); at != std::string::npos;
         at = text.find("<key>frame</key>", at + 1)) {
        ++listed;
    }
    // Without this check, an atlas with no entries would pass the comparison below as 0 equal to
    // 0.
    EXPECT_GT(listed, 0u);
    EXPECT_EQ(cache->getSpriteFrameCount(), listed);
    // The text must match the wording of the cache's own log message; if that changes, this check
    // passes without testing anything. The empty test guards front(), which needs at least one
    // line.
    EXPECT_FALSE(loggedMention("bad geometry")) << (logged.empty() ? "" : logged.front());
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("drawable/drawable.plist"));
}

}  // namespace
