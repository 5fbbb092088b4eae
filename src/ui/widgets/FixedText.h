#pragma once

#include <vector>

// A text a screen or widget draws whatever the content service sends (a tab name, a caption, a
// placeholder), with the font and size it is drawn in: glyphs are cached per font and size. Each
// screen lists its own beside its code (a static fixedTexts()), and the font warm-up gathers them,
// so a text added to a screen is added where the screen is written.
struct FixedText {
    const char* text;
    const char* font;  // "" the default face
    float size;
};
using FixedTexts = std::vector<FixedText>;
