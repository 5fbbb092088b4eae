// The detail screen's widgets: action buttons, tabs, a related cell, the page scroller and the
// episode overlay.
#include "Gallery.h"
#include "engine/director/Director.h"
#include "engine/ui/Layout.h"
#include "ui/widgets/DetailButton.h"
#include "ui/widgets/DetailScrollView.h"
#include "ui/widgets/DetailTab.h"
#include "ui/widgets/EpisodeView.h"
#include "ui/widgets/RelateView.h"

namespace {

using engine::Color3B;
using engine::Node;
using engine::Size;
using engine::Vec2;

// Given to relateCell for the subtitles that should stand out. Plain subtitles, such as the full
// episode count on the detail page, use white instead.
const Color3B kAccent(249, 100, 66);
// The build and focus callbacks capture nothing, and focus receives only the root node. This tag
// is how the focus callback finds the overlay that build added under that root, so both places
// must use the same constant.
constexpr int kOverlayTag = 900;
// Base of the tags on the page's related cells: the loop gives them 0, 1 and 2, and the focus
// callback looks up the base alone, which is the first cell. The buttons on the same page get no
// tag here.
constexpr int kFirstCellTag = 0;

// Reads the director's size at the moment of the call. main installs the view for an entry just
// before it calls build, so call this from inside a build callback, not while the static
// registrations are being constructed. A 400 by 400 entry gives (200, 200).
Vec2 stageCentre() {
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    return Vec2(visible.width / 2, visible.height / 2);
}

// The normal picture is the look after a focus loss: at creation the shadow still shows.
DetailButton* button(const char* icon, const char* title, bool withDesc) {
    // The description flag goes into create and also guards the description setters below, so
    // those are called only on a button that was created with a description.
    DetailButton* b = DetailButton::create(true, withDesc);
    // Null is handed on to the caller. The single-button entries test for it and return it from
    // build, and main then reports the entry and stops.
    if (!b) return nullptr;
    b->setIcon(icon);
    b->setTitle(title);
    if (withDesc) {
        b->setDesc("播放至第3集");
        b->setDescVisiable(true);
    }
    // With the anchor in the middle, the position a caller sets is the button's centre, so
    // stageCentre() centres it whatever its size.
    b->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The focus callbacks call the same method with true, so the two pictures of an entry show the
    // two sides of one switch.
    b->hasFocusChange(false);
    return b;
}

// Builds a cell the same way as button(): null on failure, centred anchor, unfocused look applied
// last. The caller sets the position, and also the tag if the cell must be found again later.
RelateView* relateCell(const char* title, const char* subTitle, const Color3B& colour) {
    RelateView* cell = RelateView::create();
    if (!cell) return nullptr;
    cell->setTitle(title);
    cell->setSubTitle(subTitle);
    cell->setSubTitleColor(colour);
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    cell->hasFocusChange(false);
    return cell;
}

// The registration's constructor runs before main and appends the entry, so declaring the object
// is all it takes to add a picture. Entries of this file are rendered in the order they are
// declared; the order between files is not fixed by the language.
GalleryRegistration detailButton({"DetailButton", 400, 400,
                                  [] {
                                      DetailButton* b = button("drawable/detail_play_icon.png", "播放", false);
                                      if (b) b->setPosition(stageCentre());
                                      // A null button stays null through the cast, so main still
                                      // sees the failure.
                                      return static_cast<Node*>(b);
                                  },
                                  [](Node* node) { static_cast<DetailButton*>(node)->hasFocusChange(true); }});

// Same icon, title and stage as the entry above, so the pictures differ only by the description.
// The name must stay distinct because it becomes the file name; a duplicate would overwrite the
// other entry's pictures.
GalleryRegistration detailButtonDesc({"DetailButton-desc", 400, 400,
                                      [] {
                                          DetailButton* b = button("drawable/detail_play_icon.png", "播放", true);
                                          if (b) b->setPosition(stageCentre());
                                          return static_cast<Node*>(b);
                                      },
                                      [](Node* node) { static_cast<DetailButton*>(node)->hasFocusChange(true); }});

// The tab is created with the default state and gets no title here. The focused picture sets the
// state directly through onTabStateChange and does not request focus.
GalleryRegistration detailTab({"DetailTab", 400, 200,
                               [] {
                                   DetailTab* tab = DetailTab::create();
                                   if (tab) {
                                       // The anchor is the lower left corner here, so (140, 60) is
                                       // where the tab starts, not its centre.
                                       tab->setAnchorPoint(Vec2(0, 0));
                                       tab->setPosition(Vec2(140, 60));
                                   }
                                   return static_cast<Node*>(tab);
                               },
                               [](Node* node) {
                                   static_cast<DetailTab*>(node)->onTabStateChange(DetailTab::STATE_FOCUSED);
                               }});

// The state is passed at creation and there is no focus callback, so main writes only the normal
// picture for this entry.
GalleryRegistration detailTabSelected({"DetailTab-selected", 400, 200,
                                       [] {
                                           DetailTab* tab = DetailTab::create(DetailTab::STATE_SELECTED);
                                           if (tab) {
                                               tab->setTitle("相关");
                                               tab->setAnchorPoint(Vec2(0, 0));
                                               tab->setPosition(Vec2(140, 60));
                                           }
                                           return static_cast<Node*>(tab);
                                       },
                                       nullptr});

// The title hangs below the cell's box as it wraps, so the stage leaves room under the cell.
GalleryRegistration relateView({"RelateView", 640, 960,
                                [] {
                                    RelateView* cell =
                                        relateCell("这是一个很长很长的相关视频标题需要换行", "更新至40集", kAccent);
                                    // x is half of the 640 wide stage. y is 80 above the middle of
                                    // the 960 high stage (480), which gives the wrapped title the
                                    // extra space below.
                                    if (cell) cell->setPosition(Vec2(320, 560));
                                    return static_cast<Node*>(cell);
                                },
                                [](Node* node) { static_cast<RelateView*>(node)->hasFocusChange(true); }});

// The detail page: buttons on the first page, related cells beyond; the focused picture has the
// first cell focused and scrolled into view by the scroller itself.
GalleryRegistration detailScrollView({"DetailScrollView", 1920, 1080,
                                      [] {
                                          DetailScrollView* page = DetailScrollView::create();
                                          // The lambda's return type is deduced, so every return
                                          // must have the same type. A bare nullptr would not
                                          // match the Node* returned at the end.
                                          if (!page) return static_cast<Node*>(nullptr);
                                          page->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
                                          page->setContentSize(Size(1920, 860));
                                          page->setAnchorPoint(Vec2(0, 0));
                                          // The inner width is one screen plus three columns of
                                          // 380, so 3060. The last cell is centred at 2760, which
                                          // leaves 300 to the right edge. Change the 3 and the 380
                                          // together with the cell loop below.
                                          page->setInnerContainerSize(Size(1920 + 380 * 3, 0));
                                          const char* icons[] = {"drawable/detail_play_icon.png",
                                                                 "drawable/detail_episode_icon.png",
                                                                 "drawable/detail_uncollect_icon.png"};
                                          const char* titles[] = {"播放", "选集", "收藏"};
                                          // Icons and titles are parallel arrays, and the bound
                                          // must not exceed their length.
                                          for (int i = 0; i < 3; ++i) {
                                              DetailButton* b = button(icons[i], titles[i], false);
                                              // The column runs downwards in steps of 190: y is
                                              // 690, 500 and 310.
                                              b->setPosition(Vec2(1535, 690 - 190.0f * i));
                                              page->addChild(b);
                                          }
                                          const char* subs[] = {"全40集", "更新至40集", "8.1分"};
                                          const Color3B colours[] = {Color3B::WHITE, kAccent, kAccent};
                                          for (int i = 0; i < 3; ++i) {
                                              RelateView* cell = relateCell("相关视频标题", subs[i], colours[i]);
                                              cell->setTag(kFirstCellTag + i);
                                              // The centres are at x 2000, 2380 and 2760. All lie
                                              // beyond the 1920 wide viewport, so the first cell
                                              // comes into view only once the page has scrolled.
                                              cell->setPosition(Vec2(2000 + 380.0f * i, 500));
                                              page->addChild(cell);
                                          }
                                          return static_cast<Node*>(page);
                                      },
                                      [](Node* node) {
                                          auto* page = static_cast<DetailScrollView*>(node);
                                          auto* cell = static_cast<RelateView*>(page->getChildByTag(kFirstCellTag));
                                          // Without the cell the callback does nothing, and main
                                          // still writes a focused picture, which then shows the
                                          // page unchanged.
                                          if (!cell) return;
                                          // Requesting focus is what makes the page scroll; the
                                          // call after it applies the cell's focused look. Both
                                          // are needed for the picture.
                                          cell->requestFocus();
                                          cell->hasFocusChange(true);
                                      }});

// The overlay over a column of buttons: hidden in the normal picture, open in the focused one.
GalleryRegistration episodeView({"EpisodeView", 1920, 1080,
                                 [] {
                                     // build returns a single node, so the button and the overlay
                                     // need a common parent. The focus callback receives this
                                     // root, not the overlay.
                                     engine::ui::Layout* root = engine::ui::Layout::create();
                                     if (!root) return static_cast<Node*>(nullptr);
                                     root->setContentSize(engine::Director::getInstance()->getVisibleSize());
                                     root->setAnchorPoint(Vec2(0, 0));
                                     DetailButton* episodes = button("drawable/detail_episode_icon.png", "选集", false);
                                     // Same place, icon and title as the second button of the page
                                     // entry above, where 690 - 190 gives 500.
                                     episodes->setPosition(Vec2(1535, 500));
                                     root->addChild(episodes);
                                     EpisodeView* overlay = EpisodeView::create(nullptr);
                                     overlay->setTag(kOverlayTag);
                                     overlay->setTitle("琅琊榜");
                                     overlay->setAnchorPoint(Vec2(0, 0));
                                     // Hidden for the first picture; the focus callback turns it
                                     // on for the second.
                                     overlay->setVisible(false);
                                     root->addChild(overlay);
                                     return static_cast<Node*>(root);
                                 },
                                 [](Node* node) {
                                     auto* overlay = static_cast<EpisodeView*>(node->getChildByTag(kOverlayTag));
                                     if (!overlay) return;
                                     // Both calls happen before main renders the next 30 frames,
                                     // so the overlay has that time to open before the picture is
                                     // taken.
                                     overlay->setVisible(true);
                                     overlay->requestFocus();
                                 }});

}  // namespace
