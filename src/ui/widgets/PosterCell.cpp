/*
 * Builds, reuses and fills poster cells without keeping any state of its own: everything lives in
 * the cell's children, which are found again by tag. obtain() makes sure the four children exist,
 * infoLine() chooses the wording and colour of the lower line, and bind() writes the record's
 * values into the children. A cell must go through obtain() before bind(), since bind() skips a
 * child it cannot find.
 */
#include "ui/widgets/PosterCell.h"

#include "bridge/ImageLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "model/Category.h"

using engine::Color3B;
using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::Text;
using engine::ui::Widget;

namespace {

const Color3B kScoreColor(249, 64, 42);
const Color3B kFinishedColor(99, 99, 99);

const char kIssueSuffix[] = "期";

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    // The length test comes first because the subtraction would wrap around for a text shorter
    // than the suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

ImageView* addPoster(Widget* cell) {
    ImageView* poster = ImageView::create();
    // Keeps the poster at 350 × 480 whatever the size of the picture loaded into it later.
    poster->ignoreContentAdaptWithSize(false);
    poster->setContentSize(Size(350, 480));
    poster->setAnchorPoint(Vec2(0.5f, 0.5f));
    poster->setPosition(175, 240);
    poster->setTag(PosterCell::kPosterTag);
    cell->addChild(poster);
    return poster;
}

void addFocusFrame(Widget* cell) {
    ImageView* frame = ImageView::create(PosterCell::kFocusFrameFile);
    frame->setScale9Enabled(true);
    // Centred on the poster like the frame itself, this size reaches 90 units past each edge: (530
    // - 350) / 2 and (660 - 480) / 2.
    frame->setContentSize(Size(530, 660));
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(175, 240);
    frame->setVisible(false);
    frame->setTag(PosterCell::kFocusFrameTag);
    cell->addChild(frame);
}

// The cell's origin is the poster's lower left corner, so a negative y puts a line below it: the
// title at -50 covers -50 to 0, the info at -100 covers -100 to -50.
void addText(Widget* cell, int tag, float fontSize, float y) {
    Text* text = Text::create();
    text->setFontSize(fontSize);
    text->ignoreContentAdaptWithSize(false);
    text->setTextAreaSize(Size(350, 50));
    text->setContentSize(Size(350, 50));
    text->setAnchorPoint(Vec2::ZERO);
    text->setPosition(0, y);
    text->setTag(tag);
    cell->addChild(text);
}

}  // namespace

// The order of the tests matters: an empty update text shows the score even for a finished show,
// and finish 1 is tested before the category. Score "8.5" without update text gives "8.5分"; "24"
// gives "全24集" when finished and "更新至24集" when running.
PosterCell::Info PosterCell::infoLine(const std::string& upinfo, int finish, int cat, const std::string& score) {
    if (upinfo.empty())
        return {score + "分", kScoreColor};
    if (finish == 1)
        return {"全" + upinfo + "集", kFinishedColor};
    // A variety show's update text already names its issue ("20150612期").
    if (cat == kCatVariety && endsWith(upinfo, kIssueSuffix))
        return {"更新至" + upinfo, Color3B::WHITE};
    return {"更新至" + upinfo + "集", Color3B::WHITE};
}

Widget* PosterCell::obtain(Widget* convertView) {
    Widget* cell = convertView ? convertView : Layout::create();
    // Children in drawing order: poster, focus frame, title, info.
    if (!cell->getChildByTag(kPosterTag))
        addPoster(cell);
    if (!cell->getChildByTag(kFocusFrameTag))
        addFocusFrame(cell);
    if (!cell->getChildByTag(kTitleTag))
        addText(cell, kTitleTag, 40, -50);
    if (!cell->getChildByTag(kInfoTag))
        addText(cell, kInfoTag, 30, -100);
    return cell;
}

void PosterCell::bind(Widget* cell, const std::string& title, const std::string& cover, const Info& info) {
    if (auto* infoText = dynamic_cast<Text*>(cell->getChildByTag(kInfoTag))) {
        infoText->setTextColor(engine::Color4B(info.color));
        infoText->setString(info.text);
    }
    if (auto* poster = dynamic_cast<ImageView*>(cell->getChildByTag(kPosterTag))) {
        // The placeholder goes in before the request, because a recycled cell still holds the
        // cover of its previous record.
        poster->loadTexture(kPlaceholderFrame, Widget::TextureResType::PLIST);
        if (cover.empty())
            engine::log("PosterCell: no cover for \"%s\"; the placeholder stays", title.c_str());
        else
            ImageLoader::getInstance()->display(poster, cover);
    }
    if (auto* titleText = dynamic_cast<Text*>(cell->getChildByTag(kTitleTag)))
        titleText->setString(title);
}

// Positions 0 to 3 do not clash with the child tags: this tag sits on the cell itself, while the
// lookups search its children.
void PosterCell::setPosition(engine::ui::Widget* cell, int position) { cell->setTag(position); }
