#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Scale9Sprite;

// A picture widget: a file (LOCAL) or a frame of a loaded atlas (PLIST), optionally nine-slice.
//
// Size: by default the widget takes the picture's size (content adaptation ignored). With
// ignoreContentAdaptWithSize(false) the widget keeps the size set on it and the picture is
// stretched to fill it (nine-slice when enabled). Turning nine-slice on switches adaptation off,
// turning it off again restores the previous choice.
//
// A picture that cannot be loaded is logged and shows nothing: the renderer is hidden and the
// picture size becomes zero, until a later load succeeds.
class ImageView : public Widget {
public:
    static ImageView* create();
    // Null only when the widget cannot be initialised; a missing picture still gives an (empty)
    // image view, so a screen's layout does not fall apart when one file is absent.
    static ImageView* create(const std::string& imageFileName,
                             TextureResType texType = TextureResType::LOCAL);
    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    // An empty name is ignored.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _textureFile; }
    TextureResType getTextureResType() const { return _imageTexType; }
    bool isTextureLoaded() const { return _imageLoaded; }

    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Rect::ZERO: the middle third on each axis.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void ignoreContentAdaptWithSize(bool ignore) override;

    // The picture's own size (zero without a picture).
    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    ImageView();
    ~ImageView() override;

    void initRenderer() override;
    void onSizeChanged() override;
    // Sizes and centres the renderer after a load, a size change or a nine-slice switch.
    void adaptRenderer();

    Scale9Sprite* _imageRenderer = nullptr;  // child, and retained
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageLoaded = false;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
};

}  // namespace ui
}  // namespace engine
