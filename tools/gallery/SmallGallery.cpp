// The small widgets and the poster items with reflection.
#include "Gallery.h"
#include "engine/director/Director.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/RankingItem.h"
#include "ui/widgets/ScrollText.h"
#include "ui/widgets/SelectButton.h"
#include "ui/widgets/TextView.h"
#include "ui/widgets/TopicItem.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Size;
using engine::Vec2;

// Second colour of the TextView background pair below.
const Color3B kAccent(249, 100, 66);

// Usable only inside build callbacks, since the director has the entry's size only from then on.
engine::Vec2 stageCentre() {
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    return Vec2(visible.width / 2, visible.height / 2);
}

// Its signature matches GalleryEntry::focus, so entries can name it directly as their callback.
// The dynamic cast turns a null node or one that is not a Widget into a null pointer, which is
// skipped. The call inside is the widget's own member, not a recursion.
void requestFocus(Node* node) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) widget->requestFocus();
}

// The "focused" picture of the overlay is its failure look.
GalleryRegistration loadingUI({"LoadingUI", 960, 540,
                               [] {
                                   // build leaves the overlay in the state create() gives it. The
                                   // focus callback then switches it to state 3, without
                                   // requesting focus.
                                   LoadingUI* loading = LoadingUI::create();
                                   if (loading) loading->setPosition(stageCentre());
                                   return static_cast<Node*>(loading);
                               },
                               [](Node* node) { static_cast<LoadingUI*>(node)->setLoadingState(3); }});

GalleryRegistration loadingView({"LoadingView", 320, 320,
                                 [] {
                                     LoadingView* spinner = LoadingView::create();
                                     if (spinner) {
                                         spinner->setPosition(stageCentre());
                                         // Done in build because this entry has no focus step:
                                         // only the normal picture is written, after 30 frames of
                                         // the spinner running.
                                         spinner->visible(true);
                                     }
                                     return static_cast<Node*>(spinner);
                                 },
                                 nullptr});

GalleryRegistration textView({"TextView", 640, 360,
                              [] {
                                  TextView* view = TextView::create(Size(400, 120));
                                  if (view) {
                                      view->setAnchorPoint(Vec2(0.5f, 0.5f));
                                      view->setPosition(stageCentre());
                                      view->setText("电视剧");
                                      // Both colour pairs are set up front. The focus callback
                                      // only requests focus and sets no colours itself, so the
                                      // change between the pictures is left to the widget.
                                      view->setTextColor(Color4B(132, 132, 132, 255), Color4B::WHITE);
                                      view->setBackgroundColor(Color3B::BLACK, kAccent);
                                  }
                                  return static_cast<Node*>(view);
                              },
                              requestFocus});

// Same size and place as the entry above but with no text or colours set, so it shows what
// create() alone gives. Keep it free of setters, or it no longer documents the defaults.
GalleryRegistration textViewDefault({"TextView-default", 640, 360,
                                     [] {
                                         TextView* view = TextView::create(Size(400, 120));
                                         if (view) {
                                             view->setAnchorPoint(Vec2(0.5f, 0.5f));
                                             view->setPosition(stageCentre());
                                         }
                                         return static_cast<Node*>(view);
                                     },
                                     requestFocus});

GalleryRegistration selectButton({"SelectButton", 400, 200,
                                  [] {
                                      // The size is fixed at creation; the centred anchor then
                                      // places the middle of the 160 by 80 button at (200, 100).
                                      SelectButton* button = SelectButton::create(Size(160, 80));
                                      if (button) {
                                          button->setAnchorPoint(Vec2(0.5f, 0.5f));
                                          button->setPosition(stageCentre());
                                          button->setText("动作");
                                          // The name is set apart from the visible text and
                                          // carries a suffix, so the two are not interchangeable.
                                          button->setName("动作_1");
                                      }
                                      return static_cast<Node*>(button);
                                  },
                                  requestFocus});

// The "focused" picture is the marquee a second into its run.
GalleryRegistration scrollText({"ScrollText", 480, 120,
                                [] {
                                    ScrollText* marquee = ScrollText::create();
                                    if (marquee) {
                                        marquee->setPosition(Vec2(65, 60));
                                        marquee->setFontSize(30);
                                        // The text is long on purpose, to give the marquee
                                        // something to scroll. Scrolling starts in the focus
                                        // callback, so the normal picture shows the text at rest.
                                        marquee->setText("正在播放：一部名字很长很长很长的电视剧 第十二集");
                                    }
                                    return static_cast<Node*>(marquee);
                                },
                                [](Node* node) { static_cast<ScrollText*>(node)->autoScroll(true); }});

// Shared by the two ranking entries, so their pictures differ only by the entrance. It returns
// null if creation fails, which both entries pass on to main.
RankingItem* rankingItem() {
    RankingItem* item = RankingItem::create();
    if (!item) return nullptr;
    // Placed 120 below the top of the 1120 high stage, with the rest of the height left for what
    // extends downwards, such as the reflection.
    item->setPosition(Vec2(135, 1000));
    item->setNumber("1");
    item->setTitle("霸王别姬");
    item->setScore("9.6");
    return item;
}

// Requests the real focus first, then applies the focused look. The cast is unchecked, so use this
// only for entries whose build returns a RankingItem.
void focusRankingItem(Node* node) {
    requestFocus(node);
    static_cast<RankingItem*>(node)->hasFocusChange(true);
}

GalleryRegistration ranking({"RankingItem", 640, 1120, [] { return static_cast<Node*>(rankingItem()); },
                             focusRankingItem});

GalleryRegistration rankingEntrance({"RankingItem-entrance", 640, 1120,
                                     [] {
                                         RankingItem* item = rankingItem();
                                         // The one difference from the plain ranking entry. The
                                         // test is needed because the helper may return null.
                                         if (item) item->setEntranceVisible(2);
                                         return static_cast<Node*>(item);
                                     },
                                     focusRankingItem});

// Built inline because only this entry uses it. The position is 140 below the top of the 1240 high
// stage.
GalleryRegistration topic({"TopicItem", 680, 1240,
                           [] {
                               TopicItem* item = TopicItem::create();
                               if (item) {
                                   item->setPosition(Vec2(110, 1100));
                                   item->setTitle("舌尖上的中国");
                                   item->setScore("9.3");
                                   item->setWord("一部关于中国各地美食与人情的纪录片。");
                               }
                               return static_cast<Node*>(item);
                           },
                           [](Node* node) {
                               // The same two steps as focusRankingItem, written out here because
                               // the cast needs the TopicItem type.
                               requestFocus(node);
                               static_cast<TopicItem*>(node)->hasFocusChange(true);
                           }});

}  // namespace
