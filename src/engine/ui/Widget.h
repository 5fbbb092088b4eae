#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/FocusDirection.h"

namespace engine {

class EventKeyboard;

namespace ui {

class Layout;
class LayoutParameter;

// Base of every widget: enabled/bright/touch state, the click listener, and the focus members that
// the remote-control navigation runs on. The focus links and the containers' focus pointer never
// retain: whoever sets them keeps the targets alive.
class Widget : public Node {
public:
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };

    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using FocusChangeCallback = std::function<void(Widget* widget, bool gained)>;

    static Widget* create();
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }

    // A widget that is not bright shows its disabled look; a bright one its normal or highlighted look.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _brightStyle == BrightStyle::HIGHLIGHT; }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

    void addClickEventListener(const ccWidgetClickCallback& callback);
    bool hasClickEventListener() const { return static_cast<bool>(_clickEventListener); }

    // When ignoring, the widget's size follows its renderer's natural size instead of the one set.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }

    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter() const { return _layoutParameter; }

    // Stores the size asked for; while ignoring content adaptation the renderer's size is used instead.
    void setContentSize(const Size& contentSize) override;
    const Size& getCustomSize() const { return _customSize; }

    // Short "ClassName(tag)" text for trace lines and failure messages.
    std::string getDescription() const override;

    // Parent as a container, or null when the parent is none or not a container.
    Layout* getParentLayout() const;

    // --- focus (first group) ---

    // True when the key was consumed. The base clicks on a release of OK (163) when a click listener is set.
    virtual bool dispatchKeyEvent(EventKeyboard* event);
    // True when the focus was taken; previouslyFocusedRect may be INVALID_RECT.
    virtual bool requestFocus(FocusDirection direction, const Rect& previouslyFocusedRect);
    // The focused widget at or below this one, or null.
    virtual Widget* findFocus();
    virtual void onFocusChanged(bool gainFocus, FocusDirection direction, const Rect& previouslyFocusedRect);
    virtual void addFocusables(std::vector<Widget*>& views, FocusDirection direction);
    // mode is passed through unchanged and is always 0.
    virtual void addFocusables(std::vector<Widget*>& views, FocusDirection direction, int mode);
    virtual void clearFocus();

    // The node that draws the widget's picture (this widget itself when it has none).
    virtual Node* getVirtualRenderer();
    virtual Size getVirtualRendererSize() const;

    // --- focus (second group) ---

    virtual void handleFocusGainInternal(FocusDirection direction, const Rect& previouslyFocusedRect);
    virtual void unFocus();
    virtual void clearFocusInternal(bool propagate, bool refocus);

    // requestFocus(DOWN, INVALID_RECT).
    bool requestFocus();

    void setFocusEnabled(bool enabled) { _focusEnabled = enabled; }
    bool isFocusEnabled() const { return _focusEnabled; }
    bool isFocused() const { return _focused; }

    void setOnFocusChangeListener(const FocusChangeCallback& listener);

    void setNextFocusLeftWidget(Widget* widget) { _nextFocusLeft = widget; }
    void setNextFocusRightWidget(Widget* widget) { _nextFocusRight = widget; }
    void setNextFocusUpWidget(Widget* widget) { _nextFocusUp = widget; }
    void setNextFocusBottomWidget(Widget* widget) { _nextFocusBottom = widget; }
    Widget* getNextFocusLeftWidget() const { return _nextFocusLeft; }
    Widget* getNextFocusRightWidget() const { return _nextFocusRight; }
    Widget* getNextFocusUpWidget() const { return _nextFocusUp; }
    Widget* getNextFocusBottomWidget() const { return _nextFocusBottom; }

    // The link for the direction, unchecked; root is not consulted.
    Widget* findUserSetNextFocus(Widget* root, FocusDirection direction) const;
    // target when it is among root's focus candidates for the direction, else null.
    Widget* findViewInsideOutShouldExist(Widget* root, Widget* target, FocusDirection direction) const;
    // Gives the focus back to the first focusable widget of the screen this widget is placed in.
    void rootViewRequestFocus();

    // rootViewRequestFocus stops at the screen's root layer, which lives outside the engine; it
    // registers how to recognise itself here.
    using FocusRootPredicate = bool (*)(const Node* node);
    static void setFocusRootPredicate(FocusRootPredicate predicate);

protected:
    friend class engine::Factory;
    Widget();
    ~Widget() override;

    // Subclasses create their renderer nodes here; init runs it before the first restyle.
    virtual void initRenderer() {}
    // Runs after every content size change.
    virtual void onSizeChanged() {}
    // Restyling hooks, run when the bright style changes.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToHighlighted() {}
    virtual void onPressStateChangedToDisabled() {}

    void callClickListener();

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _ignoreSize = false;
    Size _customSize;
    BrightStyle _brightStyle = BrightStyle::NONE;
    ccWidgetClickCallback _clickEventListener;
    LayoutParameter* _layoutParameter = nullptr;  // retained

    bool _focused = false;
    bool _focusEnabled = false;
    FocusChangeCallback _focusChangeListener;
    Widget* _nextFocusLeft = nullptr;
    Widget* _nextFocusRight = nullptr;
    Widget* _nextFocusUp = nullptr;
    Widget* _nextFocusBottom = nullptr;
};

}  // namespace ui
}  // namespace engine
