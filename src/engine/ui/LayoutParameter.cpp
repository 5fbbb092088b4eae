/*
 * Provides the shared zero margin and the two factory functions, which return autoreleased
 * parameters, so a caller that keeps one must retain it.
 */
#include "engine/ui/LayoutParameter.h"

namespace engine {
namespace ui {

const Margin Margin::ZERO{};

LayoutParameter* LayoutParameter::create() {
    auto* parameter = new LayoutParameter();
    parameter->autorelease();
    return parameter;
}

LinearLayoutParameter* LinearLayoutParameter::create() {
    auto* parameter = new LinearLayoutParameter();
    parameter->autorelease();
    return parameter;
}

}  // namespace ui
}  // namespace engine
