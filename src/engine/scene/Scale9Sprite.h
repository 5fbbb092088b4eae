#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

namespace ui {

// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre along both, to fill the content size. Cap insets are a rectangle inside the original
// picture (x, y from its top-left corner): x = left inset, y = top inset, width × height = the
// stretchable centre. Rect::ZERO means the middle third on each axis. With nine-slice disabled
// the whole picture stretches like a sprite. Anchor (0.5, 0.5); content size starts as the
// picture's original size.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null (logged) when the file cannot be loaded.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    // Null (logged) for an unknown frame name.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // Keeps the content size when one was set (a preferred size), else takes the new original size.
    virtual void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    void setSpriteFrame(const std::string& frameName);
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    Texture2D* getTexture() const;
    // The picture's pixels in the texture (origin top-left), its rotation and untrimmed size.
    Rect getTextureRect() const;
    bool isTextureRectRotated() const;
    const Size& getOriginalSize() const { return _originalSize; }

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The insets in use: the default middle third for Rect::ZERO, clamped into the picture.
    Rect getResolvedCapInsets() const;
    float getInsetLeft() const { return getResolvedCapInsets().origin.x; }
    float getInsetTop() const { return getResolvedCapInsets().origin.y; }
    float getInsetRight() const;
    float getInsetBottom() const;
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);

    void setScale9Enabled(bool enabled) {
        _scale9Enabled = enabled;
        markDrawDirty();
    }
    bool isScale9Enabled() const { return _scale9Enabled; }

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }

    void setFlippedX(bool flipped) {
        _flippedX = flipped;
        markDrawDirty();
    }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) {
        _flippedY = flipped;
        markDrawDirty();
    }
    bool isFlippedY() const { return _flippedY; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Scale9Sprite();
    ~Scale9Sprite() override;

    SpriteFrame* _spriteFrame = nullptr;  // retained
    Size _originalSize;
    Rect _capInsets;
    bool _scale9Enabled = true;
    bool _preferredSizeSet = false;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace ui
}  // namespace engine
