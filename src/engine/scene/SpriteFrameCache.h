#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Map.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Texture2D;

// Frames of texture atlases by name, read from property lists of format 2 (and 1, 3):
//   <dict> "frames" → frame name → <dict> "frame" "{{x,y},{w,h}}", "offset" "{x,y}",
//   "rotated" <true/>|<false/>, "sourceColorRect", "sourceSize" "{w,h}";
//   "metadata" → "format", "textureFileName", "size".
// Bad input never fails hard: a missing or malformed file, or a frame whose geometry does not
// parse, is logged and skipped.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The texture is the metadata's textureFileName beside the plist (else the plist's name with
    // ".png"). False when nothing was added.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Parses plist text already in memory.
    bool addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (logged) for an unknown name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return _frames.contains(name); }
    size_t getSpriteFrameCount() const { return _frames.size(); }

    // Removes every frame.
    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Frames only the cache holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool parse(const std::string& content, Texture2D* texture, const std::string& source);

    Map<std::string, SpriteFrame*> _frames;
    std::unordered_map<std::string, std::unordered_set<std::string>> _framesByFile;
    std::string _parsingFile;
};

}  // namespace engine
