#pragma once

#include "engine/ui/Layout.h"
#include "ui/widgets/FixedText.h"

class LoadingView;
class TextView;

// The full-screen overlay a content screen shows while its request runs: a background panel, a
// spinner while loading, a failure text when the request failed, nothing once content arrived.
class LoadingUI : public engine::ui::Layout {
public:
    enum State { kLoading = 1, kDone = 2, kFailed = 3 };

    static LoadingUI* create();
    // The texts this screen draws whatever the content service sends (see FixedText.h).
    static const FixedTexts& fixedTexts();
    bool init() override;

    // 1 loading, 2 done (all hidden), 3 failed; any other value is ignored.
    void setLoadingState(int state);
    // Whether the background panel shows in the loading and failure states; applies at once.
    void setBackImageVisible(bool visible);

    engine::ui::Layout* getBackground() const { return _background; }
    LoadingView* getSpinner() const { return _spinner; }
    TextView* getErrorText() const { return _errorText; }
    bool isBackImageVisible() const { return _backImageVisible; }

protected:
    friend class engine::Factory;
    LoadingUI() = default;
    ~LoadingUI() override = default;

    engine::ui::Layout* _background = nullptr;  // child
    LoadingView* _spinner = nullptr;            // child
    TextView* _errorText = nullptr;             // child
    bool _backImageVisible = true;
};
