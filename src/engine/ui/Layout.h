#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace engine {

class LayerColor;
class LayerGradient;

namespace ui {

class Scale9Sprite;

// The container widget: background colour or picture, clipping, absolute/linear layout, internal
// (protected) children, and the container side of focus: it remembers which direct child lies on
// the focus path (mFocusedWidget, never retained) and forwards keys and focus requests along it.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL };
    enum class ClippingType { STENCIL, SCISSOR };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    static Layout* create();
    bool init() override;

    // --- background ---
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void removeBackGroundImage();
    const std::string& getBackGroundImageFile() const { return _backGroundImageFileName; }
    TextureResType getBackGroundImageTexType() const { return _bgImageTexType; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    // Null until a picture is set; a nine-slice sprite, stretched to the container when nine-slice is on.
    Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }

    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _opacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    // The node drawing the colour background (a LayerColor or LayerGradient), or null for NONE.
    Node* getBackGroundColorNode() const;

    // --- clipping: the renderer scissors the children to the container's box when enabled ---
    virtual void setClippingEnabled(bool enabled);
    virtual void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    bool isClippingEnabled() const { return _clippingEnabled; }

    // --- layout type ---
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }

    // --- container focus ---
    // A descendant `focused` gained the focus; `child` is the direct child that contains it.
    virtual void requestChildFocus(Widget* child, Widget* focused);
    // Clears mFocusedWidget here and up the chain of containers.
    virtual void clearChildFocus(Widget* child);

    // --- children ---
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // Removing the child on the focus path unfocuses it and gives the screen's focus to its first
    // focusable widget.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // --- layout pass ---
    // Marks the container for a layout pass, run before it is next visited.
    void requestDoLayout() {
        _doLayoutDirty = true;
        markDrawDirty();
    }
    // Runs the layout pass now.
    virtual void forceDoLayout();
    virtual void doLayout();

    virtual bool onRequestFocusInDescendants(FocusDirection direction, const Rect& previouslyFocusedRect);

    // --- overrides of the widget's focus operations ---
    bool dispatchKeyEvent(EventKeyboard* event) override;
    Widget* findFocus() override;
    bool requestFocus(FocusDirection direction, const Rect& previouslyFocusedRect) override;
    using Widget::requestFocus;
    void handleFocusGainInternal(FocusDirection direction, const Rect& previouslyFocusedRect) override;
    void unFocus() override;
    void clearFocus() override;
    using Widget::addFocusables;
    void addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode) override;

    Widget* getFocusedWidget() const { return mFocusedWidget; }

    // --- protected (internal) children: drawn like children, offered to focus after them ---
    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    // In drawing order (local z-order, ties by arrival).
    const std::vector<Node*>& getProtectedChildren() const;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    std::string getDescription() const override;

protected:
    friend class engine::Factory;
    Layout();
    ~Layout() override;

    void onSizeChanged() override;
    void sortProtectedChildren() const;
    void updateBackGroundLayout();
    void updateBackGroundImageLayout();
    void addBackGroundColorNode();
    void removeBackGroundColorNode();
    void doLinearLayout(bool horizontal);
    // Common part of the extended removals: clears the focus path through `removed`.
    void repairFocusAfterRemoval(Widget* removed);

    Widget* mFocusedWidget = nullptr;  // direct child on the focus path; not retained

    mutable std::vector<Node*> _protectedChildren;  // each retained
    mutable bool _protectedChildrenDirty = false;

    bool _clippingEnabled = false;
    ClippingType _clippingType = ClippingType::STENCIL;
    void updateChildClip();
    Type _layoutType = Type::ABSOLUTE;
    bool _doLayoutDirty = true;

    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    Vec2 _alongVector{0.0f, -1.0f};
    uint8_t _opacity = 255;
    LayerColor* _colorRender = nullptr;        // protected child
    LayerGradient* _gradientRender = nullptr;  // protected child

    std::string _backGroundImageFileName;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    bool _backGroundScale9Enabled = false;
    Rect _backGroundImageCapInsets;
    Scale9Sprite* _backGroundImage = nullptr;  // protected child
};

}  // namespace ui
}  // namespace engine
