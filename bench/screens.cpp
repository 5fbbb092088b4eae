// Every screen's entry and its busiest animation, as a viewer meets them: the library driven by the
// simulator from the home screen, against the in-process content service and its pictures, at full
// HD on the virtual clock. Only the drawing (the visit and its batching, uploads included) is
// timed.
//
// Entry: from the OK on the home tile until the new screen has settled; `worst_ms` is its costliest
// frame (median of the entries), `first_ms` that of the first entry (nothing cached yet), `later_ms`
// that of the later ones (their median),
// `longest_upload_ms` the longest single upload step of any. Animation: the frames a key's
// animation runs (a page flip only while the list flips); `frame_us` is the median of those that
// did not repeat the last frame whole (at rest: of all), `frames` their count, `worst_us` the
// costliest. The GL executes none of the frames. Under valgrind the benchmarks are
// BM_Instructions/… instead, fixed counts for callgrind:
//   valgrind --tool=callgrind --collect-atstart=no build/dev/bench/bench_screens \
//     --benchmark_filter='Instructions/channel_list_entry'
// collects the timed drawing only, one dump a frame, named
// "<screen>_entry/<round>-…" (round 1 the first entry, 2 a later one) or "<animation>-…", ending in
// "upload" where the frame uploaded a picture, "rest" where it repeated the last frame whole and
// "steady" otherwise. scripts/bench reads them.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Simulator.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/draw/GLRenderer.h"
#include "engine/ui/Widget.h"
#include "model/Channel.h"
#include "model/Recommend.h"
#include "scenes/ChannelVideoScreen.h"
#include "scenes/MainScene.h"
#include "scenes/SelectScene.h"
#include "ui/widgets/TVPageView.h"
#include "ui/widgets/UIList.h"

namespace {

constexpr int kOk = 23, kBack = 4, kRight = 22, kLeft = 21, kDown = 20, kUp = 19;

// What the drawer measured since the last reset.
struct Meter {
    bool on = false;
    std::vector<double> frames;  // drawing seconds of each measured frame
    std::vector<double> moving;  // those of the frames that did not repeat the last one whole
    double longestUpload = 0;
    uint64_t uploads = 0;
    uint64_t waiting = 0;
    uint64_t repeated = 0, moved = 0;  // subtrees drawn without a visit, and those of them moved along
    void reset() { *this = Meter(); }
};
Meter meter;

engine::GLRenderer* gRenderer = nullptr;
// Under callgrind, each measured frame is a dump of its own, named by whether it uploaded a picture
// ("<name>-upload"), repeated the last frame whole ("-rest") or neither ("-steady"), so that
// steady frames and the worst frame can be told from the mean.
const char* gFrameDumps = nullptr;

void drawScene(engine::Scene* scene) {
    engine::GLRenderer* r = gRenderer;
    r->syncWithView(engine::Director::getInstance()->getOpenGLView());
    const auto start = std::chrono::steady_clock::now();
    if (meter.on) CALLGRIND_TOGGLE_COLLECT;
    r->beginFrame();
    if (scene) scene->visit(r, engine::Mat4(), 0);
    if (meter.on) CALLGRIND_TOGGLE_COLLECT;
    if (meter.on && gFrameDumps) {
        const auto& stats = r->getFrameStatsInProgress();
        const bool uploaded = stats.textureUploads + stats.texturesWaiting > 0;
        const char* kind = uploaded ? "-upload" : stats.wholeFrameRepeated ? "-rest" : "-steady";
        // Callgrind reads the name when it writes the dump, later: it must outlive the call.
        static std::set<std::string> names;
        CALLGRIND_DUMP_STATS_AT(names.insert(std::string(gFrameDumps) + kind).first->c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto& stats = r->getFrameStatsInProgress();
    if (meter.on) {
        meter.frames.push_back(seconds);
        if (!stats.wholeFrameRepeated) meter.moving.push_back(seconds);
        meter.longestUpload = std::max(meter.longestUpload, stats.longestUploadSeconds);
        meter.uploads += stats.textureUploads;
        meter.waiting += stats.texturesWaiting;
        meter.repeated += stats.subtreesRepeated;
        meter.moved += stats.subtreesMoved;
    }
    r->endFrame();
    r->finish();
}

template <class T>
T* find(engine::Node* node, const std::function<bool(T*)>& match) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node); t && match(t)) return t;
    for (engine::Node* child : node->getChildren()) {
        if (T* found = find<T>(child, match)) return found;
    }
    return nullptr;
}

engine::Node* running() { return engine::Director::getInstance()->getRunningScene(); }

engine::ui::Widget* tile(int tag, std::function<bool(engine::Ref*)> record = nullptr) {
    return find<engine::ui::Widget>(running(), [&](engine::ui::Widget* w) {
        return w->getTag() == tag && w->isFocusEnabled() && (!record || record(w->getUserObject()));
    });
}

void press(Simulator& sim, int key) {
    sim.key(key, true);
    sim.frame();
    sim.key(key, false);
}

// The one simulator of the program, on the home screen.
Simulator* simulator(benchmark::State& state) {
    // Never destroyed: the library's statics it reaches may be gone at exit.
    static Simulator* sim = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::setLogSink([](const std::string&) {});
        gRenderer = bench_support::surface() ? bench_support::surface()->getRenderer() : nullptr;
        auto made = std::make_unique<Simulator>();
        if (gRenderer && made->setUp(Simulator::Config())) {
            made->launch(1920, 1080);
            // Only the drawing is measured; the software GL's execution of a full-HD frame costs
            // thousands of times its CPU and tells nothing of the box's GPU (uploads go up as ever).
            gRenderer->setExecuteFrames(false);
            engine::Director::getInstance()->setSceneDrawer(drawScene);
            for (int i = 0; i < 600 && made->sceneName() != "MainScene"; ++i) made->frame();
            made->idle(4);
            // Along every home page once, as the tour does: the tiles of each take the focus after.
            auto* main = find<MainScene>(running(), [](MainScene*) { return true; });
            TVPageView* pages = main ? main->getPageView() : nullptr;
            for (int page = 1; pages && page < pages->getPageCount(); ++page) {
                for (int step = 0; step < 12 && pages->getCurrentPageIndex() < page; ++step) {
                    press(*made, kRight);
                    made->frames(20);
                }
            }
            made->idle(3);
            if (made->sceneName() == "MainScene") sim = made.release();
        }
    }
    if (!sim) state.SkipWithError("no GL surface, or the home screen did not come");
    return sim;
}

bool waitFor(Simulator& sim, const std::string& scene, double seconds = 4) {
    for (double t = 0; t < seconds && sim.sceneName() != scene; t += Simulator::kFrame) sim.frame();
    return sim.sceneName() == scene;
}

void backHome(Simulator& sim) {
    for (int i = 0; i < 3 && sim.sceneName() != "MainScene"; ++i) {
        press(sim, kBack);
        waitFor(sim, "MainScene", 2);
    }
    sim.idle(3);
}

struct Screen {
    const char* name;
    const char* scene;
    // Opens the screen from the home screen (the OK, or the push its button makes).
    std::function<bool(Simulator&)> open;
};

bool focusTile(Simulator& sim, engine::ui::Widget* w) {
    // A tile of a home page not shown takes no focus: walk the pages to it, as a viewer would.
    for (int step = 0; w && step < 40; ++step) {
        if (w->requestFocus() && sim.focusedWidget() == w) break;
        press(sim, step < 20 ? kRight : kLeft);
        sim.frames(20);
    }
    if (!w || sim.focusedWidget() != w) return false;
    sim.idle(2);
    return true;
}

bool openTile(Simulator& sim, engine::ui::Widget* w) {
    if (!focusTile(sim, w)) return false;
    meter.on = true;
    press(sim, kOk);
    return true;
}

bool openChannel(Simulator& sim, const std::string& id) {
    return openTile(sim, tile(MainScene::kTagChannel, [&](engine::Ref* r) {
                        auto* c = dynamic_cast<Channel*>(r);
                        return c && c->getChannelId() == id;
                    }));
}

engine::ui::Widget* recommendTile(int flag, int cat) {
    return tile(MainScene::kTagRecommend, [&](engine::Ref* r) {
        auto* c = dynamic_cast<Recommend*>(r);
        return c && c->getFlag() == flag && (cat < 0 || c->getCat() == cat);
    });
}

bool openRecommend(Simulator& sim, int flag, int cat) { return openTile(sim, recommendTile(flag, cat)); }

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"channel_list", "VideoListScene", [](Simulator& s) { return openChannel(s, "1"); }},
        {"short_video", "VideoShortScene", [](Simulator& s) { return openChannel(s, "21"); }},
        {"ranking", "RankingScene", [](Simulator& s) { return openTile(s, tile(MainScene::kTagRank)); }},
        {"topic", "TopicScene", [](Simulator& s) { return openRecommend(s, 3, -1); }},
        {"detail", "DetailScene", [](Simulator& s) { return openRecommend(s, 1, 1); }},
        {"filter", "SelectScene",
         [](Simulator& s) {
             // As the channel list's filter button pushes it.
             meter.on = true;
             engine::Director::getInstance()->pushScene(
                 engine::TransitionCrossFade::create(0.3f, SelectScene::createScene(1, 1)));
             s.frame();
             return true;
         }},
    };
    return all;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One entry: true when the screen came. The meter holds its frames.
bool enter(Simulator& sim, const Screen& screen) {
    meter.reset();
    const bool opened = screen.open(sim) && waitFor(sim, screen.scene);
    if (opened) sim.idle(4);
    meter.on = false;
    return opened;
}

void entry(benchmark::State& state, const Screen& screen) {
    Simulator* sim = simulator(state);
    if (!sim) return;
    std::vector<double> worst, upload;
    uint64_t frames = 0, uploads = 0;
    std::string dumps;
    int round = 0;
    for (auto _ : state) {
        // Under callgrind each frame of an entry is a dump of its own, "<screen>_entry/<round>-…".
        dumps = std::string(screen.name) + "_entry/" + std::to_string(++round);
        if (RUNNING_ON_VALGRIND) gFrameDumps = dumps.c_str();
        const bool entered = enter(*sim, screen);
        gFrameDumps = nullptr;
        if (!entered) {
            state.SkipWithError((std::string(screen.scene) + " did not show; " + sim->sceneName()).c_str());
            break;
        }
        const double w = *std::max_element(meter.frames.begin(), meter.frames.end());
        worst.push_back(w);
        upload.push_back(meter.longestUpload);
        frames += meter.frames.size();
        uploads += meter.uploads;
        state.SetIterationTime(w);
        backHome(*sim);
    }
    state.counters["worst_ms"] = median(worst) * 1e3;
    // The first entry meets every picture and text anew; later ones find them cached.
    state.counters["first_ms"] = worst.empty() ? 0 : worst.front() * 1e3;
    state.counters["later_ms"] = worst.size() < 2 ? 0 : median(std::vector<double>(worst.begin() + 1, worst.end())) * 1e3;
    state.counters["longest_upload_ms"] = upload.empty() ? 0 : *std::max_element(upload.begin(), upload.end()) * 1e3;
    state.counters["uploads"] = worst.empty() ? 0 : double(uploads) / worst.size();
    state.counters["frames"] = double(frames);
}

// The busiest animation of a screen: the key that starts it, and while a frame counts (a page flip
// only while its list is scrolling).
struct Animation {
    const char* name;
    const char* screen;  // Screen::name; null: the home screen
    std::vector<int> keys;  // pressed in turn, one a round (none: the screen at rest)
    int framesAfter;
    std::function<bool()> counts;
};

bool listScrolling() {
    auto* screen = find<ChannelVideoScreen>(running(), [](ChannelVideoScreen*) { return true; });
    return screen && screen->getVideoList() && screen->getVideoList()->isAutoScrolling();
}

const std::vector<Animation>& animations() {
    static const std::vector<Animation> all = {
        {"home_tile_scale", nullptr, {kRight, kLeft}, 20, nullptr},
        {"channel_list_focus_move", "channel_list", {kRight, kLeft}, 20, nullptr},
        {"channel_list_page_flip", "channel_list", {kRight}, 45, listScrolling},
        {"short_video_page_flip", "short_video", {kRight}, 45, listScrolling},
        {"filter_focus_move", "filter", {kRight, kLeft}, 20, nullptr},
        {"detail_buttons", "detail", {kDown, kUp}, 20, nullptr},
        // As the tour reaches the related page: right from the buttons, and back.
        {"detail_scroll_to_related", "detail", {kRight, kLeft}, 45, nullptr},
        {"ranking_cell_lift", "ranking", {kRight, kLeft}, 20, nullptr},
        {"topic_slide", "topic", {kRight, kLeft}, 30, nullptr},
        // No key: ten seconds of the screen at rest, for what comes back now and then.
        {"filter_at_rest", "filter", {}, 600, nullptr},
        {"home_at_rest", nullptr, {}, 120, nullptr},
    };
    return all;
}

void animation(benchmark::State& state, const Animation& a, bool fixed) {
    Simulator* sim = simulator(state);
    if (!sim) return;
    const Screen* screen = nullptr;
    for (const Screen& s : screens()) {
        if (a.screen && a.screen == std::string(s.name)) screen = &s;
    }
    if (screen && !enter(*sim, *screen)) {
        state.SkipWithError((std::string(screen->scene) + " did not show").c_str());
        backHome(*sim);
        return;
    }
    // On the home screen, from the same poster whatever ran before (the detail screen's).
    if (!screen && !a.keys.empty() && !focusTile(*sim, recommendTile(1, 1))) {
        state.SkipWithError("the home poster took no focus");
        return;
    }
    // The entry's frames were collected too: they must not count as the first frame's. They go to
    // a dump of their own, which the report does not read: zeroing them instead leaves the next
    // dump's total at odds with its own lines (the filter at rest's first frame: 14,192 against
    // 522, its summary and every other frame).
    CALLGRIND_DUMP_STATS_AT("entry-before-animation");
    std::vector<double> all;
    double worst = 0;
    uint64_t repeated = 0, moved = 0, drawn = 0;
    if (fixed && RUNNING_ON_VALGRIND) gFrameDumps = a.name;
    size_t round = 0;
    for (auto _ : state) {
        meter.reset();
        const int key = a.keys.empty() ? 0 : a.keys[round % a.keys.size()];
        ++round;
        if (a.counts) {
            // Along the posters until a press starts the flip; its frames are what counts.
            for (int p = 0; p < 16 && !a.counts(); ++p) {
                press(*sim, key);
                if (!a.counts()) sim->frames(12);
            }
        } else {
            if (key) sim->key(key, true);
            meter.on = true;
            sim->frame();
            if (key) sim->key(key, false);
        }
        for (int i = 0; i < a.framesAfter; ++i) {
            meter.on = !a.counts || a.counts();
            sim->frame();
        }
        meter.on = false;
        // An animation's figure is that of the frames it moved; at rest, every frame is.
        const std::vector<double>& counted = a.keys.empty() || meter.moving.empty() ? meter.frames : meter.moving;
        all.insert(all.end(), counted.begin(), counted.end());
        worst = std::max(worst, meter.frames.empty() ? 0 : *std::max_element(meter.frames.begin(), meter.frames.end()));
        repeated += meter.repeated, moved += meter.moved, drawn += meter.frames.size();
        state.SetIterationTime(median(counted));
    }
    state.counters["frame_us"] = median(all) * 1e6;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["frames"] = double(all.size());
    state.counters["repeated_subtrees"] = drawn ? double(repeated) / drawn : 0;
    state.counters["moved_subtrees"] = drawn ? double(moved) / drawn : 0;
    if (!fixed) state.counters["rounds"] = double(round);
    gFrameDumps = nullptr;
    backHome(*sim);
}

void registerAll() {
    // The Instructions variants are for callgrind alone (one dump each); elsewhere they would only
    // lengthen the run.
    const bool counting = RUNNING_ON_VALGRIND;
    for (const Screen& s : screens()) {
        if (counting) {
            // The first entry and a later one.
            benchmark::RegisterBenchmark((std::string("BM_Instructions/") + s.name + "_entry").c_str(),
                                         [&s](benchmark::State& st) { entry(st, s); })
                ->UseManualTime()
                ->Iterations(2)
                ->Repetitions(1)
                ->Unit(benchmark::kMillisecond);
            continue;
        }
        // Three entries in one run: their median is the figure (repetitions add nothing but time).
        benchmark::RegisterBenchmark((std::string("BM_Entry/") + s.name).c_str(),
                                     [&s](benchmark::State& st) { entry(st, s); })
            ->UseManualTime()
            ->Iterations(3)
            ->Repetitions(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Animation& a : animations()) {
        const bool resting = a.keys.empty();  // hundreds of frames a round already
        benchmark::RegisterBenchmark((std::string(counting ? "BM_Instructions/" : "BM_Animation/") + a.name).c_str(),
                                     [&a, counting](benchmark::State& st) { animation(st, a, counting); })
            ->UseManualTime()
            ->Iterations(resting ? 1 : counting ? 4 : 5)
            ->Repetitions(1)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
