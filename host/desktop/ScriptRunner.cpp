/*
 * Plays a text script of remote keys, waits, host events and expectations against a Simulator,
 * line by line, and stops at the first line that fails. runText feeds each line to runLine, which
 * taps a bare key name or calls the handler that the command table gives. Taps, holds and waits
 * pass their frames through run, whose own clock times the repeats of held keys. Handlers report
 * through fail, which adds the script's name and line. Expectations on host calls, service
 * requests and toasts each keep a cursor into a growing log, so a call once matched is not matched
 * again by the same kind.
 */
#include "ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "Monkey.h"
#include "Simulator.h"
#include "Trace.h"
#include "engine/core/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Text.h"

namespace {

// One name a script may use for a key, with the Android key code it sends; several names may share
// a code.
struct KeyName {
    const char* name;
    int code;
};
// Android's names without the KEYCODE_ prefix, and the short forms.
constexpr KeyName kKeys[] = {
    {"DPAD_UP", 19},     {"DPAD_DOWN", 20}, {"DPAD_LEFT", 21}, {"DPAD_RIGHT", 22}, {"DPAD_CENTER", 23},
    {"BACK", 4},         {"MENU", 82},      {"ENTER", 66},     {"MEDIA_PLAY", 126}, {"up", 19},
    {"down", 20},        {"left", 21},      {"right", 22},     {"ok", 23},          {"center", 23},
    {"back", 4},         {"menu", 82},      {"enter", 66},     {"play", 126},
};

// Text made of nothing but blanks gives "". The \r in the set lets scripts with Windows line ends
// run, since getline leaves that character on the line.
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The whole of a strict decimal number, or false.
bool parseNumber(const std::string& text, double& value) {
    // On an empty string strtod converts nothing and end already points at the terminator, so
    // without this test a missing word would pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // end has to sit on the terminator, so "12px" fails. isfinite turns away "inf", "nan" and
    // numbers too large for a double, all of which strtod reads without complaint.
    return end && *end == '\0' && std::isfinite(value);
}

// Reads a whole integer in base 10: "12" and "-3" pass, "12.5" and "" do not. value may be written
// even when the result is false, so use it only after a true one.
bool parseInt(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// Gathers the strings of labels and texts, parents before children. A hidden node cuts off its
// whole subtree, so a visible label below a hidden parent is not reported.
void collectTexts(engine::Node* node, std::vector<std::string>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) out.push_back(text->getString());
    for (engine::Node* child : node->getChildren()) collectTexts(child, out);
}

// Compares frames by pointer, so the caller has to pass the object that the sprite frame cache
// handed out; an equal frame built elsewhere does not count. Plain and nine-part sprites are both
// looked at, and hidden branches are skipped.
bool showsFrame(engine::Node* node, const engine::SpriteFrame* frame) {
    if (!node || !node->isVisible()) return false;
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (sprite && sprite->getSpriteFrame() == frame) return true;
    auto* nine = dynamic_cast<engine::ui::Scale9Sprite*>(node);
    if (nine && nine->getSpriteFrame() == frame) return true;
    for (engine::Node* child : node->getChildren()) {
        if (showsFrame(child, frame)) return true;
    }
    return false;
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The sizes are compared first because the unsigned subtraction would wrap round for a tail
    // longer than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Matches the end of the texture's path, so a script can name "poster.png" without the folders
// before it. Characters are compared, not path parts: the longer the name given, the more exact
// the check.
bool showsPicture(engine::Node* node, const std::string& file) {
    if (!node || !node->isVisible()) return false;
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (sprite && sprite->getTexture() && endsWith(sprite->getTexture()->getPath(), file)) return true;
    auto* nine = dynamic_cast<engine::ui::Scale9Sprite*>(node);
    if (nine && nine->getTexture() && endsWith(nine->getTexture()->getPath(), file)) return true;
    for (engine::Node* child : node->getChildren()) {
        if (showsPicture(child, file)) return true;
    }
    return false;
}

// Searches depth first, the node before its children, and does not look at visibility: the first
// node with the tag in tree order wins, even if it is hidden and a later one is shown.
engine::Node* findTag(engine::Node* node, int tag) {
    if (!node) return nullptr;
    if (node->getTag() == tag) return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findTag(child, tag)) return found;
    }
    return nullptr;
}

// A label's string with the centre of its box in world coordinates, the point by which
// sceneShowsColumn lines characters up.
struct PlacedText {
    std::string text;
    engine::Vec2 centre;
};

// Like collectTexts, but for Label nodes only and with their places. Half the content size is a
// point in the label's own space; the conversion to world space makes labels under different
// parents comparable.
void collectPlacedLabels(engine::Node* node, std::vector<PlacedText>& out) {
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        engine::Size size = label->getContentSize();
        out.push_back({label->getString(), label->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2))});
    }
    for (engine::Node* child : node->getChildren()) collectPlacedLabels(child, out);
}

std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell the length: 0xxxxxxx is one byte, 110xxxxx two,
        // 1110xxxx three, 11110xxx four. For 0xE4, 0xE4 >> 4 is 14, so three bytes are taken. A
        // byte that cannot start a character is taken alone, which keeps the loop moving forward.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        // substr stops at the end of the text, so a character cut short there gives a shorter last
        // piece and the loop then ends.
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// TEXT shown one character a label, top to bottom in one column.
bool sceneShowsColumn(engine::Node* root, const std::string& text) {
    std::vector<PlacedText> labels;
    collectPlacedLabels(root, labels);
    std::vector<std::string> characters = utf8Characters(text);
    if (characters.empty()) return false;
    // The first character may stand in several places on the screen, so each label showing it is
    // tried as the top of the column.
    for (const PlacedText& first : labels) {
        if (first.text != characters[0]) continue;
        engine::Vec2 at = first.centre;
        size_t matched = 1;
        for (; matched < characters.size(); ++matched) {
            const PlacedText* next = nullptr;
            for (const PlacedText& candidate : labels) {
                // World y grows upwards, so the next character needs a smaller y: more than 1 px
                // below the last match and at most 2 px to its side. Of several candidates the
                // highest is taken. From y 300, with the same character at 270 and 240, the one at
                // 270 is next, so a repeated character is not jumped over. Labels with other text
                // in between are not considered.
                if (candidate.text == characters[matched] && std::fabs(candidate.centre.x - at.x) <= 2 &&
                    candidate.centre.y < at.y - 1 && (!next || candidate.centre.y > next->centre.y)) {
                    next = &candidate;
                }
            }
            // The column breaks off here; matched stays below the length and the next possible top
            // is tried.
            if (!next) break;
            at = next->centre;
        }
        if (matched == characters.size()) return true;
    }
    return false;
}

bool sceneShows(engine::Node* root, const std::string& wanted, bool prefix = false) {
    std::vector<std::string> texts;
    collectTexts(root, texts);
    for (const std::string& text : texts) {
        // rfind with position 0 can match only at the start of the text, so this tests a beginning
        // without searching further along.
        if (prefix ? text.rfind(wanted, 0) == 0 : text == wanted) return true;
    }
    return false;
}

// Keeps hidden nodes, unlike the searches for texts and sprites, so that expect-node can check a
// node that is not shown and give that as the reason when "visible" was asked for.
void collectTagged(engine::Node* node, int tag, std::vector<engine::Node*>& out) {
    if (!node) return;
    if (node->getTag() == tag) out.push_back(node);
    for (engine::Node* child : node->getChildren()) collectTagged(child, tag, out);
}

// Visible on screen: the node and every parent up to the root.
bool shownFrom(const engine::Node* node, const engine::Node* root) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        // The walk ends at root, so the visibility of anything above root plays no part.
        if (node == root) return true;
    }
    return true;
}

// What a text node shows in, else the node's own colour.
engine::Color3B colourOf(const engine::Node* node) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) {
        // Only the three colour channels are kept; the alpha of a text colour is left out of the
        // comparison.
        const engine::Color4B& c = label->getTextColor();
        return engine::Color3B(c.r, c.g, c.b);
    }
    if (auto* text = dynamic_cast<const engine::ui::Text*>(node)) {
        const engine::Color4B& c = text->getTextColor();
        return engine::Color3B(c.r, c.g, c.b);
    }
    return node->getColor();
}

// What one expect-node line asks for. The with flags tell a wanted value from a default: "opacity
// 0" is checked, while a line without the word opacity leaves the node's opacity alone.
struct NodeExpectation {
    long tag = 0;
    bool visible = false;
    bool withPlace = false, withSize = false, withScale = false, withColour = false, withOpacity = false;
    double x = 0, y = 0, w = 0, h = 0, scale = 1, opacity = 0;
    double colour[3] = {0, 0, 0};
};

// "TAG [visible] [at X Y] [size W H] [scale S] [colour R G B] [opacity A]" into want, or false.
bool parseNodeExpectation(const std::string& rest, NodeExpectation& want) {
    std::istringstream words(rest);
    std::string tagText;
    words >> tagText;
    if (!parseInt(tagText, want.tag)) return false;
    // Reads the next count words into out as numbers. A missing word or one that is not a number
    // gives false, which makes the whole line invalid.
    auto numbers = [&](int count, double* out) {
        for (int i = 0; i < count; ++i) {
            std::string item;
            if (!(words >> item) || !parseNumber(item, out[i])) return false;
        }
        return true;
    };
    std::string word;
    // The parts may come in any order, and a part given twice keeps its last values. Any word
    // outside the list ends the parse with false.
    while (words >> word) {
        bool ok = true;
        if (word == "visible") {
            want.visible = true;
        } else if (word == "at") {
            double v[2] = {0, 0};
            // The flag gets the same result as ok, so a place counts as wanted only once both
            // numbers were read.
            ok = want.withPlace = numbers(2, v);
            want.x = v[0];
            want.y = v[1];
        } else if (word == "size") {
            double v[2] = {0, 0};
            ok = want.withSize = numbers(2, v);
            want.w = v[0];
            want.h = v[1];
        } else if (word == "scale") {
            ok = want.withScale = numbers(1, &want.scale);
        } else if (word == "colour" || word == "color") {
            ok = want.withColour = numbers(3, want.colour);
        } else if (word == "opacity") {
            ok = want.withOpacity = numbers(1, &want.opacity);
        } else {
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

// "KEY VALUE": the key, and the rest trimmed (empty without one).
std::pair<std::string, std::string> splitKeyValue(const std::string& rest) {
    size_t split = rest.find_first_of(" \t");
    std::string key = rest.substr(0, split);
    // Without a blank, split is npos. substr(0, npos) above then returns the whole string as the
    // key, but substr(npos) would throw, hence the separate case for an empty value.
    std::string value = split == std::string::npos ? "" : trim(rest.substr(split));
    return {key, value};
}

// "TEXT N": the text (trimmed) and the count after its last blank, or false.
bool splitTextCount(const std::string& rest, std::string& text, long& count) {
    // Splitting at the last blank lets the text contain blanks: "Hello there 2" gives "Hello
    // there" and 2. The caller passes a trimmed rest, so the last word is the count.
    size_t split = rest.find_last_of(" \t");
    if (split == std::string::npos || !parseInt(rest.substr(split + 1), count)) return false;
    text = trim(rest.substr(0, split));
    return true;
}

// "" when the node meets every expectation, else what it is instead.
std::string nodeMismatch(const engine::Node* node, const engine::Node* root, const NodeExpectation& want) {
    // Collects every mismatch instead of stopping at the first, so that one failed run tells all
    // that differs.
    std::string why;
    char text[160];
    if (want.visible && !shownFrom(node, root)) why += ", not visible";
    float x, y, w, h;
    Simulator::worldRect(node, x, y, w, h);
    // worldRect gives a corner and a size while the script names the centre, so half the size is
    // added. With x 100 and w 40 the centre is 120: a wanted 121 passes, 123 does not.
    if (want.withPlace && (std::fabs(x + w / 2 - want.x) > 2 || std::fabs(y + h / 2 - want.y) > 2)) {
        std::snprintf(text, sizeof text, ", centre at %.0f %.0f", x + w / 2, y + h / 2);
        why += text;
    }
    if (want.withSize && (std::fabs(w - want.w) > 2 || std::fabs(h - want.h) > 2)) {
        std::snprintf(text, sizeof text, ", size %.0f %.0f", w, h);
        why += text;
    }
    // One wanted number covers both axes, so a node stretched along just one of them fails.
    if (want.withScale && (std::fabs(node->getScaleX() - want.scale) > 0.01 ||
                           std::fabs(node->getScaleY() - want.scale) > 0.01)) {
        std::snprintf(text, sizeof text, ", scale %.3g %.3g", node->getScaleX(), node->getScaleY());
        why += text;
    }
    engine::Color3B colour = colourOf(node);
    if (want.withColour && (colour.r != want.colour[0] || colour.g != want.colour[1] || colour.b != want.colour[2])) {
        std::snprintf(text, sizeof text, ", colour %d %d %d", colour.r, colour.g, colour.b);
        why += text;
    }
    if (want.withOpacity && node->getOpacity() != want.opacity) {
        std::snprintf(text, sizeof text, ", opacity %d", node->getOpacity());
        why += text;
    }
    // Each reason was added with ", " in front, and the first of these is cut off here: ", size 40
    // 20" becomes "size 40 20".
    return why.empty() ? why : why.substr(2);
}

}  // namespace

int ScriptRunner::keyCode(const std::string& name) {
    // The prefix is 8 characters long and optional, so "KEYCODE_DPAD_UP" and "DPAD_UP" both give
    // 19. An unknown name ends in -1, which callers test with code < 0.
    std::string bare = name.rfind("KEYCODE_", 0) == 0 ? name.substr(8) : name;
    for (const KeyName& key : kKeys) {
        if (bare == key.name) return key.code;
    }
    return -1;
}

// Gives the short name for a code, or null for a code outside the table, which the caller has to
// handle.
const char* ScriptRunner::keyName(int code) {
    // The short forms follow Android's names in the table.
    for (const KeyName& key : kKeys) {
        // A lower case first letter marks a short form. The first one in table order wins, so 23
        // gives "ok" and not "center".
        if (key.code == code && key.name[0] >= 'a' && key.name[0] <= 'z') return key.name;
    }
    return nullptr;
}

bool ScriptRunner::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        // Set directly and not through fail, because mName and mLineNumber do not belong to this
        // script until runText has started.
        mError = "cannot read the script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return runText(text.str(), path);
}

bool ScriptRunner::runText(const std::string& text, const std::string& name) {
    mName = name;
    mLineNumber = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++mLineNumber;
        // Taken before the line runs, so that the end of the application is traced and settled
        // once, after the line that brought it about. The loop then goes on, which lets the script
        // check with expect-ended and the logs what the end left behind.
        bool wasRunning = !mSim.ended();
        if (!runLine(line)) return false;
        if (wasRunning && mSim.ended()) {
            TraceLine("end").str("reason", "the application ended").num("line", mLineNumber);
            mSim.settleAfterEnd();
        }
    }
    // Keys that were pressed and not let go by the last line get their release here, so a script
    // that ran to its end leaves none of them down in the simulator.
    for (const Held& held : mHeld) mSim.key(held.code, false);
    mHeld.clear();
    return true;
}

// Stores and traces the message as "name:line: message". The result is false in every case, so a
// handler can write "return fail(...)".
bool ScriptRunner::fail(const std::string& message) {
    mError = mName + ":" + std::to_string(mLineNumber) + ": " + message;
    TraceLine("fail").str("message", mError);
    return false;
}

void ScriptRunner::run(double seconds) {
    // Time becomes whole frames, rounded to the nearest. A positive time too short to round up to
    // one still runs a frame, and 0 runs none.
    int count = static_cast<int>(std::lround(seconds / Simulator::kFrame));
    if (seconds > 0 && count < 1) count = 1;
    for (int i = 0; i < count && !mSim.ended(); ++i) {
        mSim.frame();
        // mClock counts the frames run in this loop. Frames that the simulator runs by itself, as
        // in idle, neither advance it nor send repeats.
        mClock += Simulator::kFrame;
        for (Held& held : mHeld) {
            if (mClock + 1e-9 >= held.nextRepeat) {
                // The next repeat is counted from the time this one was due, not from now, so
                // frames that do not divide the interval evenly cause no drift. A held key sends
                // at most one repeat a frame.
                held.nextRepeat += kRepeatInterval;
                mSim.key(held.code, true);
            }
        }
    }
}

// The press and the release each get a frame of their own, so the application sees them apart.
// Both frames go through run, so other keys held by the script keep repeating meanwhile.
bool ScriptRunner::tap(int code) {
    mSim.key(code, true);
    run(Simulator::kFrame);
    mSim.key(code, false);
    run(Simulator::kFrame);
    return true;
}

// Looks for text in the host calls from index from on. With consume, a hit moves from just past
// it: a match at index 4 sets it to 5, so two equal expectations need two calls. A miss leaves
// from as it was.
bool ScriptRunner::hostCallSince(const std::string& text, size_t& from, bool consume) {
    const std::vector<std::string>& calls = mSim.host().calls();
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].find(text) != std::string::npos) {
            if (consume) from = i + 1;
            return true;
        }
    }
    return false;
}

// The same search over the content service requests. The caller passes a separate cursor, so
// checking requests uses up no host calls.
bool ScriptRunner::serviceRequestSince(const std::string& text, size_t& from, bool consume) {
    const std::vector<std::string>& requests = mSim.serviceRequests();
    for (size_t i = from; i < requests.size(); ++i) {
        if (requests[i].find(text) != std::string::npos) {
            if (consume) from = i + 1;
            return true;
        }
    }
    return false;
}

// The table is built on first use and kept, so the returned reference stays valid. Where two names
// share a handler, the handler tells them apart by args.command. runLine and usage both read this
// table, so a new command needs a row and a handler and nothing more in either.
const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    // One row a command, in the order --help lists them; a key name alone is a command too (tap).
    static const std::vector<Command> table = {
        {"press", "KEY", &ScriptRunner::holdKey, "hold a key (after 0.4 s it repeats every 0.05 s)"},
        {"release", "KEY", &ScriptRunner::holdKey, "let a held key go"},
        {"key-down", "KEY [at T]", &ScriptRunner::keyEvent, "one key event, no repeat, no frame (as --record writes)"},
        {"key-up", "KEY [at T]", &ScriptRunner::keyEvent, "the same for a release; at: the virtual time it must be"},
        {"wait", "SECONDS", &ScriptRunner::wait, "run the virtual clock"},
        {"idle", "", &ScriptRunner::idle, "run until nothing moves and nothing is outstanding (at most 8 s)"},
        {"screenshot", "FILE", &ScriptRunner::screenshot, "the running screen as PNG"},
        {"expect-focus", "TAG [at X Y] [size W H]", &ScriptRunner::expectFocus,
         "the focused widget (centre and size of its world rectangle, within 2 px)"},
        {"expect-node", "TAG [visible] [at X Y] [size W H] [scale S] [colour R G B] [opacity A]",
         &ScriptRunner::expectNode, "some node with TAG meets them all"},
        {"expect-scene", "NAME", &ScriptRunner::expectScene, "the running screen's class"},
        {"expect-text", "TEXT", &ScriptRunner::expectText, "a visible label shows exactly TEXT"},
        {"expect-no-text", "TEXT", &ScriptRunner::expectText, "no visible label shows TEXT"},
        {"expect-text-prefix", "TEXT", &ScriptRunner::expectTextPrefix, "a visible label's text starts with TEXT"},
        {"expect-frame", "NAME", &ScriptRunner::expectFrame, "a visible sprite shows that atlas frame"},
        {"expect-no-frame", "NAME", &ScriptRunner::expectFrame, "no visible sprite shows it"},
        {"expect-picture", "FILE [under TAG]", &ScriptRunner::expectPicture,
         "a visible sprite draws that picture file (below the first node with TAG)"},
        {"expect-no-picture", "FILE [under TAG]", &ScriptRunner::expectPicture, "no visible sprite draws it"},
        {"expect-vertical-text", "TEXT", &ScriptRunner::expectVerticalText, "TEXT one character a label, top to bottom"},
        {"expect-host", "TEXT", &ScriptRunner::expectHost, "a host call containing TEXT since the last expect-host"},
        {"expect-no-host", "TEXT", &ScriptRunner::expectHost, "none since the last expect-host"},
        {"expect-host-count", "TEXT N", &ScriptRunner::expectHostCount, "exactly N host calls so far contain TEXT"},
        {"expect-http", "TEXT", &ScriptRunner::expectHttp,
         "a content service request containing TEXT since the last expect-http"},
        {"expect-no-http", "TEXT", &ScriptRunner::expectHttp, "none since the last expect-http"},
        {"expect-http-count", "TEXT N", &ScriptRunner::expectHttpCount,
         "exactly N content service requests so far contain TEXT"},
        {"expect-toast", "TEXT", &ScriptRunner::expectToast, "a toast with TEXT since the last expect-toast"},
        {"expect-pref", "KEY [VALUE]", &ScriptRunner::expectPref, "the stored preference (empty without a value)"},
        {"expect-ended", "", &ScriptRunner::expectEnded, "the application has ended"},
        {"expect-running", "", &ScriptRunner::expectEnded, "the application runs"},
        {"pref", "KEY VALUE", &ScriptRunner::pref, "the host writes a preference and reports it"},
        {"pref-silent", "KEY VALUE", &ScriptRunner::prefSilent, "the host writes a preference and reports nothing"},
        {"pause", "", &ScriptRunner::lifecycle, "the host's hostPause: a paused library runs no frames"},
        {"resume", "", &ScriptRunner::lifecycle, "the host's hostResume"},
        {"surface", "W H", &ScriptRunner::surface, "the surface changes to W x H pixels (16 to 8192)"},
        {"network", "on|off", &ScriptRunner::network, "the host reports the network"},
        {"clock", "HH:MM[:SS]", &ScriptRunner::clock, "the display clock shows that local time from now on"},
    };
    return table;
}

std::string ScriptRunner::usage() {
    std::string text = "script lines (--script FILE; # starts a comment):\n";
    // Lines the descriptions up. "wait SECONDS" has 12 characters, so 18 blanks follow, and with
    // the indent of 2 its description starts after 32 characters. A syntax of 30 or more gets a
    // new line indented by the same 32.
    auto row = [&text](const std::string& syntax, const char* does) {
        const size_t column = 30;  // a longer syntax puts its text on the next line
        text += "  " + syntax +
                (syntax.size() < column ? std::string(column - syntax.size(), ' ') : "\n" + std::string(column + 2, ' ')) +
                does + "\n";
    };
    row("KEY", "press and release: up down left right ok enter back menu play, or Android's names");
    for (const Command& command : commands()) {
        row(std::string(command.name) + (*command.arguments ? " " : "") + command.arguments, command.does);
    }
    return text;
}

bool ScriptRunner::runLine(const std::string& rawLine) {
    std::string line = trim(rawLine);
    // A # counts as a comment only at the start of the line; further along it is part of the
    // argument, so texts may contain it.
    if (line.empty() || line[0] == '#') return true;
    size_t space = line.find_first_of(" \t");
    std::string command = line.substr(0, space);
    std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
    // Traced before the line runs, so whatever it causes, a failure included, follows its text in
    // the trace.
    TraceLine("script").num("line", mLineNumber).str("text", line);

    // Keys are looked up before commands, so a command named like a key would not be reached.
    if (int code = keyCode(command); code >= 0) {
        if (!rest.empty()) return fail("a key takes no argument: " + line);
        return tap(code);
    }
    for (const Command& row : commands()) {
        if (command == row.name) return (this->*row.handler)(Args{command, rest});
    }
    return fail("unknown command \"" + command + "\"");
}

bool ScriptRunner::holdKey(const Args& args) {
    int code = keyCode(args.rest);
    if (code < 0) return fail("unknown key \"" + args.rest + "\"");
    if (args.command == "press") {
        mSim.key(code, true);
        // The first repeat falls due one delay from now on the clock that run advances, and the
        // frame run below already counts towards it.
        mHeld.push_back({code, mClock + kRepeatDelay});
    } else {
        // Takes out one entry, the oldest with this code, which stops its repeats. The release
        // itself is sent even if the script did not hold the key.
        for (size_t i = 0; i < mHeld.size(); ++i) {
            if (mHeld[i].code == code) {
                mHeld.erase(mHeld.begin() + static_cast<long>(i));
                break;
            }
        }
        mSim.key(code, false);
    }
    // One frame lets the application take the event in before the next line looks at the result.
    run(Simulator::kFrame);
    return true;
}

bool ScriptRunner::keyEvent(const Args& args) {
    // "KEY [at T]": one event as a recording saw it; the time checks the replay is in step.
    std::istringstream words(args.rest);
    std::string name, at, timeText, extra;
    words >> name >> at >> timeText >> extra;
    int code = keyCode(name);
    double when = 0;
    // Words that are missing stay empty, so "KEY at" without a time fails in parseNumber, and a
    // fourth word shows up in extra.
    if (code < 0 || !extra.empty() || (!at.empty() && (at != "at" || !parseNumber(timeText, when)))) {
        return fail(args.command + " takes a key, optionally \"at SECONDS\", not \"" + args.rest + "\"");
    }
    // Half a frame either way is accepted, with 1e-6 on top for rounding. A replay that is a whole
    // frame off fails at this key and does not drift on unnoticed.
    if (!at.empty() && std::fabs(mSim.time() - when) > Simulator::kFrame / 2 + 1e-6) {
        char text[160];
        std::snprintf(text, sizeof text, "the recording has this key at %.4f s, the replay at %.4f s", when,
                      mSim.time());
        return fail(text);
    }
    // No frame is run here, so several events can fall into the same frame; time moves on only
    // with other lines, such as wait.
    mSim.key(code, args.command == "key-down");
    return true;
}

bool ScriptRunner::wait(const Args& args) {
    double seconds = 0;
    if (!parseNumber(args.rest, seconds) || seconds < 0 || seconds > 3600) {
        return fail("wait takes seconds (0 to 3600), not \"" + args.rest + "\"");
    }
    // If the application ends during the wait, the remaining frames are dropped and the line still
    // succeeds; runText then deals with the end.
    run(seconds);
    return true;
}

bool ScriptRunner::idle(const Args& args) {
    if (!args.rest.empty()) return fail("idle takes no argument");
    // The line succeeds however the settling went. A script that depends on a certain state has to
    // check it with an expectation afterwards.
    mSim.idle();
    return true;
}

bool ScriptRunner::screenshot(const Args& args) {
    if (args.rest.empty()) return fail("screenshot needs a file");
    // The whole rest of the line is the file name, so it may contain blanks.
    if (!mSim.screenshot(args.rest)) return fail("screenshot failed: " + mSim.error());
    return true;
}

bool ScriptRunner::expectFocus(const Args& args) {
    // "TAG [at X Y] [size W H]": X Y the centre of the focused widget's world rectangle (the
    // centre, because a focused tile grows about it), W H its size; each within 2 pixels.
    const std::string& rest = args.rest;
    std::istringstream words(rest);
    std::string tagText;
    words >> tagText;
    long tag = 0;
    if (!parseInt(tagText, tag)) return fail("expect-focus takes a tag, not \"" + rest + "\"");
    bool withPlace = false, withSize = false;
    double x = 0, y = 0, w = 0, h = 0;
    std::string word, first, second;
    while (words >> word) {
        // Both parts take exactly two numbers, so a word and its pair are read together and the
        // word is checked along with them. "at 100" fails for its missing second number.
        bool numbers = static_cast<bool>(words >> first >> second);
        double a = 0, b = 0;
        if (!numbers || !parseNumber(first, a) || !parseNumber(second, b) || (word != "at" && word != "size")) {
            return fail("expect-focus takes a tag, then \"at X Y\" and/or \"size W H\", not \"" + rest + "\"");
        }
        if (word == "at") {
            withPlace = true;
            x = a;
            y = b;
        } else {
            withSize = true;
            w = a;
            h = b;
        }
    }
    engine::ui::Widget* focused = mSim.focusedWidget();
    // No focus at all is a mismatch as well, and the rectangle is asked for only when a widget
    // with the right tag has the focus.
    bool matches = focused && focused->getTag() == tag;
    if (matches) {
        float fx, fy, fw, fh;
        mSim.focusRect(fx, fy, fw, fh);
        // focusRect gives a corner and a size. With corner 100 200 and size 80 40 the centre to
        // compare is 140 220.
        if (withPlace) matches = std::fabs(fx + fw / 2 - x) <= 2 && std::fabs(fy + fh / 2 - y) <= 2;
        // The && keeps an earlier mismatch of the place, which a fitting size would otherwise
        // overwrite.
        if (withSize) matches = matches && std::fabs(fw - w) <= 2 && std::fabs(fh - h) <= 2;
    }
    if (!matches) return fail("expected the focus on tag " + rest + ", but it is on " + mSim.focusDescription());
    return true;
}

bool ScriptRunner::expectScene(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail("expect-scene needs a name");
    // The simulator can also answer "transition" here, so a check straight after a key that
    // changes the scene needs a wait or an idle before it.
    if (mSim.sceneName() != rest) {
        return fail("expected the scene " + rest + ", but it is " + mSim.sceneName() + " (focus on " +
                    mSim.focusDescription() + ")");
    }
    return true;
}

bool ScriptRunner::expectText(const Args& args) {
    const std::string& command = args.command;
    const std::string& rest = args.rest;
    if (rest.empty()) return fail(command + " needs a text");
    // One search serves both commands, which read its result in opposite ways. The match is on the
    // whole string of a label, so part of a longer text does not count.
    bool shown = sceneShows(mSim.topNode(), rest);
    if (command == "expect-text" && !shown) return fail("no visible text \"" + rest + "\" on " + mSim.sceneName());
    if (command == "expect-no-text" && shown) return fail("the text \"" + rest + "\" is visible on " + mSim.sceneName());
    return true;
}

bool ScriptRunner::expectTextPrefix(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail("expect-text-prefix needs a text");
    // The last argument switches sceneShows from equality to a match at the start of the text.
    if (!sceneShows(mSim.topNode(), rest, true)) {
        return fail("no visible text starts with \"" + rest + "\" on " + mSim.sceneName());
    }
    return true;
}

bool ScriptRunner::expectNode(const Args& args) {
    // "TAG [visible] [at X Y] [size W H] [scale S] [colour R G B] [opacity A]": some node with
    // TAG meets them all (centre and size of its world rectangle within 2 px, its own scale
    // within 0.01, its colour, or a text's colour, exactly, its own opacity 0..255 exactly).
    const std::string& rest = args.rest;
    NodeExpectation want;
    if (!parseNodeExpectation(rest, want)) {
        return fail("expect-node takes a tag, then any of \"visible\", \"at X Y\", \"size W H\", "
                    "\"scale S\", \"colour R G B\", \"opacity A\", not \"" + rest + "\"");
    }
    // Used for the messages only; the search below takes the parsed number.
    std::string tagText = rest.substr(0, rest.find_first_of(" \t"));
    engine::Node* root = mSim.topNode();
    std::vector<engine::Node*> nodes;
    collectTagged(root, static_cast<int>(want.tag), nodes);
    // A tag alone is a check too: "expect-node 12" passes if such a node exists, shown or hidden,
    // as no other part was asked for.
    if (nodes.empty()) return fail("no node with tag " + tagText + " on " + mSim.sceneName());
    std::string seen;
    for (engine::Node* node : nodes) {
        std::string why = nodeMismatch(node, root, want);
        // One node has to meet all parts by itself; a place met by one node and a size met by
        // another do not add up.
        if (why.empty()) return true;
        // Reasons are added until the list has reached 400 characters, which bounds the message
        // when many nodes share the tag. The last one added may run past that length.
        if (seen.size() < 400) seen += (seen.empty() ? "" : "; ") + why;
    }
    return fail("the node" + std::string(nodes.size() > 1 ? "s" : "") + " with tag " + tagText + " on " +
                mSim.sceneName() + " did not match \"" + rest + "\": " + seen);
}

bool ScriptRunner::lifecycle(const Args& args) {
    if (!args.rest.empty()) return fail(args.command + " takes no argument");
    // The table sends only "pause" and "resume" here, so the other branch is the resume.
    if (args.command == "pause") {
        mSim.pause();
    } else {
        mSim.resume();
    }
    return true;
}

bool ScriptRunner::surface(const Args& args) {
    long width = 0;
    long height = 0;
    std::istringstream words(args.rest);
    std::string a, b, extra;
    words >> a >> b >> extra;
    // A missing word is empty and fails in parseInt. The range is tested while the values are
    // still long, so the casts to int below lose nothing.
    if (!parseInt(a, width) || !parseInt(b, height) || !extra.empty() || width < 16 || height < 16 ||
        width > 8192 || height > 8192) {
        return fail("surface takes a width and a height in pixels (16 to 8192), not \"" + args.rest + "\"");
    }
    mSim.resizeSurface(static_cast<int>(width), static_cast<int>(height));
    return true;
}

bool ScriptRunner::prefSilent(const Args& args) {
    // A key without a value is accepted and stores an empty string.
    auto [key, value] = splitKeyValue(args.rest);
    if (key.empty()) return fail("pref-silent needs a key");
    // Stored as the host's other writes are, but nobody is told: what a reader finds unasked.
    engine::UserDefault::getInstance()->setStringForKey(key, value);
    TraceLine("pref").str("key", key).str("by", "host-silent").num("bytes", double(value.size())).str("value", value);
    return true;
}

bool ScriptRunner::expectPicture(const Args& args) {
    // "FILE [under TAG]": a visible sprite drawing that picture file, below the first node with TAG.
    const std::string& command = args.command;
    std::istringstream words(args.rest);
    std::string file, under, tagText, extra;
    // The line is split at blanks, so the file name itself cannot contain one.
    words >> file >> under >> tagText >> extra;
    long tag = 0;
    if (file.empty() || !extra.empty() || (!under.empty() && (under != "under" || !parseInt(tagText, tag)))) {
        return fail(command + " takes a file, optionally \"under TAG\", not \"" + args.rest + "\"");
    }
    engine::Node* root = mSim.topNode();
    if (!under.empty()) {
        // From here on the search covers only this node and what is below it, and visibility is
        // judged from it downwards. A tag that does not exist fails expect-no-picture too, so a
        // wrong tag cannot make that check pass.
        root = findTag(root, static_cast<int>(tag));
        if (!root) return fail("no node with tag " + tagText + " on " + mSim.sceneName());
    }
    bool shown = showsPicture(root, file);
    if (command == "expect-picture" && !shown) return fail("no visible sprite shows " + file);
    if (command == "expect-no-picture" && shown) return fail("a visible sprite shows " + file);
    return true;
}

bool ScriptRunner::expectFrame(const Args& args) {
    const std::string& command = args.command;
    const std::string& rest = args.rest;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(rest);
    // Fails both commands, so a misspelt name cannot let expect-no-frame pass. It also keeps a
    // null frame from matching a sprite that has none.
    if (!frame) return fail("no atlas frame \"" + rest + "\"");
    bool shown = showsFrame(mSim.topNode(), frame);
    if (command == "expect-frame" && !shown) return fail("no visible sprite shows " + rest + " on " + mSim.sceneName());
    if (command == "expect-no-frame" && shown) return fail("a visible sprite shows " + rest + " on " + mSim.sceneName());
    return true;
}

bool ScriptRunner::expectVerticalText(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail("expect-vertical-text needs a text");
    // The characters have to be separate labels; a single label holding the whole text does not
    // match, unless the text is one character long.
    if (!sceneShowsColumn(mSim.topNode(), rest)) return fail("\"" + rest + "\" is not shown top to bottom on " + mSim.sceneName());
    return true;
}

bool ScriptRunner::expectHost(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail(args.command + " needs a text");
    if (args.command == "expect-host") {
        // A match moves mHostCursor past itself and past every call before it, so a script has to
        // list its expectations in the order the calls are made.
        if (!hostCallSince(rest, mHostCursor, true)) return fail("no host call with \"" + rest + "\" since the last expect-host");
    } else {
        // Works on a copy of the cursor with consume off, so the check uses nothing up and a later
        // expect-host still starts where it would have.
        size_t from = mHostCursor;
        if (hostCallSince(rest, from, false)) return fail("a host call with \"" + rest + "\" came after the last expect-host");
    }
    return true;
}

bool ScriptRunner::expectHttp(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail(args.command + " needs a text");
    if (args.command == "expect-http") {
        // Uses up requests as expect-host does calls: the cursor lands behind the match, and the
        // requests before it are out of reach for later expect-http lines.
        if (!serviceRequestSince(rest, mHttpCursor, true))
            return fail("no content service request with \"" + rest + "\" since the last expect-http");
    } else {
        // A copy again, so that asking for absence leaves mHttpCursor in place.
        size_t from = mHttpCursor;
        if (serviceRequestSince(rest, from, false))
            return fail("a content service request with \"" + rest + "\" came after the last expect-http");
    }
    return true;
}

bool ScriptRunner::expectHttpCount(const Args& args) {
    std::string text;
    long wanted = 0;
    if (!splitTextCount(args.rest, text, wanted)) return fail("expect-http-count takes a text and a count");
    long count = 0;
    // Counts from the start of the log, whatever mHttpCursor says. A request that contains the
    // text twice counts once.
    for (const std::string& request : mSim.serviceRequests()) count += request.find(text) != std::string::npos ? 1 : 0;
    if (count != wanted) {
        return fail(std::to_string(count) + " content service requests with \"" + text + "\", not " +
                    std::to_string(wanted));
    }
    return true;
}

bool ScriptRunner::expectToast(const Args& args) {
    const std::string& rest = args.rest;
    if (rest.empty()) return fail("expect-toast needs a text");
    // The bars on both sides make the text match as a whole field: "Saved" does not match a toast
    // "Saved twice". mToastCursor is separate from mHostCursor, so one call can satisfy both an
    // expect-toast and an expect-host.
    if (!hostCallSince("showToast|" + rest + "|", mToastCursor, true)) {
        return fail("no toast \"" + rest + "\" since the last expect-toast");
    }
    return true;
}

bool ScriptRunner::pref(const Args& args) {
    auto [key, value] = splitKeyValue(args.rest);
    if (key.empty()) return fail(args.command + " needs a key");
    // Written through the host object, while prefSilent goes straight to UserDefault; that is the
    // whole difference between the two commands.
    mSim.host().writePreference(key, value);
    return true;
}

bool ScriptRunner::expectPref(const Args& args) {
    auto [key, value] = splitKeyValue(args.rest);
    if (key.empty()) return fail(args.command + " needs a key");
    std::string stored = engine::UserDefault::getInstance()->getStringForKey(key);
    // The value from the script was trimmed, so a stored one with blanks at its ends cannot match.
    // Blanks inside it count as they are.
    if (stored != value) return fail("the preference " + key + " is \"" + stored + "\", not \"" + value + "\"");
    return true;
}

bool ScriptRunner::expectEnded(const Args& args) {
    if (args.command == "expect-ended" && !mSim.ended()) return fail("the application is still running on " + mSim.sceneName());
    if (args.command == "expect-running" && mSim.ended()) return fail("the application has ended");
    return true;
}

bool ScriptRunner::expectHostCount(const Args& args) {
    std::string text;
    long wanted = 0;
    if (!splitTextCount(args.rest, text, wanted)) return fail("expect-host-count takes a text and a count");
    long count = 0;
    // Looks at all the calls in the log, independent of what expect-host has used up, and counts a
    // call once however often it contains the text.
    for (const std::string& call : mSim.host().calls()) count += call.find(text) != std::string::npos ? 1 : 0;
    if (count != wanted) {
        return fail(std::to_string(count) + " host calls with \"" + text + "\", not " + std::to_string(wanted));
    }
    return true;
}

bool ScriptRunner::clock(const Args& args) {
    int hour = -1;
    int minute = -1;
    int second = 0;
    char extra = 0;
    // The %c catches a character after the seconds: "12:30:15x" fills four fields and is refused.
    // "12:30" fills two and leaves second at 0.
    int fields = std::sscanf(args.rest.c_str(), "%d:%d:%d%c", &hour, &minute, &second, &extra);
    // The ranges are checked here because mktime would not refuse them: it would turn hour 25 into
    // 1 o'clock of the next day.
    if ((fields != 2 && fields != 3) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59) {
        return fail("clock takes HH:MM or HH:MM:SS, not \"" + args.rest + "\"");
    }
    setClock(hour, minute, second);
    return true;
}

bool ScriptRunner::network(const Args& args) {
    if (args.rest != "on" && args.rest != "off") return fail("network takes on or off");
    // Anything but "on" and "off" was refused above, so false can only mean "off".
    mSim.host().setNetworkConnected(args.rest == "on");
    return true;
}

void ScriptRunner::setClock(int hour, int minute, int second) {
    // Today at that local time; the display clock then runs on with the virtual clock.
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // With -1, mktime works out by itself whether daylight saving time holds at the new time; the
    // flag copied from the present moment may differ on a day when the clocks change.
    local.tm_isdst = -1;
    double base = static_cast<double>(std::mktime(&local));
    double start = engine::Director::getInstance()->getTotalTime();
    // The display time is base plus what the director's time has gained since start. Set to 12:00
    // at total time 30, it answers 12:00:15 at 45. Both values are captured by copy, since the
    // function outlives this call.
    engine::Clock::setSource([base, start] { return base + engine::Director::getInstance()->getTotalTime() - start; });
    TraceLine("clock").num("hour", hour).num("minute", minute).num("second", second);
}

bool ScriptRunner::monkey(unsigned seed, int count) {
    Monkey monkey(mSim, seed);
    // run gets no second argument, so its default of 0 leaves out the memory samples. The monkey
    // lives only as long as this call, so its error text is copied into mError before it goes.
    if (monkey.run(count)) return true;
    mError = monkey.error();
    return false;
}
