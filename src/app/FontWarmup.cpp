#include "app/FontWarmup.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDefault = "";
const char* const kSong = "宋体";

// The home screen's first, so that a splash cut short still leaves those warm. Kept in step with
// the screens by hand: a text missing here is only laid out cold, as before.
const std::vector<FontWarmup::Text> kFixedTexts = {
    // Home: tab bar, fixed tiles, the clock ("HH:MM"), and the rank titles' font (their
    // characters come from the data, but the font's faces can be looked up ahead).
    {"推荐", kDefault, 40},
    {"分类", kDefault, 40},
    {"我的", kDefault, 40},
    {"柯洛直播", kDefault, 40},
    {"柯洛频道", kDefault, 40},
    {"最近观看", kDefault, 40},
    {"搜索", kDefault, 40},
    {"0123456789:", kDefault, 28},
    {"", "Helvetica", 48},
    // Channel list and short videos: buttons, the total, the poster cells' lines.
    {"筛选", kDefault, 40},
    {"随机播放", kDefault, 40},
    {"共0123456789项", kDefault, 30},
    {"全更新至集期分", kDefault, 30},
    // Filter screen: row headers and the placeholder its buttons start with.
    {"排序", kDefault, 30},
    {"类型", kDefault, 30},
    {"地区", kDefault, 30},
    {"年代", kDefault, 30},
    {"TextView", kDefault, 30},
    {"TextView", kDefault, 50},
    // The loading view's failure look.
    {"数据加载失败，请重试", kDefault, 50},
    // Settings.
    {"视频清晰度", kSong, 54},
    {"软件升级", kSong, 54},
    {"联系我们", kSong, 54},
    {"自动", kSong, 54},
    {"画质清晰优先", kSong, 54},
    {"播放流畅优先", kSong, 54},
    {"发现新版本", kSong, 36},
    {"已经是最新版", kSong, 36},
    {"意见反馈QQ群：0123456789", kSong, 36},
    {"扫描二维码可添加微信账号", kSong, 36},
    // Detail: placeholders, captions, buttons, tabs, the related page.
    {"影片名称", kDefault, 70},
    {"更新至0集", kDefault, 32},
    {"主演：主演姓名", kDefault, 32},
    {"导演：导演姓名", kDefault, 32},
    {"地区/类型/年份", kDefault, 32},
    {"简介：", kDefault, 32},
    {"播放至第3集", kDefault, 32},
    {"播放至0:10:20", kDefault, 32},
    {"0.0分", kDefault, 80},
    {"播放", kDefault, 38},
    {"选集", kDefault, 38},
    {"收藏", kDefault, 38},
    {"详细", kDefault, 50},
    {"相关", kDefault, 50},
    {"episodes", kDefault, 50},
    {"Title", kDefault, 38},
    {"subTitle", kDefault, 28},
    // Ranking: the channel tile's caption per category, the update line.
    {"进入电影电视剧综艺动漫神秘", kDefault, 48},
    {"0123456789-更新", kDefault, 30},
    // Topic.
    {"专题页", kSong, 54},
    {"影片名称", kSong, 48},
    {"分数", kSong, 30},
    {"影片介绍", kSong, 30},
};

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

const std::vector<FontWarmup::Text>& FontWarmup::fixedTexts() { return kFixedTexts; }

FontWarmup::FontWarmup() {
    for (const Text& text : kFixedTexts) add(text.text, text.font, text.size);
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
