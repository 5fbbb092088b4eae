/*
 * Assembles a button from a shadow, a plate and the plate's contents, and switches its looks. init
 * builds all the parts once; the setters afterwards only change them and skip a part that is null.
 * Icon and texts are children of the plate, so their positions are in plate coordinates. The focus
 * look scales the whole button, while the second line's look only rearranges the plate.
 */
#include "ui/widgets/DetailButton.h"

#include "engine/action/ScaleTo.h"
#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

using engine::Size;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

// The plate is inset by this much on every side, leaving the shadow's rim visible around it.
constexpr float kPlateInset = 40;
// The title sits on the plate's bottom line, or where the icon is when the second line shows.
constexpr float kTitleBottom = 18;
// How far above the plate's middle the icon's centre lies, which makes room for the title beneath
// it.
constexpr float kIconRaise = 20;

ImageView* fixedImage(const std::string& file, const Size& size, const Vec2& anchor, const Vec2& position) {
    ImageView* image = ImageView::create(file);
    if (!image) return nullptr;
    // Adapting to the picture is switched off before the size is set, so that the given size holds
    // whatever the picture's own dimensions are.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(size);
    image->setAnchorPoint(anchor);
    image->setPosition(position);
    return image;
}

Text* whiteText(const std::string& text, float fontSize, const Vec2& position) {
    Text* label = Text::create(text, "", fontSize);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B::WHITE);
    // Anchored at the bottom centre: position is the middle of the text's lower edge, so longer
    // texts grow evenly to both sides.
    label->setAnchorPoint(Vec2(0.5f, 0));
    label->setPosition(position);
    return label;
}

}  // namespace

DetailButton::DetailButton(bool shown, bool hasDesc) : _shown(shown), _hasDesc(hasDesc) {}

DetailButton::~DetailButton() = default;

DetailButton* DetailButton::create() { return create(true, false); }

DetailButton* DetailButton::create(bool shown, bool hasDesc) {
    return engine::Factory::create<DetailButton>(engine::Factory::constructWith(shown, hasDesc));
}

bool DetailButton::init() {
    if (!Widget::init()) return false;
    setContentSize(Size(_width, _height));
    setTouchEnabled(true);
    setFocusEnabled(true);

    _shadow = fixedImage("drawable/detail_button_shadow.png", Size(_width, _height), Vec2(0, 0), Vec2(0, 0));
    // 260 less 40 on both sides gives a plate of 180 by 180, and below it an icon centre of (90,
    // 110).
    const Size plate(_width - 2 * kPlateInset, _height - 2 * kPlateInset);
    _background = fixedImage("drawable/detail_button_bg.png", plate, Vec2(0, 0), Vec2(kPlateInset, kPlateInset));
    // Checked before addChild, so a part that could not be made fails init rather than entering
    // the tree as null.
    if (!_shadow || !_background) return false;
    // The shadow goes in before the plate so that it is drawn behind it.
    addChild(_shadow);
    addChild(_background);

    const Vec2 centre(plate.width / 2, plate.height / 2 + kIconRaise);
    _icon = fixedImage("drawable/detail_play_icon.png", Size(80, 80), Vec2(0.5f, 0.5f), centre);
    _title = whiteText("播放", 38, Vec2(plate.width / 2, kTitleBottom));
    if (!_icon || !_title) return false;
    _background->addChild(_icon);
    _background->addChild(_title);
    if (_hasDesc) {
        // Uses the same spot as the title, which is why setDescVisiable moves the title when this
        // line is shown.
        _desc = whiteText("播放至0:10:20", 32, Vec2(plate.width / 2, kTitleBottom));
        if (!_desc) return false;
        _background->addChild(_desc);
    }

    setVisible(_shown);
    // Left never leaves a detail button: nothing to its left is meant to take the focus.
    setNextFocusLeftWidget(this);
    return true;
}

void DetailButton::hasFocusChange(bool focused) {
    setShadowVisiable(focused);
    // Earlier scale actions are left running: the newest one simply overrides them frame by frame.
    if (focused) {
        engine::log("DetailButton tag : %d", getTag());
        // Raised above its siblings, because the button grows from 260 to 312 units and would
        // otherwise be overlapped by neighbours drawn later.
        setLocalZOrder(100);
        runAction(engine::ScaleTo::create(kFocusTime, kFocusScale));
    } else {
        setLocalZOrder(0);
        runAction(engine::ScaleTo::create(kFocusTime, 1.0f));
    }
}

void DetailButton::setIcon(const std::string& path) {
    if (_icon) _icon->loadTexture(path);
}

void DetailButton::setTitle(const std::string& text) {
    if (_title) _title->setString(text);
}

void DetailButton::setDesc(const std::string& text) {
    if (_desc) _desc->setString(text);
}

void DetailButton::setDescVisiable(bool visible) {
    if (_desc) _desc->setVisible(visible);
    // Both branches give the same size; the second serves when no plate has been built.
    const Size plate = _background ? _background->getContentSize()
                                   : Size(_width - 2 * kPlateInset, _height - 2 * kPlateInset);
    if (_title) {
        // On the 180-unit plate the title's lower edge moves between 110 with the second line
        // shown and 18 without it.
        _title->setPosition(plate.width / 2, visible ? plate.height / 2 + kIconRaise : kTitleBottom);
    }
    if (_icon) _icon->setVisible(!visible);
}

// Touch and focus follow visibility, so a button hidden this way does not go on taking input.
void DetailButton::setSelfVisiable(bool visible) {
    _shown = visible;
    setTouchEnabled(visible);
    setFocusEnabled(visible);
    setVisible(visible);
}

void DetailButton::setShadowVisiable(bool visible) {
    if (_shadow) _shadow->setVisible(visible);
}
