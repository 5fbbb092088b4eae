#include "Monkey.h"

#include <cxxabi.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "Simulator.h"
#include "Trace.h"
#include "app/ScreenRegistry.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "scenes/DetailScene.h"
#include "scenes/MainScene.h"
#include "scenes/VideoListScene.h"
#include "ui/widgets/LoadingUI.h"
#include "ui/widgets/LoadingView.h"
#include "ui/widgets/RelateView.h"
#include "ui/widgets/SelectedButton.h"
#include "ui/widgets/TextView.h"

namespace {

constexpr int kUp = 19, kDown = 20, kLeft = 21, kRight = 22, kOk = 23, kBack = 4;
// Not a key: the home goal has no tile, so the monkey starts the goal's activity as the host would.
constexpr int kStartActivity = -2;
// Starts with "DetailScene" on purpose: the prefix test in currentScreen then also holds for a
// third or deeper detail page.
const char kRelated[] = "DetailScene/related";

// Shown on screen: the node and every parent visible.
bool shown(const engine::Node* node) {
    // A null node never enters the loop and counts as shown, so callers test the pointer first.
    for (; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

// Gathers matching focusable widgets in tree order, parents before children. A hidden node ends
// the walk for its whole subtree, but the parents of the starting node are not looked at.
template <typename Match>
void collectWidgets(engine::Node* node, const Match& match, std::vector<engine::ui::Widget*>& out) {
    if (!node || !node->isVisible())
        return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (widget && widget->isFocusEnabled() && match(widget))
        out.push_back(widget);
    for (engine::Node* child : node->getChildren()) collectWidgets(child, match, out);
}

// Depth-first search for the first node of type T, null when there is none. Hidden nodes are found
// too, so callers that care about visibility pass the result, or a part of it, to shown.
template <typename T>
T* findFirst(engine::Node* node) {
    if (!node)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(node))
        return found;
    for (engine::Node* child : node->getChildren()) {
        if (T* found = findFirst<T>(child))
            return found;
    }
    return nullptr;
}

engine::Vec2 centreOf(const engine::Node* node) {
    // The content size is in the node's own coordinates: a 200 by 100 node gives the local point
    // (100, 50), which is then carried through its parents' transforms so that widgets from
    // different branches can be compared.
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// True for the ancestor itself as well as for anything below it.
bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->getParent()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// The focusable widgets shown, for a failure message: "RankingItem tag 99, …".
std::string focusables(engine::Node* root) {
    std::vector<engine::ui::Widget*> widgets;
    collectWidgets(
        root, [](engine::ui::Widget*) { return true; }, widgets);
    std::string text;
    for (size_t i = 0; i < widgets.size() && i < 6; ++i) {
        // A reference, not the pointer, goes to typeid: for a polymorphic object that yields the
        // class of the actual widget rather than Widget.
        const engine::ui::Widget& widget = *widgets[i];
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(widget).name(), nullptr, nullptr, &status);
        text += (text.empty() ? "" : ", ") + std::string(status == 0 && name ? name : "?") + " tag " +
                std::to_string(widget.getTag());
        // The demangled name is allocated with malloc and belongs to the caller; after a failure
        // it is null, which free accepts.
        std::free(name);
    }
    if (widgets.size() > 6)
        text += ", …";
    return text;
}

// Bytes the allocator has handed out and not got back: what resident memory would be without the
// allocator's own keeping.
size_t heapInUse() {
    // uordblks covers the blocks in use inside the arenas and hblkhd the large ones mapped on
    // their own, so both are needed for the total.
    struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The second field of statm is the resident set in pages. With 4096-byte pages each counts 4 kB,
// so 25000 pages give 100000 kB; an unreadable file gives 0.
long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool isHostPageTile(engine::ui::Widget* w) {
    int tag = w->getTag();
    return tag >= MainScene::kTagLive && tag <= MainScene::kTagFavourites;
}

// Every screen the monkey must enter, in report order, with the home tiles that open it and its
// rank among the home walk's goals (0: not a goal; ties among the least entered go to the random
// draw in rank order, so the ranks keep a seed's walk as it was).
struct ScreenRow {
    const char* name;
    int walkRank;
    bool (*opensFromHome)(engine::ui::Widget*);
    bool perActivity;  // the host's pages are counted per activity ("StandInPage search")
    const ScreenEntry* entry;  // null for the monkey's own goals
};
// The registry's screens, with a detail page's related posters after the detail page and the
// host's pages last.
const std::vector<ScreenRow>& screenRows() {
    static const std::vector<ScreenRow> rows = [] {
        std::vector<ScreenRow> out;
        for (const ScreenEntry& screen : ScreenRegistry::screens()) {
            out.push_back({screen.name, screen.walkRank, screen.homeTile, false, &screen});
            if (screen.name == std::string("DetailScene"))
                out.push_back({kRelated, ScreenRegistry::kRelatedPostersRank, screen.homeTile, false, nullptr});
        }
        out.push_back({"StandInPage", ScreenRegistry::kHostPagesRank, isHostPageTile, true, nullptr});
        return out;
    }();
    return rows;
}

bool isScreen(const ScreenRow& row, const std::string& screen) {
    return screen == row.name || (row.perActivity && screen.rfind(std::string(row.name) + " ", 0) == 0);
}

const ScreenRow* screenRow(const std::string& screen) {
    for (const ScreenRow& row : screenRows()) {
        if (isScreen(row, screen)) return &row;
    }
    return nullptr;
}

// The home walk's goals in rank order.
const std::vector<const ScreenRow*>& walkGoals() {
    static const std::vector<const ScreenRow*> goals = [] {
        std::vector<const ScreenRow*> rows;
        for (const ScreenRow& row : screenRows()) {
            if (row.walkRank > 0) rows.push_back(&row);
        }
        std::sort(rows.begin(), rows.end(), [](const ScreenRow* a, const ScreenRow* b) { return a->walkRank < b->walkRank; });
        return rows;
    }();
    return goals;
}

// The home tiles that open a screen, by the screen's name.
std::vector<engine::ui::Widget*> homeTiles(engine::Node* root, const std::string& screen) {
    std::vector<engine::ui::Widget*> tiles;
    const ScreenRow* row = screenRow(screen);
    if (row && row->opensFromHome) collectWidgets(root, row->opensFromHome, tiles);
    return tiles;
}

}  // namespace

Monkey::Monkey(Simulator& simulator, unsigned seed) : mSim(simulator), mRandom(seed), mSeed(seed) {}

const std::vector<std::string>& Monkey::requiredScreens() {
    static const std::vector<std::string> screens = [] {
        std::vector<std::string> names;
        for (const ScreenRow& row : screenRows()) names.emplace_back(row.name);
        return names;
    }();
    return screens;
}

std::vector<std::string> Monkey::missingScreens() const {
    std::vector<std::string> missing;
    for (const ScreenRow& row : screenRows()) {
        bool entered = false;
        for (const auto& [screen, stats] : mScreens) entered = entered || (isScreen(row, screen) && stats.entries > 0);
        if (!entered)
            missing.emplace_back(row.name);
    }
    return missing;
}

// Besides naming the screen, this records the label at the scene's depth in the stack, where the
// next scene pushed on top looks it up. Home at depth 1 and a detail page at 2 give "DetailScene";
// another detail page at 3 finds that label below it and becomes "DetailScene/related". A running
// transition returns early and leaves the labels alone.
std::string Monkey::currentScreen() {
    if (mSim.host().hostPage())
        return "StandInPage " + mSim.host().hostPageTitle();
    std::string name = mSim.sceneName();
    if (name == "transition" || name.empty())
        return name;
    size_t depth = engine::Director::getInstance()->getSceneCount();
    if (mLabels.size() <= depth)
        mLabels.resize(depth + 1);
    std::string label = name;
    // A detail page on a detail page came from its related posters.
    if (name == "DetailScene" && depth >= 2 && mLabels[depth - 1].rfind("DetailScene", 0) == 0)
        label = kRelated;
    mLabels[depth] = label;
    return label;
}

// Press and release each get a frame of their own, so one tap advances the simulation by two
// frames.
void Monkey::tap(int code) {
    mSim.key(code, true);
    mSim.frame();
    mSim.key(code, false);
    mSim.frame();
}

void Monkey::pickHomeGoal() {
    // The screen entered least so far; ties go to the random draw.
    std::vector<const char*> least;
    long fewest = -1;
    for (const ScreenRow* goal : walkGoals()) {
        long entries = 0;
        for (const auto& [screen, stats] : mScreens) {
            if (isScreen(*goal, screen))
                entries += stats.entries;
        }
        if (fewest < 0 || entries < fewest) {
            fewest = entries;
            least.clear();
        }
        if (entries == fewest)
            least.push_back(goal->name);
    }
    mHomeGoal = least[std::uniform_int_distribution<size_t>(0, least.size() - 1)(mRandom)];
    mGoalPick = std::uniform_int_distribution<int>(0, 1000)(mRandom);
}

// The widget to head for on this screen, or null when there is no goal, in which case chooseKey
// falls back to random keys. It is looked up again for each key, since the tree may have changed
// in between.
engine::ui::Widget* Monkey::goalWidget(const std::string& screen) {
    engine::Node* root = mSim.topNode();
    if (screen == "MainScene") {
        std::vector<engine::ui::Widget*> tiles = homeTiles(root, mHomeGoal);
        return tiles.empty() ? nullptr : tiles[static_cast<size_t>(mGoalPick) % tiles.size()];
    }
    if (screen == "VideoListScene" && mAimFilter) {
        auto* list = findFirst<VideoListScene>(root);
        engine::ui::Widget* button = list ? list->getFilterButton() : nullptr;
        return button && shown(button) ? button : nullptr;
    }
    if ((screen == "DetailScene" || screen == kRelated) && mAimRelated) {
        std::vector<engine::ui::Widget*> posters;
        collectWidgets(
            root, [](engine::ui::Widget* w) { return dynamic_cast<RelateView*>(w) != nullptr; }, posters);
        if (!posters.empty())
            return posters[static_cast<size_t>(mGoalPick) % posters.size()];
        // No poster is showing yet, so the tab with the related tag is the goal first; once
        // posters appear, the branch above takes over.
        std::vector<engine::ui::Widget*> tabs;
        collectWidgets(
            root, [](engine::ui::Widget* w) { return w->getTag() == DetailScene::kTagRelateTab; }, tabs);
        return tabs.empty() ? nullptr : tabs.front();
    }
    return nullptr;
}

// Returns one key towards the goal, OK once the focus is on the goal or inside it, or -1 when
// nothing has the focus and there is no starting point.
int Monkey::steerTowards(engine::ui::Widget* goal) {
    engine::ui::Widget* focus = mSim.focusedWidget();
    if (!focus)
        return -1;
    if (isWithin(focus, goal))
        return kOk;
    engine::Vec2 from = centreOf(focus);
    engine::Vec2 to = centreOf(goal);
    float dx = to.x - from.x;
    float dy = to.y - from.y;
    // The longer distance goes first. From (100, 300) to (400, 200) dx is 300 and dy is -100, so
    // the key is right; if the focus does not move, the next call presses down.
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    // The last steer left the focus where it was: the other axis this time.
    if (mLastSteer >= 0 && focus == mLastFocus)
        horizontal = !(mLastSteer == kLeft || mLastSteer == kRight);
    // World coordinates grow upwards, so a positive dy means up.
    int code = horizontal ? (dx > 0 ? kRight : kLeft) : (dy > 0 ? kUp : kDown);
    mLastSteer = code;
    // Kept only to compare with the next focus, never dereferenced here, so it does no harm if the
    // widget is gone by then.
    mLastFocus = focus;
    return code;
}

int Monkey::chooseKey(const std::string& screen) {
    std::uniform_real_distribution<double> chance(0, 1);
    bool home = screen == "MainScene";
    // Time to go: back, now and then, until the screen is left.
    if (!home && screen != "SplashScene" && mKeysHere >= mStay && chance(mRandom) < 0.5)
        return kBack;
    if (home) {
        // A goal no home tile leads to is opened by its activity, now and then.
        const ScreenRow* row = screenRow(mHomeGoal);
        if (row && !row->opensFromHome && row->entry && row->entry->activity && chance(mRandom) < 0.3)
            return kStartActivity;
    }
    if (engine::ui::Widget* goal = goalWidget(screen)) {
        if (chance(mRandom) < 0.7) {
            int code = steerTowards(goal);
            if (code >= 0)
                return code;
        }
    }
    mLastSteer = -1;
    // Mostly directions, some OK, a few backs: like a user browsing.
    static const int keys[] = {kUp,    kDown, kLeft,  kRight, kUp, kDown, kLeft,
                               kRight, kLeft, kRight, kOk,    kOk, kBack};
    int code = keys[std::uniform_int_distribution<size_t>(0, sizeof keys / sizeof keys[0] - 1)(mRandom)];
    // Two backs on the home screen end the run, and so does one on the splash screen; the scripts
    // cover that, the monkey keeps browsing.
    if (code == kBack && (home || screen == "SplashScene"))
        code = kRight;
    return code;
}

// Counts changes of state, not frames or keys: an error text that stays up over ten keys is one
// failure seen. A host page counts as not failing, so opening one also ends a failure.
void Monkey::observeFailure(const std::string& screen) {
    bool failing = false;
    if (!mSim.host().hostPage()) {
        LoadingUI* loading = findFirst<LoadingUI>(mSim.topNode());
        failing = loading && loading->getErrorText() && shown(loading->getErrorText());
    }
    if (failing && !mFailureShown) {
        ++mScreens[screen].failuresSeen;
        mFailureScreen = screen;
        TraceLine("monkey-failure").str("screen", screen).str("state", "shown");
    } else if (!failing && mFailureShown) {
        // Charged to the screen where the failure appeared, which may not be the current one, so
        // seen and left can be compared row by row.
        ++mScreens[mFailureScreen].failuresLeft;
        TraceLine("monkey-failure").str("screen", mFailureScreen).str("state", "left").str("now", screen);
    }
    mFailureShown = failing;
}

// Passes with exactly one focused widget, or when nothing can take the focus. Two or more always
// fail; none is accepted only in the cases below. hadFocusable says that the same screen already
// had focusable widgets before the key.
bool Monkey::checkFocus(const std::string& screen, int code, bool hadFocusable) {
    int tips = 0;
    int focusable = 0;
    mSim.countFocus(tips, focusable);
    if (focusable == 0) {
        ++mScreens[screen].noFocusKeys;
        return true;
    }
    if (tips == 1)
        return true;
    if (tips == 0) {
        // No focus yet is the loading look's right (the spinner over a screen still without content).
        if (!mSim.host().hostPage()) {
            LoadingUI* loading = findFirst<LoadingUI>(mSim.topNode());
            if (loading && loading->getSpinner() && shown(loading->getSpinner()))
                return true;
        }
        // Content that arrived after the last key has no focus until a key asks for one; from no
        // focus, right and up take the candidate nearest the bottom-left corner, left and down none.
        if (!hadFocusable || (code != kRight && code != kUp))
            return true;
    }
    // The seed and key number go into the message so that the run can be repeated up to this
    // point.
    mError = "monkey(seed " + std::to_string(mSeed) + "): key " + std::to_string(mKey) + " (" +
             std::to_string(code) + "): " + std::to_string(tips) + " focused widgets on " + screen +
             ", which has focusable ones (" + focusables(mSim.topNode()) + "); focus on " +
             mSim.focusDescription();
    TraceLine("fail").str("message", mError);
    return false;
}

void Monkey::sampleMemory(long keys) {
    // Home, settled: every sample sees the same screens, so a growth between samples is a leak.
    for (int i = 0; i < 30 && !mSim.ended(); ++i) {
        // A transition uses up one of the 30 tries without a key. If home is not reached within
        // them, the sample is taken anyway, and the trace below names the screen.
        std::string screen = currentScreen();
        if (screen == "MainScene")
            break;
        // Back on the splash screen would end the application: it hands over by itself.
        if (screen != "transition" && screen != "SplashScene") {
            ++mScreens[screen].keys;
            tap(kBack);
        }
        mSim.frames(30);
    }
    mSim.idle(8);
    engine::Director* director = engine::Director::getInstance();
    // The values follow the field order of MemorySample. The 0 holds the place of trimmedKb, which
    // can only be read after the trim, while residentKb has to be read before it.
    MemorySample sample{keys,
                        engine::Node::liveCount(),
                        director->getTextureCache()->getTextureCount(),
                        engine::network::HttpClient::getPendingCount(),
                        residentKb(),
                        static_cast<long>(heapInUse() / 1024),
                        0,
                        mSim.host().calls().size() + mSim.serviceRequests().size()};
    // What stays resident once the allocator gave its free pages back: a growth here that the heap
    // in use does not show is the allocator's keeping, not ours.
    ::malloc_trim(0);
    sample.trimmedKb = residentKb();
    mMemory.push_back(sample);
    // The driver keeps every host call and request for the scripts; the monkey reads none of them,
    // and their growth is not the library's.
    mSim.forgetDriverLogs();
    TraceLine("memory")
        .num("keys", double(keys))
        .num("nodes", double(sample.nodes))
        .num("textures", double(sample.textures))
        .num("pending", sample.pendingRequests)
        .num("residentKb", double(sample.residentKb))
        .num("heapKb", double(sample.heapKb))
        .num("trimmedKb", double(sample.trimmedKb))
        .num("driverLog", double(sample.driverLog))
        .str("screen", mSim.sceneName());
    // Makes the next key treat the screen as newly entered: it counts an entry, restarts the stay
    // and, on the home screen, draws a new goal.
    mScreen.clear();
}

void Monkey::enterScreen(const std::string& screen) {
    ++mScreens[screen].entries;
    mScreen = screen;
    mKeysHere = 0;
    bool page = screen.rfind("StandInPage", 0) == 0;
    mStay = page ? std::uniform_int_distribution<long>(1, 6)(mRandom)
                 : std::uniform_int_distribution<long>(15, 90)(mRandom);
    if (screen == "MainScene")
        pickHomeGoal();
    if (screen == "VideoListScene")
        mAimFilter = mHomeGoal == "SelectScene";
    if (screen == "DetailScene")
        mAimRelated = mHomeGoal == kRelated;
    if (screen == kRelated)
        mAimRelated = false;
    mLastSteer = -1;
}

bool Monkey::run(long count, long memoryEvery) {
    // Keys start once the splash screen has handed over (a faulted home fetch is retried after 1, 2,
    // 4 and 8 s, then every 15 s).
    for (int i = 0; i < 120 * 60 && (mSim.sceneName() == "SplashScene" || mSim.inTransition()); ++i) {
        mSim.frame();
    }
    std::uniform_int_distribution<int> pause(1, 20);
    for (mKey = 1; mKey <= count && !mSim.ended(); ++mKey) {
        std::string screen = currentScreen();
        if (screen != mScreen && screen != "transition")
            enterScreen(screen);
        int code = chooseKey(screen);
        int tipsBefore = 0;
        int focusableBefore = 0;
        mSim.countFocus(tipsBefore, focusableBefore);
        ++mScreens[screen].keys;
        ++mKeysHere;
        TraceLine("monkey").num("index", double(mKey)).num("code", code).str("screen", screen);
        if (code == kStartActivity) {
            const ScreenEntry& goal = *screenRow(mHomeGoal)->entry;
            mSim.host().startActivity(goal.activity, goal.sampleArguments);
            mSim.frame();
        } else {
            tap(code);
        }
        mSim.frames(pause(mRandom));
        if (!mSim.inTransition()) {
            std::string after = currentScreen();
            observeFailure(after);
            if (!checkFocus(after, code, focusableBefore > 0 && after == screen))
                return false;
        }
        if (memoryEvery > 0 && mKey % memoryEvery == 0)
            sampleMemory(mKey);
    }
    for (const auto& [name, stats] : mScreens) {
        TraceLine("monkey-screen")
            .str("name", name)
            .num("keys", double(stats.keys))
            .num("entries", double(stats.entries))
            .num("failuresSeen", double(stats.failuresSeen))
            .num("failuresLeft", double(stats.failuresLeft))
            .num("noFocusKeys", double(stats.noFocusKeys));
    }
    return true;
}

// The first sample is the baseline, and a later one with more live nodes is reported; fewer are
// fine. Pending requests must be zero in every sample, the first included. Textures and memory
// sizes are not judged here. An empty string means nothing was found, or no sample was taken.
std::string Monkey::growth() const {
    if (mMemory.empty())
        return "";
    const MemorySample& first = mMemory.front();
    for (const MemorySample& sample : mMemory) {
        if (sample.nodes > first.nodes)
            return std::to_string(sample.nodes) + " live nodes after " + std::to_string(sample.keys) +
                   " keys, " + std::to_string(first.nodes) + " after " + std::to_string(first.keys);
        if (sample.pendingRequests > 0)
            return std::to_string(sample.pendingRequests) +
                   " requests still pending on the settled home screen after " + std::to_string(sample.keys) +
                   " keys";
    }
    return "";
}

std::string Monkey::summary() const {
    std::string text;
    char line[256];
    // The column widths here and in the row format below have to stay the same for the table to
    // line up.
    std::snprintf(line, sizeof line, "  %-26s %8s %8s %9s %7s\n", "screen", "keys", "entered", "failures",
                  "left");
    text += line;
    for (const auto& [name, stats] : mScreens) {
        std::snprintf(line, sizeof line, "  %-26s %8ld %8ld %9ld %7ld\n", name.c_str(), stats.keys,
                      stats.entries, stats.failuresSeen, stats.failuresLeft);
        text += line;
    }
    for (const MemorySample& sample : mMemory) {
        std::snprintf(line, sizeof line,
                      "  after %ld keys: %zu nodes, %zu textures, %d requests pending, %ld kB resident "
                      "(%ld kB after a trim), %ld kB heap in use (%zu driver log lines, then dropped)\n",
                      sample.keys, sample.nodes, sample.textures, sample.pendingRequests, sample.residentKb,
                      sample.trimmedKb, sample.heapKb, sample.driverLog);
        text += line;
    }
    return text;
}
