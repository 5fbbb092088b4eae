/*
 * Reads texture atlas property lists and keeps the resulting frames by name. The file loaders find
 * the text and the texture, then hand both to parse, which turns the XML into key and value lists,
 * reads the geometry for the list's format, checks it against the texture's pixel size and stores
 * what passes. While a file is parsed, _parsingFile holds its name so that parse can record which
 * names came from it; that record is what later lets a whole file be queried or removed. Frames
 * from memory or added by hand leave no such record.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// A property-list <dict>: <key> elements each followed by their value element.
struct PlistDict {
    // The nodes are handles into the parsed pugi document, so a PlistDict must not outlive the
    // xml_document it was read from.
    std::vector<std::pair<std::string, pugi::xml_node>> entries;

    // A linear search in document order: a repeated key yields its first value, and an absent key
    // yields a null node, which tests false and which the readers below accept.
    pugi::xml_node get(const char* key) const {
        for (const auto& entry : entries) {
            if (entry.first == key)
                return entry.second;
        }
        return pugi::xml_node();
    }
};

// Anything but a <dict>, a null node included, gives an empty result, so lookups can be chained
// without checks in between.
PlistDict readDict(pugi::xml_node dict) {
    PlistDict result;
    if (std::string(dict.name()) != "dict")
        return result;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (std::string(child.name()) != "key")
            continue;
        pugi::xml_node value = child.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        if (!value)
            break;
        result.entries.emplace_back(child.text().as_string(), value);
        // Jumping to the value lets the loop's own step move on to the next key; a key with no
        // element after it ends the reading.
        child = value;
    }
    return result;
}

std::string textOf(pugi::xml_node node) {
    return node ? node.text().as_string() : "";
}

// Reads every number of a "{{x,y},{w,h}}" or "{x,y}" string; true when exactly `count` were found.
bool parseNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or point looks like a number but converts to nothing; without this exit
            // p would never advance.
            if (end == p)
                return false;
            // The count is tested before the write, so a surplus number fails the parse and does
            // not run past the end of out.
            if (found == count || !std::isfinite(value))
                return false;
            out[found++] = value;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' ||
                   *p == '\r') {
            ++p;
        } else {
            return false;
        }
    }
    return found == count;
}

bool parseRect(const std::string& text, Rect& out) {
    float v[4];
    if (!parseNumbers(text, v, 4))
        return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseVec2(const std::string& text, Vec2& out) {
    float v[2];
    if (!parseNumbers(text, v, 2))
        return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    Vec2 v;
    if (!parseVec2(text, v))
        return false;
    out = Size(v.x, v.y);
    return true;
}

bool isTrue(pugi::xml_node node) {
    return node && std::string(node.name()) == "true";
}

float numberOf(pugi::xml_node node) {
    return node ? node.text().as_float() : 0.0f;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/atlas.plist" gives "ui/",
// and a bare "atlas.plist" gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where a frame lies in its texture, as its property list's format writes it.
struct FrameGeometry {
    Rect rect;
    Vec2 offset;
    Size originalSize;
    bool rotated = false;
};

// Each format has its own keys. Format 0 stores plain number elements, formats 1 and 2 store brace
// strings, and format 3 stores brace strings under other names. False means a needed string was
// missing or malformed, and the caller then drops the frame.
bool readGeometry(const PlistDict& frame, int format, FrameGeometry& out) {
    if (format == 0) {
        // Absent numbers read as 0 here, so a format 0 frame lacking its width or height still
        // returns true and is turned down later by insideTexture.
        out.rect = Rect(numberOf(frame.get("x")), numberOf(frame.get("y")), numberOf(frame.get("width")),
                        numberOf(frame.get("height")));
        out.offset = Vec2(numberOf(frame.get("offsetX")), numberOf(frame.get("offsetY")));
        out.originalSize = Size(std::fabs(numberOf(frame.get("originalWidth"))),
                                std::fabs(numberOf(frame.get("originalHeight"))));
        return true;
    }
    if (format == 3) {
        out.rotated = isTrue(frame.get("textureRotated"));
        return parseRect(textOf(frame.get("textureRect")), out.rect) &&
               parseVec2(textOf(frame.get("spriteOffset")), out.offset) &&
               parseSize(textOf(frame.get("spriteSourceSize")), out.originalSize);
    }
    // Only format 2 honours "rotated"; in format 1 the key is ignored. A missing offset keeps the
    // default, but one that is present and malformed fails the frame.
    out.rotated = format == 2 && isTrue(frame.get("rotated"));
    if (!parseRect(textOf(frame.get("frame")), out.rect)) return false;
    if (frame.get("offset") && !parseVec2(textOf(frame.get("offset")), out.offset)) return false;
    if (!frame.get("sourceSize")) {
        out.originalSize = out.rect.size;
        return true;
    }
    return parseSize(textOf(frame.get("sourceSize")), out.originalSize);
}

// The texels the frame covers (turned 90° in the texture when rotated) lie inside it.
bool insideTexture(const FrameGeometry& g, float textureW, float textureH) {
    const float coveredW = g.rotated ? g.rect.size.height : g.rect.size.width;
    const float coveredH = g.rotated ? g.rect.size.width : g.rect.size.height;
    return g.rect.size.width > 0 && g.rect.size.height > 0 && g.rect.origin.x >= 0 && g.rect.origin.y >= 0 &&
           g.rect.origin.x + coveredW <= textureW && g.rect.origin.y + coveredH <= textureH;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on the first call and never deleted, so the cache stays usable while other static
    // objects are being destroyed.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

// The list is parsed here just to learn its texture, then again in parse. For "ui/atlas.plist",
// metadata naming "a.png" leads to "ui/a.png"; with no texture name it becomes "ui/atlas.png".
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(plist);
    std::string content = fullPath.empty() ? "" : files->getStringFromFile(fullPath);
    if (content.empty()) {
        log("SpriteFrameCache: cannot read \"%s\"; check the file name and the search paths", plist.c_str());
        return false;
    }
    pugi::xml_document document;
    if (!document.load_string(content.c_str())) {
        log("SpriteFrameCache: \"%s\" is not a valid property list", plist.c_str());
        return false;
    }
    std::string textureName;
    PlistDict root = readDict(document.child("plist").child("dict"));
    PlistDict metadata = readDict(root.get("metadata"));
    std::string metaTexture = textOf(metadata.get("textureFileName"));
    if (metaTexture.empty())
        metaTexture = textOf(metadata.get("realTextureFileName"));
    if (!metaTexture.empty()) {
        textureName = directoryOf(fullPath) + metaTexture;
    } else {
        size_t dot = fullPath.find_last_of('.');
        textureName = (dot == std::string::npos ? fullPath : fullPath.substr(0, dot)) + ".png";
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(textureName);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture \"%s\" for \"%s\"", textureName.c_str(), plist.c_str());
        return false;
    }
    // The name is kept as the caller wrote it, not as the resolved path, so later queries and
    // removals must use the same spelling. It is cleared after parse so that frames loaded from
    // memory are not credited to this file.
    _parsingFile = plist;
    bool added = parse(content, texture, plist);
    _parsingFile.clear();
    return added;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: cannot load texture \"%s\" for \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        log("SpriteFrameCache: no texture for \"%s\"; nothing added", plist.c_str());
        return false;
    }
    std::string content = FileUtils::getInstance()->getStringFromFile(plist);
    if (content.empty()) {
        log("SpriteFrameCache: cannot read \"%s\"; check the file name and the search paths", plist.c_str());
        return false;
    }
    _parsingFile = plist;
    bool added = parse(content, texture, plist);
    _parsingFile.clear();
    return added;
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture) {
    if (!texture)
        return false;
    return parse(plistContent, texture, "(memory)");
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _framesByFile.count(plist) != 0;
}

// Shared by the file and memory loaders; the callers have already ruled out a null texture. One
// bad frame does not stop the rest, and the result is true as soon as one frame was stored.
bool SpriteFrameCache::parse(const std::string& content, Texture2D* texture, const std::string& source) {
    pugi::xml_document document;
    if (!document.load_string(content.c_str())) {
        log("SpriteFrameCache: \"%s\" is not a valid property list", source.c_str());
        return false;
    }
    PlistDict root = readDict(document.child("plist").child("dict"));
    PlistDict frames = readDict(root.get("frames"));
    if (frames.entries.empty()) {
        log("SpriteFrameCache: \"%s\" has no frames", source.c_str());
        return false;
    }
    PlistDict metadata = readDict(root.get("metadata"));
    // A list with no format entry is read as format 0.
    int format = metadata.get("format") ? metadata.get("format").text().as_int() : 0;
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: \"%s\" has unsupported format %d", source.c_str(), format);
        return false;
    }

    const float textureW = static_cast<float>(texture->getPixelsWide());
    const float textureH = static_cast<float>(texture->getPixelsHigh());
    size_t added = 0;
    for (const auto& entry : frames.entries) {
        const std::string& name = entry.first;
        FrameGeometry g;
        if (!readGeometry(readDict(entry.second), format, g) || !insideTexture(g, textureW, textureH)) {
            log("SpriteFrameCache: frame \"%s\" of \"%s\" has bad geometry; skipped", name.c_str(),
                source.c_str());
            continue;
        }
        // An original size that is missing or zero in a format 0 list falls back to the frame's
        // own size, as for an untrimmed picture.
        if (g.originalSize.width <= 0 || g.originalSize.height <= 0)
            g.originalSize = g.rect.size;
        SpriteFrame* spriteFrame =
            SpriteFrame::createWithTexture(texture, g.rect, g.rotated, g.offset, g.originalSize);
        if (!spriteFrame)
            continue;
        _frames.insert(name, spriteFrame);
        // The file's entry first appears with its first stored frame, so a file whose frames were
        // all skipped does not count as loaded.
        if (!_parsingFile.empty())
            _framesByFile[_parsingFile].insert(name);
        ++added;
    }
    return added > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty())
        return;
    _frames.insert(name, frame);
}

// The frame is returned without an extra retain, so a caller that keeps it beyond the cache's hold
// must retain it. For a mere existence test hasSpriteFrame avoids the log line.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = _frames.at(name);
    if (!frame)
        log("SpriteFrameCache: no frame named \"%s\"; load its atlas first", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _framesByFile.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = _framesByFile.find(plist);
    if (it == _framesByFile.end())
        return;
    // The names live inside the entry, so the entry itself is erased only after the loop has
    // finished with them.
    for (const std::string& name : it->second) _frames.erase(name);
    _framesByFile.erase(it);
}

// A count of 1 means the map's own reference is the only one left. Names are collected first
// because erasing from the map during the walk could invalidate the iterator.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> unused;
    for (const auto& entry : _frames) {
        if (entry.second->getReferenceCount() == 1)
            unused.push_back(entry.first);
    }
    for (const std::string& name : unused) _frames.erase(name);
}

}  // namespace engine
