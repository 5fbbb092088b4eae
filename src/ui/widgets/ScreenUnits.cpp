/*
 * Derives the pixel size from the two heights alone: a design height of 1080 on a 720 frame gives
 * 1.5.
 */
#include "ui/widgets/ScreenUnits.h"

#include "engine/core/GLView.h"
#include "engine/director/Director.h"

float onePhysicalPixel() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return 1;
    const float frameHeight = view->getFrameSize().height;
    const float designHeight = view->getDesignResolutionSize().height;
    // Written as negated tests so that NaN also falls back to 1.
    if (!(frameHeight > 0) || !(designHeight > 0)) return 1;
    return designHeight / frameHeight;
}
