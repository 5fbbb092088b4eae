#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/FontRasterizer.h"
#include "ui/widgets/FixedText.h"

// Fills the font caches with the texts the screens draw, in slices of bounded time, so that the
// first home frame does not open fonts or render glyphs. The splash screen runs one slice a frame
// while it waits; whatever is left when it goes is done lazily by the labels, as without it.
class FontWarmup {
public:
    // A frame has 16.7 ms; the splash draws one sprite. The slow steps (fontconfig's start, font
    // lists, faces) run on the fonts' worker; a slice renders glyphs, a few hundredths of a
    // millisecond each, until its budget is spent. Faces of text added after the worker ran are
    // opened here, one a slice and only early in it (a large CJK face takes about 1.2 ms).
    static constexpr double kSliceBudgetMs = 1.5;
    static constexpr double kSlowStepStartMs = 0.5;

    using Text = FixedText;
    // Every screen's fixed texts (each screen's fixedTexts(), gathered here).
    static const std::vector<Text>& fixedTexts();
    // The lists gathered: each screen's fixedTexts() (and the loading view's), the home screen's first.
    static const std::vector<const FixedTexts*>& sources();

    // Queued: every fixed text.
    FontWarmup();

    // Queues more text (e.g. what the home data will show); characters already queued are skipped.
    void add(const std::string& text, const std::string& font, float size);

    // Does up to about budgetMs of the work (measured on the steady clock); true once all of it is done.
    bool runSlice(double budgetMs = kSliceBudgetMs);
    bool isDone() const { return _nextFace >= _faceTexts.size() && _nextGlyph >= _glyphs.size(); }

    int getSliceCount() const { return _slices; }
    double getLongestSliceMs() const { return _longestSliceMs; }

private:
    // All the characters queued for one font name: the faces they need do not depend on the size.
    std::vector<engine::TextDefinition> _faceTexts;
    // One character in one font and size each: the cache entry its first layout would make.
    std::vector<engine::TextDefinition> _glyphs;
    std::unordered_set<std::string> _queued;
    size_t _nextFace = 0;
    size_t _nextGlyph = 0;
    engine::TextBitmap _bitmap;
    int _slices = 0;
    double _longestSliceMs = 0;
};
