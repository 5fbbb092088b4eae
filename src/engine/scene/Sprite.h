#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A textured quad. Its content size is the frame's original (untrimmed) size; the trimmed region
// is drawn at getOffsetPosition() with the size of getTextureRect(), tinted by the displayed
// colour and opacity. Anchor (0.5, 0.5).
class Sprite : public Node {
public:
    static Sprite* create();
    // Null (logged) when the file cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    // Null (logged) for an unknown frame name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // An unknown name is logged and changes nothing.
    virtual void setSpriteFrame(const std::string& frameName);
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The frame last set (or one describing the current texture and rect).
    virtual SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // Shows the whole new texture (a texture equal to the current one changes nothing).
    virtual void setTexture(Texture2D* texture);
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    // Pixels of the texture (origin top-left); content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // Bottom-left of the drawn region in the node's space.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    // The frame's offset (unflipped), y up.
    const Vec2& getUnflippedOffsetPositionFromCenter() const { return _unflippedOffsetPositionFromCenter; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }

    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Sprite();
    ~Sprite() override;
    void updateOffsetPosition();

    Texture2D* _texture = nullptr;        // retained
    SpriteFrame* _spriteFrame = nullptr;  // retained
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace engine
