#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

// Wraps an interval action and reshapes its progress curve: the inner action gets update(ease(t)).
// The end points are exact: t = 0 gives 0 and t = 1 gives 1 for every curve.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }
    // The curve; t in (0, 1).
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);

    ActionInterval* _inner = nullptr;  // retained
};

// Curves with a rate (an exponent).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    bool initWithAction(ActionInterval* action, float rate);
    float _rate = 2;
};

}  // namespace engine
