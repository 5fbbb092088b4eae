// The list's cell adapters: cell layout, the info line and its colour, recycling, bad records.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RetainScope.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "model/SelectVideoList.h"
#include "model/VideoList.h"
#include "support/FocusTree.h"
#include "support/HeadlessApp.h"
#include "support/RecordingHost.h"
#include "ui/widgets/ListBaseAdapter.h"
#include "ui/widgets/PosterCell.h"
#include "ui/widgets/SelectListViewAdapter.h"
#include "ui/focus/UILayer.h"
#include "ui/widgets/ShortBaseAdapter.h"
#include "ui/widgets/UIList.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Text;
using engine::ui::Layout;
using engine::ui::Widget;

// Alpha is dropped on purpose of comparison: the expected colours are written as "r,g,b" strings,
// so a failure prints both colours readably.
std::string rgb(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// One row of the info-line table. The fields from upinfo to score go into a record, text and
// colour are what the cell must show for it, and name only labels failures.
struct InfoCase {
    const char* name;
    // Decides the branch first: when it is empty the row expects the score with its unit, whatever
    // finish says. Otherwise the line is built around this text.
    const char* upinfo;
    // Only 1 counts as finished and gives the 全…集 form. 0 and -1 both expect the running form,
    // 更新至….
    int finish;
    // Category 3 is the only one that changes an expected text: there a running item whose update
    // text ends in 期 gets no 集 after it.
    int cat;
    const char* score;
    const char* text;
    const char* colour;
};

// Row order matters. A row's index becomes the item's position, title number and cover number, and
// some tests pick rows 0, 3 and 6 directly, so new rows belong at the end. The row with "1" guards
// the suffix check: that text is one byte long while 期 takes three in UTF-8, so a start computed
// as length minus suffix would fall below zero.
const InfoCase kInfoCases[] = {
    {"film score", "", 0, 1, "8.5", "8.5分", "249,64,42"},
    {"no update text wins over finished", "", 1, 2, "9.1", "9.1分", "249,64,42"},
    {"no score either: the unit alone", "", 0, 1, "", "分", "249,64,42"},
    {"finished series", "36", 1, 2, "8.0", "全36集", "99,99,99"},
    {"finished variety", "20150612期", 1, 3, "", "全20150612期集", "99,99,99"},
    {"running variety by date", "20150612期", 0, 3, "", "更新至20150612期", "255,255,255"},
    {"running variety by number", "12", 0, 3, "", "更新至12集", "255,255,255"},
    {"variety text shorter than 期", "1", 0, 3, "", "更新至1集", "255,255,255"},
    {"期 only counts for variety", "20150612期", 0, 2, "", "更新至20150612期集", "255,255,255"},
    {"running animation", "7", 0, 4, "", "更新至7集", "255,255,255"},
    {"series without a finish in the reply", "12", -1, 2, "", "更新至12集", "255,255,255"},
    {"unknown category", "3", 0, 9, "", "更新至3集", "255,255,255"},
};

// A template because it needs nothing but the same setters on both record types, not a common base
// class. Description is not set here; the short-video test fills that itself.
template <typename Record>
Record* record(const std::string& title, const std::string& cover, const InfoCase& info) {
    Record* r = Record::create();
    r->setTitle(title);
    r->setCover(cover);
    r->setUpinfo(info.upinfo);
    r->setFinish(info.finish);
    r->setCat(info.cat);
    r->setScore(info.score);
    return r;
}

// Finds the line by tag, not by child index, so it also works on a reused cell. The result is null
// when the child is absent or is no Text.
Text* infoText(Widget* cell) {
    return dynamic_cast<Text*>(cell->getChildByTag(PosterCell::kInfoTag));
}
Text* titleText(Widget* cell) {
    return dynamic_cast<Text*>(cell->getChildByTag(PosterCell::kTitleTag));
}

// Maps an adapter to the record type its constructor takes. The general template is only declared,
// so an adapter added to the typed suite without its own specialization fails to compile.
template <typename Adapter>
struct AdapterOf;
template <>
struct AdapterOf<ListBaseAdapter> {
    using Record = VideoList;
};
template <>
struct AdapterOf<SelectListViewAdapter> {
    using Record = SelectVideoList;
};

// The shared fixture of both poster adapters. A fresh instance is made for each test, so the
// requests counted in host are those of that test alone.
template <typename Adapter>
class PosterAdapterTest : public ::testing::Test {
protected:
    using Record = typename AdapterOf<Adapter>::Record;

    void SetUp() override {
        // The placeholder poster is a frame of this atlas, so it has to be loaded before a cell is
        // made. SetUp runs after the members are constructed, which means app already exists here.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    }

    engine::Vector<Record*> recordsFor(const std::vector<const InfoCase*>& cases) {
        engine::Vector<Record*> records;
        int i = 0;
        for (const InfoCase* c : cases) {
            records.pushBack(record<Record>(std::string("title ") + std::to_string(i),
                                            "http://img/" + std::to_string(i) + ".jpg", *c));
            ++i;
        }
        return records;
    }

    static Text* info(Widget* cell) { return infoText(cell); }
    static Text* title(Widget* cell) { return titleText(cell); }

    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
};

using PosterAdapters = ::testing::Types<ListBaseAdapter, SelectListViewAdapter>;
// Every TYPED_TEST below is compiled and run once for each adapter in the list, so its
// expectations have to hold for both.
TYPED_TEST_SUITE(PosterAdapterTest, PosterAdapters);

TYPED_TEST(PosterAdapterTest, NewCellLayout) {
    TypeParam adapter(this->recordsFor({&kInfoCases[0]}));
    Widget* cell = adapter.getView(nullptr, 0);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(0, cell->getTag());
    // Fatal on a mismatch, because the loop below reads children 0 to 3 by index.
    ASSERT_EQ(4, cell->getChildrenCount());
    // Added as poster, focus frame, title, info.
    const int order[] = {PosterCell::kPosterTag, PosterCell::kFocusFrameTag, PosterCell::kTitleTag,
                         PosterCell::kInfoTag};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], cell->getChildren().at(i)->getTag()) << "child " << i;

    auto* poster = dynamic_cast<ImageView*>(cell->getChildByTag(PosterCell::kPosterTag));
    ASSERT_NE(nullptr, poster);
    EXPECT_EQ(Size(350, 480), poster->getContentSize());
    // Half of 350 × 480, so the poster is centred on the cell's area.
    EXPECT_EQ(Vec2(175, 240), poster->getPosition());
    // With this flag on, the image would take the size of its picture instead of the fixed 350 ×
    // 480.
    EXPECT_FALSE(poster->isIgnoreContentAdaptWithSize());
    EXPECT_EQ("loadimg_435_604.png", poster->getTextureFile());
    EXPECT_EQ(Widget::TextureResType::PLIST, poster->getTextureResType());
    EXPECT_TRUE(poster->isTextureLoaded()) << "the placeholder frame is in the atlas";

    auto* frame = dynamic_cast<ImageView*>(cell->getChildByTag(PosterCell::kFocusFrameTag));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("drawable/focused.png", frame->getTextureFile());
    EXPECT_TRUE(frame->isScale9Enabled());
    // 180 more than the poster in both directions. With the same centre that leaves a border of 90
    // on each side.
    EXPECT_EQ(Size(530, 660), frame->getContentSize());
    EXPECT_EQ(Vec2(175, 240), frame->getPosition());
    EXPECT_FALSE(frame->isVisible());

    struct TextCase {
        Text* text;
        float fontSize;
        float y;
    };
    // With the anchor at the lower left corner and a height of 50, the title covers y from -50 to
    // 0 and the info line from -100 to -50. They stack directly under the poster without
    // overlapping.
    for (const TextCase& t : {TextCase{this->title(cell), 40, -50}, TextCase{this->info(cell), 30, -100}}) {
        ASSERT_NE(nullptr, t.text);
        EXPECT_FLOAT_EQ(t.fontSize, t.text->getFontSize());
        EXPECT_EQ(Size(350, 50), t.text->getTextAreaSize());
        EXPECT_EQ(Size(350, 50), t.text->getContentSize());
        EXPECT_FALSE(t.text->isIgnoreContentAdaptWithSize());
        EXPECT_EQ(Vec2::ZERO, t.text->getAnchorPoint());
        EXPECT_EQ(Vec2(0, t.y), t.text->getPosition());
    }
    EXPECT_EQ("title 0", this->title(cell)->getString());
    // Binding a cell asks for its cover exactly once. The count is checked fatally since the next
    // line reads the first request.
    ASSERT_EQ(1u, this->host.imageRequests.size());
    EXPECT_EQ("http://img/0.jpg", this->host.imageRequests[0].url);
}

TYPED_TEST(PosterAdapterTest, InfoLineTable) {
    std::vector<const InfoCase*> cases;
    for (const InfoCase& c : kInfoCases) cases.push_back(&c);
    TypeParam adapter(this->recordsFor(cases));
    ASSERT_EQ(static_cast<int>(cases.size()), adapter.getCount());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Passing no cell to reuse gives each row a new one, so a failure here points at the text
        // or colour rule and not at leftovers from recycling.
        Widget* cell = adapter.getView(nullptr, static_cast<int>(i));
        ASSERT_NE(nullptr, cell);
        EXPECT_EQ(cases[i]->text, this->info(cell)->getString()) << cases[i]->name;
        EXPECT_EQ(cases[i]->colour, rgb(this->info(cell)->getTextColor())) << cases[i]->name;
    }
}

// One cell rebound through every case in turn: nothing of the previous item stays.
TYPED_TEST(PosterAdapterTest, RecycledCellTakesTheNewItemsTextsAndColour) {
    std::vector<const InfoCase*> cases;
    for (const InfoCase& c : kInfoCases) cases.push_back(&c);
    TypeParam adapter(this->recordsFor(cases));
    Widget* cell = adapter.getView(nullptr, 0);
    // The cell has no parent in this test, so this scope holds the reference that keeps it alive
    // through all the rebinding.
    engine::RetainScope keepCell(cell);
    // Starts at 1 because creating the cell already bound it to position 0.
    for (size_t i = 1; i < cases.size(); ++i) {
        // Copied before the rebind overwrites the label, so that a failure can name the text that
        // may have been carried over.
        const std::string previous = this->info(cell)->getString();
        EXPECT_EQ(cell, adapter.getView(cell, static_cast<int>(i))) << "the given cell is reused";
        EXPECT_EQ(static_cast<int>(i), cell->getTag());
        EXPECT_EQ(4, cell->getChildrenCount()) << "no children added on reuse";
        EXPECT_EQ("title " + std::to_string(i), this->title(cell)->getString());
        EXPECT_EQ(cases[i]->text, this->info(cell)->getString()) << cases[i]->name << " after " << previous;
        EXPECT_EQ(cases[i]->colour, rgb(this->info(cell)->getTextColor())) << cases[i]->name << " after " << previous;
        auto* poster = dynamic_cast<ImageView*>(cell->getChildByTag(PosterCell::kPosterTag));
        // Without this reset a recycled cell would go on showing the former item's picture until
        // the new one arrives.
        EXPECT_EQ("loadimg_435_604.png", poster->getTextureFile()) << "the old poster is replaced at once";
    }
    // One request for the first bind and one for each rebind, so request i belongs to position i.
    // This has to be checked before the two extra binds below add their own.
    ASSERT_EQ(cases.size(), this->host.imageRequests.size());
    EXPECT_EQ("http://img/3.jpg", this->host.imageRequests[3].url);
    // A score cell becoming a running series turns white.
    EXPECT_EQ(cell, adapter.getView(cell, 0));
    EXPECT_EQ("249,64,42", rgb(this->info(cell)->getTextColor()));
    // Row 6 has update text "12" and is not finished, so it takes the running colour after the
    // score colour of row 0.
    EXPECT_EQ(cell, adapter.getView(cell, 6));
    EXPECT_EQ("255,255,255", rgb(this->info(cell)->getTextColor()));
}

// Two kinds of bad input are kept apart. A missing record at a valid position still gives a blank,
// tagged cell, while a position outside the data gives nullptr and leaves the offered cell
// untouched.
TYPED_TEST(PosterAdapterTest, BadRecordsAndPositions) {
    using Record = typename TestFixture::Record;
    engine::Vector<Record*> records;
    records.pushBack(Record::create());  // every string empty
    records.pushBack(nullptr);
    TypeParam adapter(records);
    Widget* empty = adapter.getView(nullptr, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("", this->title(empty)->getString());
    EXPECT_EQ("分", this->info(empty)->getString()) << "the score's unit, as for any record without update text";
    EXPECT_TRUE(this->host.imageRequests.empty()) << "no request for an empty cover";

    Widget* none = adapter.getView(nullptr, 1);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(1, none->getTag());
    EXPECT_EQ("", this->title(none)->getString());

    // The data holds two entries, the null one included, so 2 is the first position past the end.
    // Each position is tried with and without a cell to reuse.
    for (int position : {2, -1, 1000}) {
        EXPECT_EQ(nullptr, adapter.getView(nullptr, position)) << position;
        EXPECT_EQ(nullptr, adapter.getView(empty, position)) << position;
    }
    // This holds only if the range check comes before the new tag is written.
    EXPECT_EQ(0, empty->getTag()) << "a refused position leaves the cell alone";

    // A foreign cell to reuse gets the children it lacks.
    Widget* foreign = Layout::create();
    // The bare layout has none of the tagged children. The adapter has to add all four and still
    // return the same object, not a replacement.
    EXPECT_EQ(foreign, adapter.getView(foreign, 0));
    EXPECT_EQ(4, foreign->getChildrenCount());

    // New data replaces the old.
    adapter.setData(engine::Vector<Record*>());
    EXPECT_EQ(0, adapter.getCount());
    // Position 0 was valid until the data was replaced, so this shows that the range check follows
    // the current data.
    EXPECT_EQ(nullptr, adapter.getView(empty, 0));
}

TYPED_TEST(PosterAdapterTest, RecordsAreCopiedAndRetained) {
    using Record = typename TestFixture::Record;
    Record* r = Record::create();
    r->setTitle("kept");
    engine::Vector<Record*> records;
    records.pushBack(r);
    TypeParam adapter(records);
    // Emptying the caller's vector drops its hold on the record. An adapter that merely referred
    // to this vector would now count 0 items.
    records.clear();
    // Draining the pool gives up the reference left from create(). After this only the adapter's
    // own reference keeps the record, so both steps must come after the adapter is built.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(1, adapter.getCount());
    EXPECT_EQ("kept", this->title(adapter.getView(nullptr, 0))->getString());
}

class ShortAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    }
    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
};

TEST_F(ShortAdapterTest, LandscapeCellLayoutAndRebind) {
    engine::Vector<VideoList*> records;
    for (int i = 0; i < 2; ++i) {
        VideoList* r = VideoList::create();
        // Description and title differ, so the test can tell which of the two the cell's text line
        // is taken from.
        r->setDesc("desc " + std::to_string(i));
        r->setTitle("title " + std::to_string(i));
        r->setCover("http://img/s" + std::to_string(i) + ".jpg");
        records.pushBack(r);
    }
    ShortBaseAdapter adapter(records);
    ASSERT_EQ(2, adapter.getCount());
    Widget* cell = adapter.getView(nullptr, 0);
    ASSERT_NE(nullptr, cell);
    engine::RetainScope keepCell(cell);
    ASSERT_EQ(4, cell->getChildrenCount());
    const int order[] = {ShortBaseAdapter::kPosterTag, ShortBaseAdapter::kFocusFrameTag,
                         ShortBaseAdapter::kPlayIconTag, ShortBaseAdapter::kDescTag};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[i], cell->getChildren().at(i)->getTag()) << "child " << i;

    auto* poster = dynamic_cast<ImageView*>(cell->getChildByTag(ShortBaseAdapter::kPosterTag));
    ASSERT_NE(nullptr, poster);
    EXPECT_EQ(Size(600, 450), poster->getContentSize());
    EXPECT_EQ(Vec2(300, 225), poster->getPosition());
    EXPECT_EQ("loadimg_435_604.png", poster->getTextureFile());

    auto* frame = dynamic_cast<ImageView*>(cell->getChildByTag(ShortBaseAdapter::kFocusFrameTag));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("drawable/focused.png", frame->getTextureFile());
    // Again 180 more than the poster's 600 × 450 each way, the same border of 90 as on the
    // portrait cells.
    EXPECT_EQ(Size(780, 630), frame->getContentSize());
    EXPECT_EQ(Vec2(300, 225), frame->getPosition());
    EXPECT_FALSE(frame->isVisible());

    auto* play = dynamic_cast<ImageView*>(cell->getChildByTag(ShortBaseAdapter::kPlayIconTag));
    ASSERT_NE(nullptr, play);
    EXPECT_EQ("drawable/short_video_play_n.png", play->getTextureFile());
    EXPECT_TRUE(play->isScale9Enabled());
    // The size is compared with the loaded picture's instead of a fixed number, so new artwork
    // does not break the test. The width check after it is needed because two zero sizes would
    // also be equal.
    EXPECT_EQ(play->getVirtualRendererSize(), play->getContentSize()) << "its picture's size";
    EXPECT_GT(play->getContentSize().width, 0);
    EXPECT_EQ(Vec2(300, 225), play->getPosition());
    EXPECT_FALSE(play->isVisible());

    auto* desc = dynamic_cast<Text*>(cell->getChildByTag(ShortBaseAdapter::kDescTag));
    ASSERT_NE(nullptr, desc);
    EXPECT_EQ("desc 0", desc->getString()) << "the description, not the title";
    EXPECT_FLOAT_EQ(40, desc->getFontSize());
    EXPECT_EQ(Size(600, 120), desc->getTextAreaSize());
    // The text area is 120 high and anchored at its lower left corner, so it reaches from -120 up
    // to the poster's bottom edge at 0.
    EXPECT_EQ(Vec2(0, -120), desc->getPosition());
    EXPECT_EQ(Vec2::ZERO, desc->getAnchorPoint());

    EXPECT_EQ(cell, adapter.getView(cell, 1));
    EXPECT_EQ(1, cell->getTag());
    // desc was looked up before the rebind. Reading the new text through the same pointer shows
    // that the child was updated in place.
    EXPECT_EQ("desc 1", desc->getString());
    EXPECT_EQ(4, cell->getChildrenCount());
    ASSERT_EQ(2u, host.imageRequests.size());
    EXPECT_EQ("http://img/s1.jpg", host.imageRequests[1].url);

    EXPECT_EQ(nullptr, adapter.getView(cell, 2));
    EXPECT_EQ(1, cell->getTag());
}

TEST_F(ShortAdapterTest, EmptyAndMissingRecords) {
    engine::Vector<VideoList*> records;
    records.pushBack(VideoList::create());
    records.pushBack(nullptr);
    ShortBaseAdapter adapter(records);
    for (int position : {0, 1}) {
        Widget* cell = adapter.getView(nullptr, position);
        ASSERT_NE(nullptr, cell) << position;
        EXPECT_EQ("", dynamic_cast<Text*>(cell->getChildByTag(ShortBaseAdapter::kDescTag))->getString());
    }
    EXPECT_TRUE(host.imageRequests.empty());
}

}  // namespace


namespace {

// The list with the real poster adapter: after any walk, every cell shows the record of its
// position, and the last picture asked for its poster is that record's cover.
TEST(ListWithPosterAdapterTest, EveryCellShowsTheRecordOfItsPosition) {
    nimbus_test::HeadlessApp app;
    nimbus_test::RecordingHost host;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("drawable/drawable.plist");
    engine::Vector<VideoList*> records;
    // 60 items are three times the 20 cells the list keeps, so walking to the end forces
    // recycling. The info cases repeat every 12 items: position 13 uses row 1.
    for (int i = 0; i < 60; ++i) {
        records.pushBack(record<VideoList>("title " + std::to_string(i), "http://img/" + std::to_string(i) + ".jpg",
                                           kInfoCases[i % (sizeof kInfoCases / sizeof kInfoCases[0])]));
    }
    ListBaseAdapter adapter(records);
    engine::Scene* scene = engine::Scene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    Layout* top = nimbus_test::box(1, engine::Rect(0, 0, 1920, 1080));
    layer->addChild(top);
    UIList* list = UIList::create();
    list->setPosition(960, 550);
    top->addChild(list);
    // The list gets only the address. The adapter stays a local of this test and has to exist for
    // as long as the list asks it for cells.
    list->setAdapter(&adapter);
    app.runScene(scene);
    list->requestFocus(0);

    // Takes each cell's tag as its position and derives the expected title, info text and cover
    // from that number alone. A cell that was moved but not fully rebound therefore fails.
    auto expectCellsMatch = [&](const std::string& when) {
        std::map<int64_t, std::string> lastUrl;
        // Requests are stored in the order they were made, so a later one for the same poster
        // overwrites the earlier and the map ends with the last cover asked for. The key is the
        // poster's address as an integer.
        for (const auto& request : host.imageRequests) lastUrl[request.view] = request.url;
        for (engine::Node* child : list->getChildren()) {
            auto* cell = static_cast<Widget*>(child);
            const int p = cell->getTag();
            const InfoCase& c = kInfoCases[p % (sizeof kInfoCases / sizeof kInfoCases[0])];
            EXPECT_EQ("title " + std::to_string(p), titleText(cell)->getString()) << when;
            EXPECT_EQ(c.text, infoText(cell)->getString()) << when << " at " << p;
            auto* poster = cell->getChildByTag(PosterCell::kPosterTag);
            // A poster that never asked for a picture yields an empty string from the map and
            // fails the comparison.
            EXPECT_EQ("http://img/" + std::to_string(p) + ".jpg",
                      lastUrl[static_cast<int64_t>(reinterpret_cast<intptr_t>(poster))])
                << when << " at " << p;
        }
    };
    const engine::EventKeyboard::KeyCode keys[] = {engine::EventKeyboard::KeyCode::KEY_RIGHT_ARROW,
                                                   engine::EventKeyboard::KeyCode::KEY_LEFT_ARROW};
    for (auto key : keys) {
        // Twenty presses are more than the walk needs: four single steps to 4, then eleven pages
        // of five to 59, 15 in all. The rest press against the end, and the way back to 0 also
        // takes 15.
        for (int i = 0; i < 20; ++i) {
            nimbus_test::press(key);
            nimbus_test::release(key);
            // Longer than the 0.6 s page flip, during which the list swallows keys. With a shorter
            // wait the next press could be lost.
            app.advance(0.7f);
            expectCellsMatch((key == keys[0] ? "right " : "left ") + std::to_string(i) + ", focus " +
                             nimbus_test::focusDump());
        }
    }
    EXPECT_EQ(20, list->getChildrenCount());
}

}  // namespace
