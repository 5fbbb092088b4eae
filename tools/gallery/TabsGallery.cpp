// The tab bar, its tabs and the paged container.
#include "Gallery.h"
#include "engine/base/Color.h"
#include "engine/ui/Layout.h"
#include "ui/widgets/PageLayout.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/TabWidget.h"

namespace {

using engine::Color3B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;

const Color3B kNormal(176, 176, 176);
const Color3B kAccent(249, 100, 66);

void lookAs(SelectedButton* button) {
    button->setNormalColor(kNormal);
    button->setFocusColor(kAccent);
    button->setSelectedColor(Color3B::WHITE);
}

// A home-screen tab: the focused look is the atlas underline picture behind the title.
SelectedButton* homeTab(const char* title, float x) {
    SelectedButton* tab = SelectedButton::create();
    tab->setScale9Enabled(true);
    tab->loadTextures("", "main_title_bar_focused.png", "", Widget::TextureResType::PLIST);
    tab->setAnchorPoint(Vec2::ZERO);
    tab->setPosition(Vec2(x, 0));
    tab->setContentSize(Size(80, 140));
    tab->setTitleText(title);
    tab->setTitleFontSize(40);
    tab->setTitlePosition(Vec2(40, 33));
    lookAs(tab);
    return tab;
}

// Normal: the first tab selected. Focused: the focus on the second tab, which selects it.
GalleryRegistration tabBar({"TabWidget", 640, 200,
                            [] {
                                TabWidget* strip = TabWidget::create();
                                strip->setAnchorPoint(Vec2::ZERO);
                                strip->setPosition(Vec2(60, 30));
                                const char* titles[] = {"推荐", "分类", "我的"};
                                for (int i = 0; i < 3; ++i) strip->addChild(homeTab(titles[i], 185.0f * i));
                                strip->setCurrentTab(0);
                                return static_cast<Node*>(strip);
                            },
                            [](Node* node) {
                                auto* strip = static_cast<TabWidget*>(node);
                                static_cast<Widget*>(strip->getChildren().at(1))->requestFocus();
                            }});

// The short-video screen's random-play button: no pictures, only the title colours and the icon.
GalleryRegistration randomButton({"SelectedButton-random", 400, 120,
                                  [] {
                                      SelectedButton* button = SelectedButton::create();
                                      button->setScale9Enabled(true);
                                      button->setCapInsets(Rect(0, 0, 144, 56));
                                      button->setAnchorPoint(Vec2(0.5f, 0.5f));
                                      button->setPosition(Vec2(200, 60));
                                      button->setContentSize(Size(244, 56));
                                      button->setTitleText("随机播放");
                                      button->setTitleFontSize(40);
                                      button->setTitlePosition(Vec2(150, 30));
                                      lookAs(button);
                                      button->setLeftIcon("drawable/short_video_random_n.png",
                                                          "drawable/short_video_random_f.png");
                                      return static_cast<Node*>(button);
                                  },
                                  [](Node* node) { static_cast<Widget*>(node)->requestFocus(); }});

// The channel list's filter button: file picture behind the title, icon at the left.
GalleryRegistration filterButton({"SelectedButton-icon", 320, 120,
                                  [] {
                                      SelectedButton* button = SelectedButton::create();
                                      button->setScale9Enabled(true);
                                      button->setCapInsets(Rect(0, 0, 160, 60));
                                      button->loadTextures("", "drawable/select_focus.png", "");
                                      button->setAnchorPoint(Vec2(0.5f, 0.5f));
                                      button->setPosition(Vec2(160, 60));
                                      button->setContentSize(Size(160, 60));
                                      button->setTitleText("筛选");
                                      button->setTitleFontSize(40);
                                      button->setTitlePosition(Vec2(90, 32));
                                      lookAs(button);
                                      button->setLeftIcon("drawable/videolist_sifter_nomal.png",
                                                          "drawable/videolist_sifter_focus.png");
                                      return static_cast<Node*>(button);
                                  },
                                  [](Node* node) { static_cast<Widget*>(node)->requestFocus(); }});

// A tile of the gallery's pages: grey, accent and enlarged while focused (the home screen's own
// tiles bring their pictures; this shows the page raising the focused tile over its neighbours).
Layout* galleryTile(int tag, const Rect& rect) {
    Layout* tile = Layout::create();
    tile->setTag(tag);
    tile->setFocusEnabled(true);
    tile->setAnchorPoint(Vec2(0.5f, 0.5f));
    tile->setContentSize(rect.size);
    tile->setPosition(Vec2(rect.getMidX(), rect.getMidY()));
    tile->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    tile->setBackGroundColor(Color3B(58, 62, 74));
    tile->setOnFocusChangeListener([](Widget* widget, bool gained) {
        auto* self = static_cast<Layout*>(widget);
        self->setBackGroundColor(gained ? kAccent : Color3B(58, 62, 74));
        self->setScale(gained ? 1.1f : 1.0f);
    });
    return tile;
}

// Two pages side by side, the first wider than the view; the second page's tiles show past the
// view's right edge because nothing is clipped. Focused: the rightmost tile of the first page,
// scrolled in with the fading edge and drawn above its neighbours.
GalleryRegistration pagedContainer({"TVPageView", 960, 420,
                                    [] {
                                        TVPageView* view = TVPageView::create(Size(880, 340));
                                        view->setAnchorPoint(Vec2::ZERO);
                                        view->setPosition(Vec2(40, 40));
                                        view->setFadingEdgeLength(40);
                                        const float widths[] = {1100, 880};
                                        int tag = 1;
                                        for (float width : widths) {
                                            PageLayout* page = PageLayout::create(Size(width, 340));
                                            page->setAnchorPoint(Vec2::ZERO);
                                            view->addPage(page);
                                            // Narrow gaps, so the enlarged tile visibly overlaps
                                            // the neighbours added after it.
                                            for (float x = 20; x + 200 <= width; x += 206) {
                                                page->addChild(galleryTile(tag++, Rect(x, 166, 200, 150)));
                                                page->addChild(galleryTile(tag++, Rect(x, 10, 200, 150)));
                                            }
                                        }
                                        return static_cast<Node*>(view);
                                    },
                                    [](Node* node) {
                                        auto* view = static_cast<TVPageView*>(node);
                                        Node* page = view->getPage(0);
                                        // The upper tile of the first page's last column.
                                        Node* target = page->getChildren().at(page->getChildrenCount() - 2);
                                        static_cast<Widget*>(target)->requestFocus();
                                    }});

}  // namespace
