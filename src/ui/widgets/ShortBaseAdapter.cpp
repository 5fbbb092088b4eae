/*
 * Binds video records to landscape cells, new or recycled. The base class checks the position and
 * calls bind, which has obtainCell add whichever tagged children the cell lacks and then fills in
 * the poster and the description. The child tags are the only link between building and binding,
 * so both sides must use the same ones.
 */
#include "ui/widgets/ShortBaseAdapter.h"

#include "bridge/ImageLoader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/widgets/PosterCell.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Layout;
using engine::ui::Text;
using engine::ui::Widget;

namespace {

constexpr const char* kPlayIconFile = "drawable/short_video_play_n.png";

// A centred 9-slice picture over the poster's middle, hidden until the cell is focused.
void addHighlight(Widget* cell, const char* file, int tag, const Size* size) {
    // The picture's own size is read while the image is still unscaled; it is the size used when
    // none is given, as for the play icon.
    ImageView* image = ImageView::create(file);
    const Size pictureSize = image->getVirtualRendererSize();
    image->setScale9Enabled(true);
    image->setContentSize(size ? *size : pictureSize);
    image->setAnchorPoint(Vec2(0.5f, 0.5f));
    image->setPosition(300, 225);
    image->setVisible(false);
    image->setTag(tag);
    cell->addChild(image);
}

// Each child is looked up by its tag before it is created, so a recycled cell gains no duplicates
// and a partly filled one is completed.
Widget* obtainCell(Widget* convertView) {
    Widget* cell = convertView ? convertView : Layout::create();
    // Children in drawing order: poster, focus frame, play icon, description.
    if (!cell->getChildByTag(ShortBaseAdapter::kPosterTag)) {
        ImageView* poster = ImageView::create();
        poster->ignoreContentAdaptWithSize(false);
        poster->setContentSize(Size(600, 450));
        poster->setAnchorPoint(Vec2(0.5f, 0.5f));
        poster->setPosition(300, 225);
        poster->setTag(ShortBaseAdapter::kPosterTag);
        cell->addChild(poster);
    }
    if (!cell->getChildByTag(ShortBaseAdapter::kFocusFrameTag)) {
        // Centred on the 600 × 450 poster, the frame overhangs it by 90 units on every side.
        const Size frameSize(780, 630);
        addHighlight(cell, PosterCell::kFocusFrameFile, ShortBaseAdapter::kFocusFrameTag, &frameSize);
    }
    if (!cell->getChildByTag(ShortBaseAdapter::kPlayIconTag))
        addHighlight(cell, kPlayIconFile, ShortBaseAdapter::kPlayIconTag, nullptr);
    if (!cell->getChildByTag(ShortBaseAdapter::kDescTag)) {
        Text* desc = Text::create();
        desc->setFontSize(40);
        desc->ignoreContentAdaptWithSize(false);
        desc->setTextAreaSize(Size(600, 120));
        desc->setContentSize(Size(600, 120));
        desc->setAnchorPoint(Vec2::ZERO);
        // With its bottom-left corner at y -120 and a height of 120, the text box ends at y 0,
        // right under the poster.
        desc->setPosition(0, -120);
        desc->setTag(ShortBaseAdapter::kDescTag);
        cell->addChild(desc);
    }
    return cell;
}

}  // namespace

ShortBaseAdapter::ShortBaseAdapter(const engine::Vector<VideoList*>& data) : RecordAdapter("ShortBaseAdapter", data) {}

ShortBaseAdapter::ShortBaseAdapter(VideoData* page) : RecordAdapter("ShortBaseAdapter", page) {}

ShortBaseAdapter::~ShortBaseAdapter() = default;

Widget* ShortBaseAdapter::bind(Widget* convertView, const VideoList* record, int position) {
    Widget* cell = obtainCell(convertView);
    const std::string cover = record ? record->getCover() : std::string();
    if (auto* poster = dynamic_cast<ImageView*>(cell->getChildByTag(kPosterTag))) {
        // Loaded first so that a recycled cell drops its previous picture; it also stays when the
        // record is null or has no cover.
        poster->loadTexture(PosterCell::kPlaceholderFrame, Widget::TextureResType::PLIST);
        if (!cover.empty())
            ImageLoader::getInstance()->display(poster, cover);
    }
    if (auto* desc = dynamic_cast<Text*>(cell->getChildByTag(kDescTag)))
        desc->setString(record ? record->getDesc() : std::string());
    // This tags the cell itself, while the lookups above search its children, so positions 0 to 3
    // do not clash with the child tags.
    cell->setTag(position);
    return cell;
}
