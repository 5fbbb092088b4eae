#pragma once

#include "engine/base/Color.h"

// The colours every screen shares, so a change of look is one line.
namespace palette {

// Focus, the current choice, a running show's line, scores.
constexpr engine::Color3B kAccent(249, 100, 66);
constexpr engine::Color4B kAccentOpaque(kAccent);

}  // namespace palette
