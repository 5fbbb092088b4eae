#include "app/FontWarmup.h"

#include <algorithm>
#include <chrono>

#include "app/ScreenRegistry.h"
#include "ui/widgets/LoadingUI.h"

namespace {

using Clock = std::chrono::steady_clock;

// Every screen's fixed texts, the home screen's first, so that a splash cut short still leaves
// those warm.
std::vector<FontWarmup::Text> gatherFixedTexts() {
    std::vector<FontWarmup::Text> all;
    for (const FixedTexts* texts : FontWarmup::sources()) all.insert(all.end(), texts->begin(), texts->end());
    return all;
}

// The UTF-8 sequence at i (a stray byte alone), and i moved past it.
std::string nextCharacter(const std::string& text, size_t& i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    length = std::min(length, text.size() - i);
    std::string character = text.substr(i, length);
    i += length;
    return character;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

const std::vector<const FixedTexts*>& FontWarmup::sources() {
    // The registry's screens in its order (the home screen first), then the loading view every
    // networked screen shows; screens sharing one list give it once.
    static const std::vector<const FixedTexts*> lists = [] {
        std::vector<const FixedTexts*> out;
        auto add = [&out](const FixedTexts* texts) {
            if (std::find(out.begin(), out.end(), texts) == out.end()) out.push_back(texts);
        };
        for (const ScreenEntry& screen : ScreenRegistry::screens()) add(&screen.fixedTexts());
        add(&LoadingUI::fixedTexts());
        return out;
    }();
    return lists;
}

const std::vector<FontWarmup::Text>& FontWarmup::fixedTexts() {
    static const std::vector<Text> texts = gatherFixedTexts();
    return texts;
}

FontWarmup::FontWarmup() {
    for (const Text& text : fixedTexts()) add(text.text, text.font, text.size);
}

void FontWarmup::add(const std::string& text, const std::string& font, float size) {
    engine::TextDefinition* faceText = nullptr;
    for (engine::TextDefinition& candidate : _faceTexts) {
        if (candidate.fontName == font) faceText = &candidate;
    }
    bool added = false;
    if (!faceText) {
        added = true;
        _faceTexts.emplace_back();
        faceText = &_faceTexts.back();
        faceText->fontName = font;
        faceText->fontSize = size;
    }
    const std::string sizeKey = std::to_string(size);
    for (size_t i = 0; i < text.size();) {
        const std::string character = nextCharacter(text, i);
        if (!_queued.insert(font + '\n' + sizeKey + '\n' + character).second) continue;
        engine::TextDefinition glyph;
        glyph.text = character;
        glyph.fontName = font;
        glyph.fontSize = size;
        _glyphs.push_back(glyph);
        faceText->text += character;
        added = true;
    }
    // The faces are checked again from the start: new characters may need one of a font passed.
    if (added) _nextFace = 0;
}

bool FontWarmup::runSlice(double budgetMs) {
    if (isDone()) return true;
    const Clock::time_point start = Clock::now();
    engine::FontRasterizer* fonts = engine::FontRasterizer::getInstance();
    // The font stack's start and the faces queued by now are opened on the fonts' worker.
    if (fonts->startInBackground(_faceTexts)) {
        // At least one step a slice, whatever the budget, so the warm-up always moves on.
        bool first = true;
        bool slow = false;
        // Faces first (only those of text added later are left): a slow step ends the slice, and
        // starts only while the slice is young.
        const double slowStart = std::min(budgetMs, kSlowStepStartMs);
        while (_nextFace < _faceTexts.size() && (first || millisecondsSince(start) < slowStart)) {
            first = false;
            slow = fonts->openNextFace(_faceTexts[_nextFace]);
            if (slow) break;
            ++_nextFace;
        }
        while (!slow && _nextFace >= _faceTexts.size() && _nextGlyph < _glyphs.size() &&
               (first || millisecondsSince(start) < budgetMs)) {
            first = false;
            fonts->rasterize(_glyphs[_nextGlyph], _bitmap);
            ++_nextGlyph;
        }
    }
    ++_slices;
    _longestSliceMs = std::max(_longestSliceMs, millisecondsSince(start));
    return isDone();
}
