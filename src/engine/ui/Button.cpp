/*
 * A push button made of three pictures (normal, pressed, disabled) and a centred title, all child
 * nodes created once in initRenderer. The load functions fill a picture through loadInto and note
 * whether it worked; updateLook then shows at most one of them, chosen from those flags and the
 * widget's bright state. Sizing runs separately: the normal picture, or the title when there is
 * none, supplies the natural size, and onSizeChanged fits the loaded pictures to the button's box.
 * Setters that can alter the natural size re-apply _customSize so that the box is worked out
 * again.
 */
#include "engine/ui/Button.h"

#include "engine/base/Factory.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {
namespace ui {

namespace {

// Pictures behind the title, the title behind anything a screen adds (icons, focus frames).
constexpr int kPictureZ = -2;
constexpr int kTitleZ = -1;
constexpr float kDefaultTitleFontSize = 14;

// The returned picture carries an extra reference that the caller owns; the button gives it up in
// its destructor. It starts hidden, and updateLook decides when it is shown.
Scale9Sprite* makePicture() {
    Scale9Sprite* picture = Scale9Sprite::create();
    if (!picture)
        return nullptr;
    picture->retain();
    picture->setScale9Enabled(false);
    picture->setVisible(false);
    return picture;
}

}  // namespace

Button* Button::create() {
    return Factory::create<Button>();
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    return Factory::create<Button>(
        [&](Button* button) { return button->init(normalImage, selectedImage, disableImage, texType); });
}

// With _ignoreSize set, a new button adapts to its picture or title until told otherwise.
Button::Button() {
    // Buttons are focus targets from the start; every other widget opts in.
    _focusEnabled = true;
    _touchEnabled = true;
    _ignoreSize = true;
}

// These releases match the retains made in initRenderer; they are separate from the references
// held by the child list.
Button::~Button() {
    ENGINE_SAFE_RELEASE_NULL(_buttonNormalRenderer);
    ENGINE_SAFE_RELEASE_NULL(_buttonClickedRenderer);
    ENGINE_SAFE_RELEASE_NULL(_buttonDisabledRenderer);
    ENGINE_SAFE_RELEASE_NULL(_titleRenderer);
}

bool Button::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
                  const std::string& disableImage, TextureResType texType) {
    if (!init())
        return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer() {
    Widget::initRenderer();
    // A second call must not create another set of children or overwrite pointers whose references
    // are still owed a release.
    if (_buttonNormalRenderer)
        return;
    // Our own references: a screen clearing the button's children must not leave us pointing at
    // freed renderers.
    _buttonNormalRenderer = makePicture();
    _buttonClickedRenderer = makePicture();
    _buttonDisabledRenderer = makePicture();
    _titleRenderer = Label::createWithSystemFont("", "", kDefaultTitleFontSize, Size::ZERO,
                                                 TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (_titleRenderer)
        _titleRenderer->retain();
    for (Scale9Sprite* picture : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        if (picture)
            addChild(picture, kPictureZ, -1);
    }
    if (_titleRenderer)
        addChild(_titleRenderer, kTitleZ, -1);
}

std::string Button::getDescription() const {
    return "Button(" + std::to_string(getTag()) + ")";
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool Button::loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType texType,
                      const Rect& capInsets) {
    if (!renderer)
        return false;
    bool loaded = false;
    if (texType == TextureResType::PLIST) {
        // The atlas must already be in the frame cache; nothing is loaded from disk on this path.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            renderer->setSpriteFrame(frame, capInsets);
            loaded = true;
        }
    } else {
        loaded = renderer->initWithFile(name, capInsets);
    }
    if (!loaded) {
        log("Button: no picture \"%s\" (%s); check the name and that the %s", name.c_str(),
            texType == TextureResType::PLIST ? "atlas frame" : "file",
            texType == TextureResType::PLIST ? "atlas is loaded" : "file is in the search paths");
    }
    return loaded;
}

// Empty names are skipped by each loader, so a button can be given a normal picture alone and the
// other two looks stay as they were.
void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    if (normal.empty())
        return;
    // The name and type are recorded even when loading fails; the loaded flag tells whether there
    // is a picture to show.
    _normalFileName = normal;
    _normalTexType = texType;
    _normalTextureLoaded = loadInto(_buttonNormalRenderer, normal, texType, _capInsetsNormal);
    // The picture's own size is kept apart because adaptPictures later resizes the renderer to the
    // button's box.
    _normalTextureSize = _normalTextureLoaded ? _buttonNormalRenderer->getOriginalSize() : Size::ZERO;
    // Re-apply the size asked for: while adapting it becomes the picture's size.
    setContentSize(_customSize);
    updateLook();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    if (selected.empty())
        return;
    _clickedFileName = selected;
    _pressedTexType = texType;
    _pressedTextureLoaded = loadInto(_buttonClickedRenderer, selected, texType, _capInsetsPressed);
    // The pressed picture never affects the button's size, so fitting it to the present box is
    // enough. The disabled one is treated the same way.
    adaptPictures();
    updateLook();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    if (disabled.empty())
        return;
    _disabledFileName = disabled;
    _disabledTexType = texType;
    _disabledTextureLoaded = loadInto(_buttonDisabledRenderer, disabled, texType, _capInsetsDisabled);
    adaptPictures();
    updateLook();
}

void Button::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled)
        return;
    // The flag has to change before ignoreContentAdaptWithSize is called: while it is still true,
    // that method only remembers a request to adapt and does not apply it.
    _scale9Enabled = enabled;
    for (Scale9Sprite* picture : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer}) {
        if (picture)
            picture->setScale9Enabled(enabled);
    }
    if (enabled) {
        // Read the setting before it is switched off, so it can be put back later. A button that
        // was adapting has true saved here, stops adapting while nine-slice is on, and adapts
        // again once it is turned off.
        const bool ignore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    adaptPictures();
}

void Button::setCapInsets(const Rect& capInsets) {
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// The insets are stored as well as applied, because loadInto passes the stored value along
// whenever a picture is loaded later.
void Button::setCapInsetsNormalRenderer(const Rect& capInsets) {
    _capInsetsNormal = capInsets;
    if (_buttonNormalRenderer)
        _buttonNormalRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets) {
    _capInsetsPressed = capInsets;
    if (_buttonClickedRenderer)
        _buttonClickedRenderer->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets) {
    _capInsetsDisabled = capInsets;
    if (_buttonDisabledRenderer)
        _buttonDisabledRenderer->setCapInsets(capInsets);
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice picture is made to be stretched: it never dictates the size.
    if (_scale9Enabled && ignore) {
        // The request is not lost: it takes effect when nine-slice is turned off.
        _prevIgnoreSize = ignore;
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
}

// The natural size while adapting: a loaded normal picture wins, then a non-empty title, then
// zero. With a 120 × 40 picture and a longer title the answer is still 120 × 40.
Size Button::getVirtualRendererSize() const {
    if (_normalTextureLoaded)
        return _normalTextureSize;
    if (_titleRenderer && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return Size::ZERO;
}

// Falls back to the button itself, so the result is never null even before the renderers exist.
Node* Button::getVirtualRenderer() {
    if (!_bright && _disabledTextureLoaded)
        return _buttonDisabledRenderer;
    if (_brightStyle == BrightStyle::HIGHLIGHT && _pressedTextureLoaded)
        return _buttonClickedRenderer;
    return _buttonNormalRenderer ? static_cast<Node*>(_buttonNormalRenderer) : this;
}

// ---------------------------------------------------------------------------------------------
// Looks

void Button::updateLook() {
    if (!_buttonNormalRenderer || !_buttonClickedRenderer || !_buttonDisabledRenderer)
        return;
    // Null means no picture at all: the comparisons below then hide all three, leaving a button
    // with only a title.
    Scale9Sprite* shown = _normalTextureLoaded ? _buttonNormalRenderer : nullptr;
    // A disabled button without a disabled picture keeps showing the normal one, and the highlight
    // is not considered.
    if (!_bright) {
        if (_disabledTextureLoaded)
            shown = _buttonDisabledRenderer;
    } else if (_brightStyle == BrightStyle::HIGHLIGHT && _pressedTextureLoaded) {
        shown = _buttonClickedRenderer;
    }
    _buttonNormalRenderer->setVisible(shown == _buttonNormalRenderer);
    _buttonClickedRenderer->setVisible(shown == _buttonClickedRenderer);
    _buttonDisabledRenderer->setVisible(shown == _buttonDisabledRenderer);
}

// In the three state callbacks the base class goes first, then the visible picture is chosen again
// from _bright and _brightStyle.
void Button::onPressStateChangedToNormal() {
    Widget::onPressStateChangedToNormal();
    updateLook();
}

void Button::onPressStateChangedToHighlighted() {
    Widget::onPressStateChangedToHighlighted();
    updateLook();
}

void Button::onPressStateChangedToDisabled() {
    Widget::onPressStateChangedToDisabled();
    updateLook();
}

// Keeps the children in step with the box: at 120 × 40 the pictures and the title are centred on
// (60, 20).
void Button::onSizeChanged() {
    Widget::onSizeChanged();
    adaptPictures();
    // Only here: subclasses place the title themselves after this (a tab's title position).
    const Size& size = getContentSize();
    if (_titleRenderer)
        _titleRenderer->setPosition(Vec2(size.width / 2, size.height / 2));
}

void Button::adaptPictures() {
    const Size& size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    const struct {
        Scale9Sprite* picture;
        bool loaded;
    } pictures[] = {{_buttonNormalRenderer, _normalTextureLoaded},
                    {_buttonClickedRenderer, _pressedTextureLoaded},
                    {_buttonDisabledRenderer, _disabledTextureLoaded}};
    for (const auto& p : pictures) {
        // Looks without a picture are left alone. They are fitted when one is loaded, since the
        // pressed and disabled loaders call this method themselves.
        if (!p.picture || !p.loaded)
            continue;
        // Adapting, the button has the normal picture's size; the other looks take the same box.
        p.picture->setContentSize(size);
        p.picture->setPosition(centre);
    }
}

// ---------------------------------------------------------------------------------------------
// Title

void Button::setTitleText(const std::string& text) {
    // Setting the same text again returns early, sparing the label and the size from being worked
    // out anew.
    if (!_titleRenderer || text == _titleRenderer->getString())
        return;
    _titleRenderer->setString(text);
    // A button without a picture takes its title's size while adapting.
    if (!_normalTextureLoaded)
        setContentSize(_customSize);
}

const std::string& Button::getTitleText() const {
    // The method returns a reference, so the fallback must outlive the call; a static empty string
    // does.
    static const std::string none;
    return _titleRenderer ? _titleRenderer->getString() : none;
}

void Button::setTitleColor(const Color3B& color) {
    // Color3B has no alpha, so the title's current alpha is carried over: recolouring a
    // half-transparent title leaves it half transparent.
    if (_titleRenderer)
        _titleRenderer->setTextColor(Color4B(color, _titleRenderer->getTextColor().a));
}

Color3B Button::getTitleColor() const {
    if (!_titleRenderer)
        return Color3B::WHITE;
    const Color4B& c = _titleRenderer->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    if (!_titleRenderer)
        return;
    _titleRenderer->setSystemFontSize(size);
    // A new font size changes the title's extent, which matters to the button's size only when no
    // normal picture supplies it. The font name setter follows the same rule.
    if (!_normalTextureLoaded)
        setContentSize(_customSize);
}

float Button::getTitleFontSize() const {
    // Zero stands for a button that has no title label.
    return _titleRenderer ? _titleRenderer->getSystemFontSize() : 0.0f;
}

void Button::setTitleFontName(const std::string& fontName) {
    if (!_titleRenderer)
        return;
    _titleRenderer->setSystemFontName(fontName);
    if (!_normalTextureLoaded)
        setContentSize(_customSize);
}

const std::string& Button::getTitleFontName() const {
    static const std::string none;
    return _titleRenderer ? _titleRenderer->getSystemFontName() : none;
}

// Alignment does not take part in sizing here, so _customSize is not re-applied.
void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (_titleRenderer)
        _titleRenderer->setAlignment(hAlignment, vAlignment);
}

}  // namespace ui
}  // namespace engine
