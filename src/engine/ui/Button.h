#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/FontRasterizer.h"
#include "engine/ui/Widget.h"

namespace engine {

class Label;

namespace ui {

class Scale9Sprite;

// A button: normal, pressed and disabled pictures (files or atlas frames, optionally nine-slice)
// and a title label centred on it. Focus enabled and touch enabled from construction.
//
// Looks follow the bright style: NORMAL shows the normal picture, HIGHLIGHT the pressed picture,
// a widget that is not bright the disabled picture. The focus model highlights the focused widget,
// so a focused button shows its pressed picture. A look whose picture is missing falls back to the
// normal picture.
//
// Size: by default the button takes the normal picture's size (the title's size when it has no
// picture). With ignoreContentAdaptWithSize(false) it keeps the size set on it and every picture
// is stretched to fill it. Turning nine-slice on switches adaptation off; turning it off restores
// the previous choice. Subclasses restyle through the press-state hooks and onSizeChanged.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disableImage, TextureResType texType = TextureResType::LOCAL);

    // Empty names are skipped; a name that cannot be loaded is logged and leaves that look empty.
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    bool isNormalTextureLoaded() const { return _normalTextureLoaded; }
    bool isPressedTextureLoaded() const { return _pressedTextureLoaded; }
    bool isDisabledTextureLoaded() const { return _disabledTextureLoaded; }

    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // For all three pictures; Rect::ZERO = the middle third on each axis.
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsetsNormal; }
    const Rect& getCapInsetsPressedRenderer() const { return _capInsetsPressed; }
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsetsDisabled; }

    // --- title ---
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const;
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    Label* getTitleRenderer() const { return _titleRenderer; }

    // The picture each look shows (they exist from construction, empty until loaded).
    Scale9Sprite* getRendererNormal() const { return _buttonNormalRenderer; }
    Scale9Sprite* getRendererClicked() const { return _buttonClickedRenderer; }
    Scale9Sprite* getRendererDisabled() const { return _buttonDisabledRenderer; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    // The normal picture's size, or the title's when there is no normal picture.
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Button();
    ~Button() override;

    void initRenderer() override;
    void onSizeChanged() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToHighlighted() override;
    void onPressStateChangedToDisabled() override;

    // Loads name into renderer; false (logged) when it cannot be loaded.
    bool loadInto(Scale9Sprite* renderer, const std::string& name, TextureResType texType,
                  const Rect& capInsets);
    // Shows the picture of the current look.
    void updateLook();
    // Sizes and centres the pictures (the title is centred by onSizeChanged).
    void adaptPictures();

    Scale9Sprite* _buttonNormalRenderer = nullptr;    // child, and retained
    Scale9Sprite* _buttonClickedRenderer = nullptr;   // child, and retained
    Scale9Sprite* _buttonDisabledRenderer = nullptr;  // child, and retained
    Label* _titleRenderer = nullptr;                  // child, and retained

    std::string _normalFileName, _clickedFileName, _disabledFileName;
    TextureResType _normalTexType = TextureResType::LOCAL;
    TextureResType _pressedTexType = TextureResType::LOCAL;
    TextureResType _disabledTexType = TextureResType::LOCAL;
    bool _normalTextureLoaded = false;
    bool _pressedTextureLoaded = false;
    bool _disabledTextureLoaded = false;
    Size _normalTextureSize;

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsetsNormal, _capInsetsPressed, _capInsetsDisabled;
};

}  // namespace ui
}  // namespace engine
