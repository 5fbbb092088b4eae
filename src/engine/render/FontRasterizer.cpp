#include "engine/render/FontRasterizer.h"

#include <algorithm>

namespace engine {

// FIXME: placeholder metrics until the FreeType rasteriser lands: one em per character, one line.
FontRasterizer* FontRasterizer::getInstance() {
    static FontRasterizer instance;
    return &instance;
}

Size FontRasterizer::measure(const TextDefinition& definition) {
    if (definition.dimensions.width > 0 && definition.dimensions.height > 0) return definition.dimensions;
    size_t characters = 0;
    for (unsigned char c : definition.text) {
        if ((c & 0xC0) != 0x80) ++characters;
    }
    if (characters == 0) return Size::ZERO;
    return Size(definition.fontSize * static_cast<float>(characters), definition.fontSize * 1.2f);
}

bool FontRasterizer::rasterize(const TextDefinition& definition, TextBitmap& out) {
    out = TextBitmap();
    return false;
}

}  // namespace engine
