// The virtualized poster list and the cells of its three adapters. Posters come from the host, which
// the gallery does not have: every cell shows its placeholder picture.
#include <memory>
#include <string>

#include "Gallery.h"
#include "engine/director/Director.h"
#include "engine/ui/Widget.h"
#include "model/SelectVideoList.h"
#include "model/VideoList.h"
#include "ui/widgets/ListBaseAdapter.h"
#include "ui/widgets/PosterCell.h"
#include "ui/widgets/SelectListViewAdapter.h"
#include "ui/widgets/ShortBaseAdapter.h"
#include "ui/widgets/UIList.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;
using engine::ui::Widget;

// A plain aggregate, so the table below can be written as brace rows. The field order is the
// column order, and samples() passes each field to the setter of the same name.
struct Sample {
    const char* title;
    const char* upinfo;
    int finish;
    int cat;
    const char* score;
};

// The rows mix empty and filled upinfo and score values so that the cells differ. Row order
// matters: the single-cell entries show rows 0 and 1.
const Sample kSamples[] = {
    {"流浪星球", "", 0, 1, "8.5"},          {"长安十二时辰", "48", 1, 2, ""},
    {"周末歌会", "20240612期", 0, 3, ""},   {"山海少年", "12", 0, 4, ""},
    {"海上来信", "36", 0, 2, ""},           {"雪夜归途", "", 0, 1, "7.9"},
    {"星光厨房", "8", 0, 3, ""},            {"北城旧事", "40", 1, 2, ""},
};

// Works for any record type with a static create() and these five setters, which is how VideoList
// and SelectVideoList share one table.
template <typename Record>
engine::Vector<Record*> samples(int count) {
    engine::Vector<Record*> records;
    for (int i = 0; i < count; ++i) {
        // Wraps around the table, so count may exceed its eight rows: record 8 repeats row 0, and
        // 40 records run through the table five times.
        const Sample& s = kSamples[i % (sizeof kSamples / sizeof kSamples[0])];
        Record* r = Record::create();
        r->setTitle(s.title);
        r->setUpinfo(s.upinfo);
        r->setFinish(s.finish);
        r->setCat(s.cat);
        r->setScore(s.score);
        records.pushBack(r);
    }
    return records;
}

// The list does not own its adapter; the gallery keeps the last one alive.
std::unique_ptr<UIBaseAdapter> keptAdapter;

// Depends on the view main has installed for the current entry, so it is called only while a cell
// is being built.
Vec2 stageCentre() {
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    return Vec2(visible.width / 2, visible.height / 2);
}

// What the screens' selected listeners do: the frame shows exactly while the cell has focus.
void showHighlight(Widget* cell, bool on) {
    // A cell without a frame child is left as it is.
    if (Node* frame = cell->getChildByTag(PosterCell::kFocusFrameTag)) frame->setVisible(on);
}

GalleryRegistration list({"UIList", 1920, 760,
                          [] {
                              // The adapter must be stored before its raw pointer goes to the
                              // list, and must live as long as the list is rendered. A local
                              // adapter would be gone when build returns.
                              keptAdapter = std::make_unique<ListBaseAdapter>(samples<VideoList>(40));
                              UIList* view = UIList::create();
                              view->setAnchorPoint(Vec2(0.5f, 0.5f));
                              view->setPosition(960, 440);
                              // Set before the focus callback moves the focus to item 1, so the
                              // highlight follows that change.
                              view->setOnSelectedListener(showHighlight);
                              view->setAdapter(keptAdapter.get());
                              return static_cast<Node*>(view);
                          },
                          [](Node* node) { static_cast<UIList*>(node)->requestFocus(1); }});

// A single cell as the list lays it out (size, anchor), zoomed like the list zooms its focused cell.
Node* placeCell(Widget* cell, const Size& size) {
    // No list is involved in the single-cell entries, so size and anchor are set by hand. The cell
    // must not be null. On a 720 by 880 stage it ends up at (360, 500).
    cell->setContentSize(size);
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    Vec2 centre = stageCentre();
    centre.y += 60;  // room for the text lines below the picture
    cell->setPosition(centre);
    return cell;
}

// Stands in for the list: the same highlight as its listener, and its own zoom constant, so the
// cell matches a focused one in the list. The node must be a Widget, as placeCell's argument is.
void focusCell(Node* node) {
    auto* cell = static_cast<Widget*>(node);
    showHighlight(cell, true);
    cell->setScale(UIList::kFocusedScale);
}

GalleryRegistration listCell({"ListBaseAdapter-cell", 720, 880,
                              [] {
                                  // The adapter lives only until build returns, while the cell
                                  // goes on to be rendered and focused. Nothing after this point
                                  // may reach for the adapter.
                                  ListBaseAdapter adapter(samples<VideoList>(1));
                                  return placeCell(adapter.getView(nullptr, 0), Size(350, 480));
                              },
                              focusCell});

GalleryRegistration selectCell({"SelectListViewAdapter-cell", 720, 880,
                                [] {
                                    // Two records are made so that index 1 exists. It shows the
                                    // second table row: upinfo "48", finish 1, cat 2 and an empty
                                    // score.
                                    SelectListViewAdapter adapter(samples<SelectVideoList>(2));
                                    Widget* cell = adapter.getView(nullptr, 1);
                                    return placeCell(cell, Size(350, 480));
                                },
                                focusCell});

GalleryRegistration shortCell({"ShortBaseAdapter-cell", 960, 880,
                               [] {
                                   // Filled by hand because this entry needs a description, which
                                   // samples() does not set.
                                   engine::Vector<VideoList*> records;
                                   VideoList* r = VideoList::create();
                                   r->setDesc("三分钟看懂一道家常菜：番茄炒蛋的火候");
                                   records.pushBack(r);
                                   ShortBaseAdapter adapter(records);
                                   return placeCell(adapter.getView(nullptr, 0), Size(600, 450));
                               },
                               [](Node* node) {
                                   auto* cell = static_cast<Widget*>(node);
                                   focusCell(cell);
                                   // The play icon is shown in addition to the frame and zoom of
                                   // focusCell; a cell without one keeps just those.
                                   if (Node* play = cell->getChildByTag(ShortBaseAdapter::kPlayIconTag))
                                       play->setVisible(true);
                               }});

}  // namespace
