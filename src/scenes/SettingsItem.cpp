/*
 * Builds one settings row from four children: title, description, arrow and check mark. The
 * constructor only keeps the arrow flag; init() creates and places the children, and the setters
 * then change them directly. Since the setters and isSelected() use the child pointers unchecked,
 * they may be called only after init() has succeeded.
 */
#include "scenes/SettingsItem.h"

#include "engine/base/Factory.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "ui/widgets/Palette.h"

namespace {

const char* const kFont = "宋体";
const char* const kNormalBackground = "drawable/settings_left_normal.png";
const char* const kArrowPicture = "drawable/settings_arrow.png";
const char* const kCheckPicture = "drawable/settings_check.png";
constexpr engine::Color4B kAccent = palette::kAccentOpaque;

// A picture shown at a fixed size whatever the file's own size.
engine::ui::ImageView* fixedSizePicture(const char* file, float side) {
    engine::ui::ImageView* picture = engine::ui::ImageView::create(file);
    if (!picture) return nullptr;
    // Must be off for the size set next to hold; otherwise the widget follows the size of its
    // picture.
    picture->ignoreContentAdaptWithSize(false);
    picture->setContentSize(engine::Size(side, side));
    return picture;
}

}  // namespace

SettingsItem* SettingsItem::create() { return create(false); }

SettingsItem* SettingsItem::create(bool showArrow) {
    // The flag goes through the constructor so that it is already set when init() reads it.
    return engine::Factory::create<SettingsItem>(engine::Factory::constructWith(showArrow));
}

bool SettingsItem::init() {
    if (!Layout::init()) return false;
    setContentSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setTouchEnabled(true);
    setFocusEnabled(true);
    setBackGroundImageScale9Enabled(true);
    setBackGroundImage(kNormalBackground);

    title = engine::ui::Text::create("视频清晰度", kFont, 54);
    description = engine::ui::Text::create("", kFont, 36);
    arrow = fixedSizePicture(kArrowPicture, 42);
    check = fixedSizePicture(kCheckPicture, 48);
    // Checked before the first addChild(), so a row with a missing part fails without having been
    // partly assembled.
    if (!title || !description || !arrow || !check) return false;

    title->setAnchorPoint(engine::Vec2(0, 0.5f));
    title->setPosition(engine::Vec2(60, 90));
    addChild(title);

    description->setTextColor(kAccent);
    // Anchored at its right edge: longer text grows leftwards from x = 580, towards the title,
    // which grows rightwards from 60.
    description->setAnchorPoint(engine::Vec2(1, 0.5f));
    description->setPosition(engine::Vec2(580, 90));
    addChild(description);

    arrow->setAnchorPoint(engine::Vec2(0, 0.5f));
    arrow->setPosition(engine::Vec2(532, 90));
    arrow->setVisible(showArrow);
    addChild(arrow);

    // Centred and 48 wide, the check mark spans x from 499 to 547, while the arrow spans 532 to
    // 574. They overlap, so a row should show only one of them.
    check->setPosition(engine::Vec2(523, 90));
    check->setVisible(false);
    addChild(check);
    return true;
}

void SettingsItem::setTitle(const std::string& text) { title->setString(text); }

void SettingsItem::setDes(const std::string& text) { description->setString(text); }

void SettingsItem::setDesColor(const engine::Color3B& color) {
    description->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
}

void SettingsItem::arrowVisiable(bool visible) { arrow->setVisible(visible); }

void SettingsItem::setSelected(bool selected) { check->setVisible(selected); }

// The check mark's visibility is the selection state itself; no separate flag has to be kept in
// step.
bool SettingsItem::isSelected() const { return check->isVisible(); }

void SettingsItem::setBg(const std::string& file) { setBackGroundImage(file); }

void SettingsItem::setTitlePosition(const engine::Vec2& position) { title->setPosition(position); }
