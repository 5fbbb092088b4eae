#pragma once

#include "engine/ui/FocusDirection.h"

// The system code outside the engine names these without the engine's namespace.
using engine::ui::FocusDirection;
using engine::ui::INVALID_RECT;
using engine::ui::isInvalidRect;
