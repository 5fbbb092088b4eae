/*
 * Turns a text and its font settings into a measured layout and, on request, an 8-bit coverage
 * bitmap, with fontconfig ranking the faces and FreeType loading the glyphs. The public methods
 * take one mutex and work on the shared Impl, whose libraries start with the first text. A layout
 * decodes the UTF-8, maps characters to glyphs, breaks them into lines and settles the content
 * size; rasterize() then aligns the lines and copies the glyphs into the bitmap. Font sets, faces,
 * glyphs and coverage are cached between calls, so measuring a text also prepares its drawing. A
 * worker thread can open the fonts beforehand under the same mutex.
 */
#include "engine/render/FontRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// More than a 4096 × 4096 bitmap can show at any legible size; bounds the layout's memory
// (about 32 bytes a character) when a reply carries an absurd text.
constexpr size_t kMaxCharacters = 65536;
// Widths are sums of whole-pixel advances; the slack only absorbs float noise in the limits.
constexpr float kWidthSlack = 0.01f;

// Turns NaN, infinity and negative values into 0, which the layout reads as "no limit given".
float sanitize(float value) { return std::isfinite(value) && value > 0 ? value : 0.0f; }

// Strict UTF-8: overlong forms, surrogates and values above U+10FFFF are invalid. An invalid
// sequence yields one U+FFFD and resumes at the next byte, so no input can stall or overrun.
std::vector<char32_t> decodeUtf8(const std::string& text, size_t limit) {
    std::vector<char32_t> out;
    // A character takes at least one byte, so the byte count bounds the number of characters and
    // the vector never has to grow.
    out.reserve(std::min(text.size(), limit));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && out.size() < limit) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // The lead byte gives the length, its own payload bits and the smallest value that needs
        // this length. For E4 B8 AD the lead leaves 4, B8 makes it 0x138 and AD makes it 0x4E2D.
        if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; minimum = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; minimum = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; minimum = 0x10000; }
        // A stray continuation byte or a lead of 0xF8 and above matches no form and leaves the
        // length 0. The size test comes before the loop, so a sequence cut off at the end of the
        // text is not read past it.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= size;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + static_cast<size_t>(k)];
            if ((next & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // Here the overlong forms go: C0 80 decodes to 0, which is below 0x80. As only one byte is
        // then skipped, the 80 is judged by itself and gives a second replacement character.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (valid) {
            out.push_back(cp);
            i += static_cast<size_t>(length);
        } else {
            out.push_back(kReplacement);
            ++i;
        }
    }
    return out;
}

// Characters that count as a word of their own, so that a line may break on either side. The
// ranges include CJK and fullwidth punctuation, which is why LineBreaker::segmentEnd() has to tie
// such marks to their neighbours again.
bool isCJK(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Only the plain space and the tab give way at a line break. A no-break space stays part of its
// word, and the ideographic space U+3000 falls under isCJK().
bool isSpace(char32_t c) { return c == ' ' || c == '\t'; }

// Closing punctuation never starts a line, opening punctuation never ends one: they travel with
// their neighbour when the line wraps.
bool isNoLineStart(char32_t c) {
    switch (c) {
    case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')': case U']': case U'}':
    case U'，': case U'。': case U'、': case U'；': case U'：': case U'！': case U'？': case U'）': case U'」':
    case U'』': case U'》': case U'〉': case U'】': case U'”': case U'’': case U'…': case U'～':
        return true;
    default:
        return false;
    }
}

bool isNoLineEnd(char32_t c) {
    switch (c) {
    case U'(': case U'[': case U'{': case U'（': case U'「': case U'『': case U'《': case U'〈': case U'【':
    case U'“': case U'‘':
        return true;
    default:
        return false;
    }
}

// Characters that take no place: control codes (except the line break and tab) and byte-order marks.
bool isIgnorable(char32_t c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || c == 0xFEFF; }

}  // namespace

// All state of the rasteriser. Apart from the two atomic flags and the thread handle, members are
// to be touched only with the mutex held; the methods here expect the caller to have taken it.
struct FontRasterizer::Impl {
    // A font file known by name, not necessarily opened yet: openFace() fills in the handle at
    // first need. A file that failed is remembered as such and not tried again.
    struct Face {
        std::string file;
        int index = 0;
        FT_Face face = nullptr;
        bool failed = false;
        int sizeKey = -1;  // the char size currently set on the face (26.6)
    };
    // A face together with the characters it claims to cover, which lets unsuitable faces be
    // passed over without opening their files. The charset is released in shutdown().
    struct Candidate {
        int faceId;
        FcCharSet* charset;  // owned reference
    };
    struct FontSet {
        std::vector<Candidate> candidates;
    };
    // A faceId of -1 means that no face could be opened, and index 0 is the face's box for missing
    // characters. The advance is in pixels.
    struct Glyph {
        int faceId = -1;
        FT_UInt index = 0;
        float advance = 0;
    };
    // Whole pixels above and below the baseline; the descent is stored as a positive number.
    struct VMetrics {
        int ascent = 0;
        int descent = 0;
    };
    // Points into the glyph cache. Rehashing an unordered_map does not move its elements, but
    // clearing it does away with them, so a Layout must not outlive the next layout() call.
    struct PlacedGlyph {
        const Glyph* glyph;
        float x;
    };
    // A range of Layout::glyphs, with the line's width including any spaces placed on it.
    struct Line {
        size_t first = 0;
        size_t count = 0;
        float width = 0;
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        std::vector<Line> lines;
        int sizeKey = 0;
        int ascent = 0;
        int lineHeight = 0;
        Size content;
        bool drawable = false;  // false: nothing to draw (empty text or no usable size)
    };

    std::mutex mutex;
    bool started = false;
    std::atomic<bool> starterLaunched{false};
    // Read without the lock: whether the worker's job is done.
    std::atomic<bool> starterDone{false};
    std::thread starter;
    Counters counts;
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    // Faces are referred to by their index, as the vector may move its elements when it grows.
    // Nothing is removed before shutdown(), so an index stays valid until then.
    std::vector<Face> faces;
    std::unordered_map<std::string, int> faceIds;  // "file#index" → face
    std::vector<FontSet> fontSets;
    std::unordered_map<std::string, int> fontSetIds;  // font name → set
    // (font set, size, character) → glyph: the only lookup a warm measure makes per character.
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Compared once at the start of a layout, so the cache may go over it by the distinct
    // characters of one text.
    static constexpr size_t kGlyphBudget = 100000;
    std::unordered_map<uint64_t, VMetrics> vmetrics;  // (face, size) → line metrics

    // The worker uses this object's members, so it has to finish before they are torn down.
    ~Impl() {
        if (starter.joinable()) starter.join();
        shutdown();
    }

    // Under the lock.
    void ensureStarted() {
        if (started) return;
        // Set before the attempts, so a library that fails to start is logged once and not retried
        // with every text; only a reset leads to another try.
        started = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            log("FontRasterizer: FreeType failed to start; text will be empty");
        }
        // Takes a reference of its own to the current configuration, which shutdown() gives back.
        if (FcInit()) config = FcConfigReference(nullptr);
        if (!config) log("FontRasterizer: fontconfig failed to start; text will be empty");
    }

    // Releases what was built from the libraries before ending the libraries themselves: charsets
    // and faces first, then FreeType and the configuration. Ids and glyph pointers obtained
    // earlier are void afterwards. The counters are left alone and run on over a restart.
    void shutdown() {
        if (!started) return;
        for (FontSet& set : fontSets) {
            for (Candidate& c : set.candidates) FcCharSetDestroy(c.charset);
        }
        for (Face& f : faces) {
            if (f.face) FT_Done_Face(f.face);
        }
        fontSets.clear();
        fontSetIds.clear();
        faces.clear();
        faceIds.clear();
        glyphs.clear();
        vmetrics.clear();
        coverage.clear();
        coverageBytes = 0;
        if (library) FT_Done_FreeType(library);
        library = nullptr;
        if (config) FcConfigDestroy(config);
        config = nullptr;
        // fontconfig keeps its library state until told otherwise; the rasteriser is its only
        // user here, so end it with the rasteriser (and leak checks stay clean).
        FcFini();
        started = false;
    }

    // Gives each pair of file and index one id, so font sets that share a fallback face also share
    // its open handle. The index matters for collections: "a.ttc#0" and "a.ttc#1" are two faces.
    int faceIdFor(const std::string& file, int index) {
        const std::string key = file + "#" + std::to_string(index);
        auto it = faceIds.find(key);
        if (it != faceIds.end()) return it->second;
        Face face;
        face.file = file;
        face.index = index;
        faces.push_back(face);
        const int id = static_cast<int>(faces.size()) - 1;
        faceIds.emplace(key, id);
        return id;
    }

    // Opens the file on first use and returns null if that fails or FreeType is not running.
    // Callers take null as a sign to go on to the next candidate.
    FT_Face openFace(int faceId) {
        Face& f = faces[static_cast<size_t>(faceId)];
        if (f.face || f.failed || !library) return f.face;
        ++counts.facesOpened;
        if (FT_New_Face(library, f.file.c_str(), f.index, &f.face) != 0) {
            f.face = nullptr;
            f.failed = true;
            log("FontRasterizer: cannot open font file %s; using the next face", f.file.c_str());
        }
        return f.face;
    }

    // A face is shared by texts of many sizes and holds one size at a time, so this has to precede
    // each glyph load or metrics read. At 72 dpi a point equals a pixel, and the key counts 1/64
    // pixels: 24 pixels are 1536. The remembered key spares FreeType a repeated setting.
    bool setSize(int faceId, int sizeKey) {
        Face& f = faces[static_cast<size_t>(faceId)];
        if (!openFace(faceId)) return false;
        if (f.sizeKey == sizeKey) return true;
        if (FT_Set_Char_Size(f.face, 0, sizeKey, 72, 72) != 0) return false;
        f.sizeKey = sizeKey;
        return true;
    }

    static bool endsWithFontExtension(const std::string& name) {
        if (name.size() < 4) return false;
        std::string tail = name.substr(name.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
        return tail == ".ttf" || tail == ".otf" || tail == ".ttc";
    }

    // The faces to try for a font name, in fontconfig's order of preference. Queried once per name.
    int fontSetFor(const std::string& fontName) {
        auto it = fontSetIds.find(fontName);
        if (it != fontSetIds.end()) return it->second;
        FontSet set;
        // A font file given as the name is tried first; the default faces still cover the rest.
        if (endsWithFontExtension(fontName)) {
            const int id = faceIdFor(fontName, 0);
            if (openFace(id)) {
                // FreeType handles carry no charset, so one is built from the open face; the
                // candidate takes it over and owns it.
                FcCharSet* charset = FcFreeTypeCharSet(faces[static_cast<size_t>(id)].face, nullptr);
                if (charset) set.candidates.push_back({id, charset});
            }
        }
        if (config) {
            ++counts.fontQueries;
            FcPattern* pattern = FcPatternCreate();
            // A file path is not passed on as a family name. For a path or an empty name the
            // pattern stays without a family, and the sort gives the default faces.
            if (!fontName.empty() && !endsWithFontExtension(fontName)) {
                FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontName.c_str()));
            }
            // fontconfig expects both substitutions to be applied to a pattern before it is
            // sorted; they bring in the configured aliases and default values.
            FcConfigSubstitute(config, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // With trimming on, fontconfig leaves out faces that add no characters to those ranked
            // before them, which keeps the candidate list short.
            FcFontSet* sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result);
            if (sorted) {
                for (int i = 0; i < sorted->nfont; ++i) {
                    FcChar8* file = nullptr;
                    int index = 0;
                    FcCharSet* charset = nullptr;
                    if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
                    FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &index);
                    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch) continue;
                    // File name and charset belong to the sorted set, which is destroyed below.
                    // The name is therefore copied into the face entry, and FcCharSetCopy takes a
                    // reference of its own.
                    set.candidates.push_back({faceIdFor(reinterpret_cast<const char*>(file), index),
                                              FcCharSetCopy(charset)});
                }
                FcFontSetDestroy(sorted);
            }
            FcPatternDestroy(pattern);
        }
        if (set.candidates.empty()) log("FontRasterizer: no font found for \"%s\"; text will be empty", fontName.c_str());
        // Also stored when it has no candidates, so an unknown font costs one query and one log
        // line rather than one per text.
        fontSets.push_back(std::move(set));
        const int id = static_cast<int>(fontSets.size()) - 1;
        fontSetIds.emplace(fontName, id);
        return id;
    }

    // First face of the set that really has the character (the charset is only a hint).
    bool findGlyph(int setId, char32_t character, int& faceId, FT_UInt& index) {
        for (const Candidate& c : fontSets[static_cast<size_t>(setId)].candidates) {
            // Cheap test first: a face is opened only when its charset promises the character. A
            // file that fails to open, or that lacks the glyph after all, passes the search on to
            // the next candidate.
            if (!FcCharSetHasChar(c.charset, character)) continue;
            FT_Face face = openFace(c.faceId);
            if (!face) continue;
            const FT_UInt glyph = FT_Get_Char_Index(face, character);
            if (glyph == 0) continue;
            faceId = c.faceId;
            index = glyph;
            return true;
        }
        return false;
    }

    // Finds or loads the glyph of one character and caches the result, even a failed one, which
    // then has an advance of 0. The key keeps the character in its low 21 bits, enough for
    // 0x10FFFF, the size in the 19 bits above and the set on top. Sizes must therefore stay below
    // 2^19, that is 8192 pixels, or keys of different sets would collide.
    const Glyph* glyphFor(int setId, int sizeKey, char32_t character) {
        const uint64_t key = (static_cast<uint64_t>(setId) << 40) | (static_cast<uint64_t>(sizeKey) << 21) |
                             static_cast<uint64_t>(character);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return &it->second;
        ++counts.glyphsLoaded;
        Glyph glyph;
        int faceId = -1;
        FT_UInt index = 0;
        // Three steps of fallback: the character itself, then the replacement character from any
        // face of the set, and last glyph 0 of the first face that opens.
        if (findGlyph(setId, character, faceId, index) || findGlyph(setId, kReplacement, faceId, index)) {
            glyph.faceId = faceId;
            glyph.index = index;
        } else {
            const auto& candidates = fontSets[static_cast<size_t>(setId)].candidates;
            for (const Candidate& c : candidates) {
                if (openFace(c.faceId)) { glyph.faceId = c.faceId; break; }  // its .notdef box
            }
        }
        if (glyph.faceId >= 0 && setSize(glyph.faceId, sizeKey) &&
            FT_Load_Glyph(faces[static_cast<size_t>(glyph.faceId)].face, glyph.index,
                          FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
            const FT_GlyphSlot slot = faces[static_cast<size_t>(glyph.faceId)].face->glyph;
            // FreeType gives advances in 1/64 pixels, so 704 becomes 11.
            glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
            // A glyph measured is about to be drawn: rendering the outline loaded here spares the
            // drawing a second load and hinting of it (the costlier half of a first-time glyph).
            const uint64_t covered = coverageKey(glyph, sizeKey);
            // May be present already without this glyph entry: characters that share a glyph, or
            // font sets that share a face, end up at the same coverage key.
            if (coverage.find(covered) == coverage.end() &&
                FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) == 0) {
                ++counts.glyphsRendered;
                keepCoverage(covered, slot);
            }
        }
        return &glyphs.emplace(key, glyph).first->second;
    }

    // Does one slow step of preparing a text and returns true, or returns false when none is left.
    // The first step for a font name is its fontconfig query; each further one opens a single font
    // file. Every true leaves a new set, an opened face or one marked as failed behind, so a loop
    // over this comes to an end.
    bool openNextFace(const TextDefinition& def) {
        ensureStarted();
        if (!library) return false;
        if (fontSetIds.find(def.fontName) == fontSetIds.end()) {
            fontSetFor(def.fontName);
            return true;
        }
        const auto& candidates = fontSets[static_cast<size_t>(fontSetFor(def.fontName))].candidates;
        for (char32_t c : decodeUtf8(def.text, kMaxCharacters)) {
            if (c == '\n' || c == '\r' || isIgnorable(c)) continue;
            if (c == '\t') c = U' ';
            // The face findGlyph would settle on, as far as the charsets tell without opening it.
            for (const Candidate& candidate : candidates) {
                if (!FcCharSetHasChar(candidate.charset, c)) continue;
                const Face& face = faces[static_cast<size_t>(candidate.faceId)];
                if (face.failed) continue;
                // The face for this character is open already, so the search moves on to the next
                // character.
                if (face.face) break;
                openFace(candidate.faceId);
                return true;
            }
        }
        return false;
    }

    VMetrics metricsFor(int faceId, int sizeKey) {
        const uint64_t key = (static_cast<uint64_t>(faceId) << 32) | static_cast<uint64_t>(sizeKey);
        auto it = vmetrics.find(key);
        if (it != vmetrics.end()) return it->second;
        VMetrics m;
        if (setSize(faceId, sizeKey)) {
            const FT_Size_Metrics& sm = faces[static_cast<size_t>(faceId)].face->size->metrics;
            // Rounds both values up to whole pixels so that no part of a glyph is cut off: an
            // ascender of 1500 (23.4 pixels) becomes 24, a descender of -400 (6.25 pixels) becomes
            // 7. If the size cannot be set, zeros are cached.
            m.ascent = static_cast<int>((sm.ascender + 63) >> 6);
            m.descent = static_cast<int>((std::abs(sm.descender) + 63) >> 6);
        }
        vmetrics.emplace(key, m);
        return m;
    }

    // The characters to lay out (line ends made "\n", ignorable ones dropped) and their glyphs
    // (null for a line end; a tab draws as a space).
    void mapGlyphs(const std::vector<char32_t>& text, int setId, int sizeKey, std::vector<char32_t>& chars,
                   std::vector<const Glyph*>& mapped) {
        // Fills two lists that match index by index, which LineBreaker depends on: whatever is
        // skipped has to be missing from both.
        chars.reserve(text.size());
        mapped.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c == '\r') {
                // In "\r\n" the first half is dropped and the second makes the break, while a lone
                // "\r" becomes a break itself. So "a\r\nb\rc" gives three lines.
                if (i + 1 < text.size() && text[i + 1] == '\n') continue;
                c = '\n';
            }
            if (isIgnorable(c)) continue;
            chars.push_back(c);
            mapped.push_back(c == '\n' ? nullptr : glyphFor(setId, sizeKey, c == '\t' ? U' ' : c));
        }
    }

    // Line metrics: the tallest of the primary face and every face the text draws with.
    VMetrics lineMetrics(int setId, int sizeKey, const std::vector<const Glyph*>& mapped) {
        // The primary face counts even if no character uses it, so a line is never lower than the
        // font asked for. Ascent and descent are compared separately: faces with 20 + 5 and 18 + 8
        // pixels make a line of 20 + 8 = 28.
        std::vector<int> usedFaces;
        const auto& candidates = fontSets[static_cast<size_t>(setId)].candidates;
        if (!candidates.empty()) usedFaces.push_back(candidates.front().faceId);
        for (const Glyph* g : mapped) {
            if (g && g->faceId >= 0 && std::find(usedFaces.begin(), usedFaces.end(), g->faceId) == usedFaces.end()) {
                usedFaces.push_back(g->faceId);
            }
        }
        VMetrics vm;
        for (int faceId : usedFaces) {
            const VMetrics m = metricsFor(faceId, sizeKey);
            vm.ascent = std::max(vm.ascent, m.ascent);
            vm.descent = std::max(vm.descent, m.descent);
        }
        return vm;
    }

    // Computes everything that measuring and drawing have in common. It needs the lock and a prior
    // ensureStarted(). On an early return the content is the box as given, with 0 for a side left
    // open, there are no lines and drawable stays false.
    Layout layout(const TextDefinition& def) {
        Layout out;
        const Size dimensions(sanitize(def.dimensions.width), sanitize(def.dimensions.height));
        out.content = dimensions;
        float fontSize = std::isfinite(def.fontSize) ? def.fontSize : 0.0f;
        if (fontSize <= 0) {
            if (!def.text.empty()) log("FontRasterizer: font size %g is not positive; the text is not drawn", def.fontSize);
            return out;
        }
        if (fontSize > kMaxFontSize) {
            log("FontRasterizer: font size %g clamped to %g", fontSize, kMaxFontSize);
            fontSize = kMaxFontSize;
        }
        if (def.text.empty() || !library) return out;

        // The size in 1/64 pixels, at least 1, serves as cache key and as FreeType's char size:
        // 18.5 becomes 1184. Rounding makes nearly equal sizes share their glyphs.
        out.sizeKey = std::max(1, static_cast<int>(std::lround(fontSize * 64.0f)));
        // Bounded: texts in many sizes must not grow the cache without end. Entries are only
        // referenced during one layout, so dropping them between calls is safe.
        if (glyphs.size() > kGlyphBudget) glyphs.clear();
        const int setId = fontSetFor(def.fontName);
        const std::vector<char32_t> text = decodeUtf8(def.text, kMaxCharacters);
        if (text.size() == kMaxCharacters && def.text.size() > kMaxCharacters) {
            log("FontRasterizer: text of %zu bytes cut to its first %zu characters", def.text.size(), kMaxCharacters);
        }

        std::vector<char32_t> chars;
        std::vector<const Glyph*> mapped;
        mapGlyphs(text, setId, out.sizeKey, chars, mapped);
        const VMetrics vm = lineMetrics(setId, out.sizeKey, mapped);
        out.ascent = vm.ascent;
        out.lineHeight = vm.ascent + vm.descent;

        // The narrower of the two limits: wrapping wider than the box would only clip the text.
        const float maxLine = sanitize(def.maxLineWidth);
        // If only one limit is set, the other is 0 and the maximum picks the one that counts; if
        // neither is, the result is 0 and lines are unlimited. Limits of 300 and 200 give 200.
        const float limit = maxLine > 0 && dimensions.width > 0 ? std::min(maxLine, dimensions.width)
                                                                : std::max(maxLine, dimensions.width);
        LineBreaker(chars, mapped, limit, def.lineBreakWithoutSpace, out).run();

        float widest = 0;
        for (const Line& line : out.lines) widest = std::max(widest, line.width);
        // A side given by the caller stands as it is, even if the text is larger; an open side
        // takes the size of the text. Three lines of 28 pixels give a height of 84.
        if (out.content.width <= 0) out.content.width = std::ceil(widest);
        if (out.content.height <= 0) out.content.height = static_cast<float>(out.lines.size()) * static_cast<float>(out.lineHeight);
        out.drawable = true;
        return out;
    }

    // Places a text's glyphs on lines no wider than `limit` (0: no limit): breaks between words
    // (between any characters with `anywhere`, and around CJK), keeps the no-line-start and
    // no-line-end marks with their neighbours, and cuts a word longer than a line.
    class LineBreaker {
    public:
        LineBreaker(const std::vector<char32_t>& chars, const std::vector<const Glyph*>& mapped, float limit,
                    bool anywhere, Layout& out)
            : mChars(chars), mMapped(mapped), mLimit(limit), mAnywhere(anywhere), mOut(out) {}

        // Walks through the text as line breaks, runs of spaces and unbreakable segments. The
        // closing finishLine() always adds a line, so "a\n" has two, the second empty. After an
        // explicit break mWrapped is cleared, so that spaces indenting the next line are kept,
        // unlike those after an automatic wrap.
        void run() {
            const size_t n = mChars.size();
            size_t i = 0;
            while (i < n) {
                if (mChars[i] == '\n') {
                    finishLine(true);
                    mWrapped = false;
                    ++i;
                } else if (isSpace(mChars[i])) {
                    i = addSpaces(i);
                } else {
                    const size_t j = segmentEnd(i);
                    addSegment(i, j);
                    i = j;
                }
            }
            finishLine(true);
        }

    private:
        bool fits(float width) const { return mLimit <= 0 || width <= mLimit + kWidthSlack; }

        // The end of the word that ends at `j` or goes on from it (a CJK character is a word).
        size_t wordEnd(size_t j) const {
            // Looks at the character before j, so j must be at least 1.
            if (mAnywhere || isCJK(mChars[j - 1])) return j;
            const size_t n = mChars.size();
            while (j < n && mChars[j] != '\n' && !isSpace(mChars[j]) && !isCJK(mChars[j])) ++j;
            return j;
        }

        // The end of the run from `i` that no line break may split.
        size_t segmentEnd(size_t i) const {
            const size_t n = mChars.size();
            // Starts with one word and extends it until nothing more has to stick to it. For
            // U+6587 followed by U+3002 the word ends after the first character, but the full stop
            // may not begin a line and is taken in.
            size_t j = wordEnd(i + 1);
            for (;;) {
                const size_t before = j;
                while (j < n && isNoLineStart(mChars[j])) ++j;
                // After an opening mark the next word is added too, unless a space or line break
                // follows. That word may in turn be followed by closing marks, hence another round
                // of the loop.
                if (j < n && isNoLineEnd(mChars[j - 1]) && mChars[j] != '\n' && !isSpace(mChars[j])) j = wordEnd(j + 1);
                if (j == before) return j;
            }
        }

        // Spaces wait until a word follows them on the same line; those opening a wrapped line go.
        size_t addSpaces(size_t i) {
            const size_t n = mChars.size();
            size_t j = i + 1;
            while (j < n && isSpace(mChars[j])) ++j;
            const bool openWrappedLine = mWrapped && !mHasContent && mPendingCount == 0 && mX == 0;
            if (!openWrappedLine) {
                // The spaces are only noted, with their width, so that addSegment() can test
                // whether they and the next word fit before anything is placed.
                if (mPendingCount == 0) mPendingFirst = i;
                for (size_t k = i; k < j; ++k) mPendingWidth += mMapped[k]->advance;
                mPendingCount += j - i;
            }
            return j;
        }

        // Puts one segment on the current line or on a new one. With a limit of 100, the pen at
        // 60, a space of 5 and a word of 40, the sum of 105 is too wide: the line ends at 60, the
        // space is dropped and the word starts the next line at 0.
        void addSegment(size_t i, size_t j) {
            float segment = 0;
            for (size_t k = i; k < j; ++k) segment += mMapped[k]->advance;
            // Without a word on the line there is no wrap, as that would only leave an empty line
            // behind.
            if (mHasContent && !fits(mX + mPendingWidth + segment)) wrap();
            placePending();
            if (fits(mX + segment)) {
                place(i, j);
            } else {
                // A word longer than the line: cut it between characters.
                for (size_t k = i; k < j; ++k) {
                    // The test for mX > 0 puts at least one character of some width on each line,
                    // so even a limit narrower than a single glyph gets through the text. Five
                    // characters of 10 with a limit of 25 fall into lines of 2, 2 and 1.
                    if (mX > 0 && !fits(mX + mMapped[k]->advance)) wrap();
                    place(k, k + 1);
                }
            }
            mHasContent = true;
        }

        // Glyphs are appended in text order and a line is finished before the next begins, which
        // is why a start and a count are enough to describe it.
        void place(size_t from, size_t to) {
            for (size_t k = from; k < to; ++k) {
                mOut.glyphs.push_back({mMapped[k], mX});
                mX += mMapped[k]->advance;
            }
            mLine.count += to - from;
        }

        void placePending() {
            if (mPendingCount > 0) place(mPendingFirst, mPendingFirst + mPendingCount);
            mPendingCount = 0;
            mPendingWidth = 0;
        }

        void wrap() {
            finishLine(false);
            mWrapped = true;
        }

        // Closes the line and resets the state for the next. At an explicit break or the end of
        // the text the waiting spaces are placed and count towards the width; at a wrap they are
        // thrown away, so they do not shift centred or right-aligned lines.
        void finishLine(bool keepPending) {
            if (keepPending) placePending();
            mLine.width = mX;
            mOut.lines.push_back(mLine);
            mLine = Line();
            mLine.first = mOut.glyphs.size();
            mX = 0;
            mHasContent = false;
            mPendingCount = 0;
            mPendingWidth = 0;
        }

        const std::vector<char32_t>& mChars;
        const std::vector<const Glyph*>& mMapped;
        const float mLimit;
        const bool mAnywhere;
        Layout& mOut;
        Line mLine;
        float mX = 0;  // pen position after the last placed glyph
        bool mHasContent = false;
        bool mWrapped = false;  // the line began at a wrap: its leading spaces are dropped
        size_t mPendingFirst = 0, mPendingCount = 0;  // spaces not yet placed
        float mPendingWidth = 0;
    };

    // Draws a finished layout into a zeroed bitmap of the content size, rounded up and capped at
    // kMaxBitmapSide. Alignment uses the uncapped content size.
    void render(const Layout& layout, const TextDefinition& def, TextBitmap& out) {
        const int fullWidth = static_cast<int>(std::ceil(layout.content.width));
        const int fullHeight = static_cast<int>(std::ceil(layout.content.height));
        const int width = std::min(fullWidth, kMaxBitmapSide);
        const int height = std::min(fullHeight, kMaxBitmapSide);
        if (width < fullWidth || height < fullHeight) {
            log("FontRasterizer: text of %d x %d pixels exceeds %d x %d; the bitmap is clipped", fullWidth, fullHeight,
                kMaxBitmapSide, kMaxBitmapSide);
        }
        out.width = width;
        out.height = height;
        out.alpha.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);

        const float blockHeight = static_cast<float>(layout.lines.size()) * static_cast<float>(layout.lineHeight);
        // A block of 58 pixels centred in a box of 100 starts at 21. If the text is taller than
        // the box, centre and bottom alignment give a negative start, and drawGlyph() cuts off the
        // rows above the bitmap.
        float top = 0;
        if (def.vAlign == TextVAlignment::CENTER) top = std::round((layout.content.height - blockHeight) / 2.0f);
        else if (def.vAlign == TextVAlignment::BOTTOM) top = layout.content.height - blockHeight;

        for (size_t li = 0; li < layout.lines.size(); ++li) {
            const Line& line = layout.lines[li];
            float left = 0;
            if (def.hAlign == TextHAlignment::CENTER) left = std::round((layout.content.width - line.width) / 2.0f);
            else if (def.hAlign == TextHAlignment::RIGHT) left = std::round(layout.content.width - line.width);
            const int baseline = static_cast<int>(std::round(top)) + static_cast<int>(li) * layout.lineHeight + layout.ascent;
            // Lines run downwards and pen positions to the right, so once one lies past the edge
            // the rest of them do too and the loop can stop.
            if (baseline - layout.lineHeight > height) break;
            for (size_t g = line.first; g < line.first + line.count; ++g) {
                const PlacedGlyph& placed = layout.glyphs[g];
                const int penX = static_cast<int>(std::lround(left + placed.x));
                if (penX > width) break;
                drawGlyph(*placed.glyph, layout.sizeKey, penX, baseline, out);
            }
        }
    }

    // A rendered glyph, kept so that redrawing a text costs a copy instead of a FreeType render.
    struct Coverage {
        // Offsets from the pen position: left goes to the first column, top goes up from the
        // baseline to the first row. The rows in alpha follow each other without padding.
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };
    std::unordered_map<uint64_t, Coverage> coverage;
    // Sum of the alpha sizes in the map; it has to be reset whenever the map is cleared.
    size_t coverageBytes = 0;
    // FIXME: dropped all at once when full; an LRU would keep the hot glyphs of a busy screen.
    static constexpr size_t kCoverageBudget = 8u << 20;

    // Keyed by face and glyph instead of set and character, so that texts reaching the same glyph
    // by different ways share one bitmap. The size has 20 bits between the 32 of the index and the
    // 12 of the face.
    static uint64_t coverageKey(const Glyph& glyph, int sizeKey) {
        return (static_cast<uint64_t>(glyph.faceId) << 52) | (static_cast<uint64_t>(sizeKey) << 32) |
               glyph.index;
    }

    // Usually finds what glyphFor() rendered while measuring and renders again only if the cache
    // was emptied since. The returned pointer holds until the next keepCoverage(), which may clear
    // the whole map, so use it before asking for another glyph.
    const Coverage* coverageFor(const Glyph& glyph, int sizeKey) {
        const uint64_t key = coverageKey(glyph, sizeKey);
        auto it = coverage.find(key);
        if (it != coverage.end()) return &it->second;
        if (glyph.faceId < 0 || !setSize(glyph.faceId, sizeKey)) return nullptr;
        ++counts.glyphsRendered;
        FT_Face face = faces[static_cast<size_t>(glyph.faceId)].face;
        if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return nullptr;
        return keepCoverage(key, face->glyph);
    }

    // The slot's rendered bitmap as 8-bit coverage, kept under key.
    const Coverage* keepCoverage(uint64_t key, FT_GlyphSlot slot) {
        const FT_Bitmap& bitmap = slot->bitmap;
        Coverage c;
        // Other pixel modes, such as colour bitmaps, are kept as an empty entry: nothing is drawn
        // and the glyph is not rendered again on each use.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            c.left = slot->bitmap_left;
            c.top = slot->bitmap_top;
            c.width = static_cast<int>(bitmap.width);
            c.height = static_cast<int>(bitmap.rows);
            c.alpha.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
            for (int row = 0; row < c.height; ++row) {
                // Source rows are a pitch apart, which may differ from the width, so each row is
                // addressed by itself.
                const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                uint8_t* dst = c.alpha.data() + static_cast<size_t>(row) * static_cast<size_t>(c.width);
                for (int col = 0; col < c.width; ++col) {
                    // Monochrome rows hold eight pixels per byte, the leftmost in the highest bit.
                    // Column 10 is bit 5 of byte 1, and a set bit becomes 255.
                    dst[col] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                                   ? src[col]
                                   : static_cast<uint8_t>(((src[col >> 3] >> (7 - (col & 7))) & 1) * 255);
                }
            }
        }
        // Emptied before the new entry goes in, so the pointer returned below is valid even when
        // the budget has just been exceeded.
        if (coverageBytes + c.alpha.size() > kCoverageBudget) {
            coverage.clear();
            coverageBytes = 0;
        }
        coverageBytes += c.alpha.size();
        return &coverage.emplace(key, std::move(c)).first->second;
    }

    void drawGlyph(const Glyph& glyph, int sizeKey, int penX, int baseline, TextBitmap& out) {
        const Coverage* c = coverageFor(glyph, sizeKey);
        if (!c) return;
        const int x0 = penX + c->left;
        const int y0 = baseline - c->top;
        // Limits the copy to the columns inside the bitmap: with x0 at -3 it starts at column 3,
        // and with x0 at 95, a glyph 10 wide and a bitmap of 100 it ends before column 5. A glyph
        // wholly outside gives an empty range.
        const int colFrom = std::max(0, -x0), colTo = std::min(c->width, out.width - x0);
        for (int row = std::max(0, -y0); row < c->height && y0 + row < out.height; ++row) {
            const uint8_t* src = c->alpha.data() + static_cast<size_t>(row) * static_cast<size_t>(c->width);
            uint8_t* dst = out.alpha.data() + static_cast<size_t>(y0 + row) * static_cast<size_t>(out.width);
            // Overlapping glyphs (kerned pairs, accents) keep the stronger coverage.
            for (int col = colFrom; col < colTo; ++col) dst[x0 + col] = std::max(dst[x0 + col], src[col]);
        }
    }
};

FontRasterizer* FontRasterizer::getInstance() {
    static FontRasterizer instance;
    return &instance;
}

FontRasterizer::FontRasterizer() : mImpl(new Impl()) {}

FontRasterizer::~FontRasterizer() = default;

// Runs the full layout and returns its size, so a side given in the definition comes back
// unchanged and only an open one is measured.
Size FontRasterizer::measure(const TextDefinition& definition) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->ensureStarted();
    return mImpl->layout(definition).content;
}

int FontRasterizer::countLines(const TextDefinition& definition) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->ensureStarted();
    return static_cast<int>(mImpl->layout(definition).lines.size());
}

// Returns false when there is nothing to draw, which includes content less than a pixel wide or
// high. The size and line count are filled in even then, while the pixels stay empty because the
// output is reset first.
bool FontRasterizer::rasterize(const TextDefinition& definition, TextBitmap& out) {
    out = TextBitmap();
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->ensureStarted();
    const Impl::Layout layout = mImpl->layout(definition);
    out.contentSize = layout.content;
    out.lineCount = static_cast<int>(layout.lines.size());
    if (!layout.drawable || layout.content.width < 1 || layout.content.height < 1) return false;
    mImpl->render(layout, definition, out);
    return true;
}

// Answers with the face that would draw the character, opening files as needed, or with an empty
// string if no face has it. The fallback to the replacement character is not applied here.
std::string FontRasterizer::fontFileFor(const std::string& fontName, char32_t character) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->ensureStarted();
    const int setId = mImpl->fontSetFor(fontName);
    int faceId = -1;
    FT_UInt index = 0;
    if (!mImpl->findGlyph(setId, character, faceId, index)) return std::string();
    return mImpl->faces[static_cast<size_t>(faceId)].file;
}

int FontRasterizer::fontQueryCount() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->counts.fontQueries;
}

FontRasterizer::Counters FontRasterizer::counters() {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->counts;
}

// The first call starts the worker and returns false; later calls ignore their argument and tell
// whether it has finished, so a caller can poll with the same call. The worker holds the mutex for
// its entire job, so a text measured meanwhile waits until all of the fonts are open.
bool FontRasterizer::startInBackground(const std::vector<TextDefinition>& prepare) {
    Impl& impl = *mImpl;
    // The exchange lets exactly one caller through, even if several threads call at once.
    if (impl.starterLaunched.exchange(true)) return impl.starterDone.load(std::memory_order_acquire);
    try {
        // The list is captured by copy, since the caller's vector may be gone before the thread
        // gets to it.
        impl.starter = std::thread([&impl, prepare] {
            std::lock_guard<std::mutex> lock(impl.mutex);
            impl.ensureStarted();
            for (const TextDefinition& text : prepare) {
                while (impl.openNextFace(text)) {
                }
            }
            // Pairs with the acquire load above, so whoever sees true also sees the worker's
            // results.
            impl.starterDone.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first text starts the fonts itself, as without this call.
        log("FontRasterizer: no thread to start the fonts on; they start with the first text");
        // Reported as done, or a caller polling for the end would wait for ever.
        impl.starterDone.store(true, std::memory_order_release);
    }
    return false;
}

// One step per call, so a caller can spread the opening of fonts over several frames instead of
// stalling in one.
bool FontRasterizer::openNextFace(const TextDefinition& definition) {
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    return mImpl->openNextFace(definition);
}

void FontRasterizer::reset() {
    // Joined before the lock is taken: the worker needs that mutex to finish, and waiting for it
    // while holding the mutex would deadlock. With the flags cleared, startInBackground() can
    // launch a new worker.
    if (mImpl->starter.joinable()) mImpl->starter.join();
    mImpl->starterLaunched.store(false);
    mImpl->starterDone.store(false);
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    mImpl->shutdown();
}

}  // namespace engine
