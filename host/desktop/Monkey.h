#pragma once

#include <map>
#include <random>
#include <string>
#include <vector>

class Simulator;
namespace engine::ui {
class Widget;
}

// Seeded random remote keys over the whole application, with the focus invariant checked after
// each one. Left alone, random keys stay near the home screen's first tiles; so the monkey steers:
// on the home screen it picks the least-visited kind of screen and walks the focus towards a tile
// that opens it, on the channel list towards the filter button, on a detail page towards a related
// poster, and it leaves a screen after a while. Keys are counted per screen, and so are the failure
// looks it met and left again. Every `memoryEvery` keys it goes home, lets the application settle
// and samples live nodes, textures, pending requests and resident memory.
class Monkey {
public:
    struct Screen {
        long keys = 0;
        long entries = 0;
        long failuresSeen = 0;  // the loading view's failure look came up
        long failuresLeft = 0;  // ... and went again (another tag loaded, or the screen was left)
        long noFocusKeys = 0;   // keys after which the screen had no focusable widget
    };
    struct MemorySample {
        long keys;
        size_t nodes;
        size_t textures;
        int pendingRequests;
        long residentKb;
        long heapKb;       // what the allocator handed out and got no free for
        long trimmedKb;    // resident once the allocator gave its free pages back
        size_t driverLog;  // host calls and service requests the simulator keeps for the scripts
    };

    Monkey(Simulator& simulator, unsigned seed);

    // False at the first broken invariant, with error() saying where.
    bool run(long count, long memoryEvery = 0);
    const std::string& error() const { return mError; }

    // The screens the monkey must enter, in report order.
    static const std::vector<std::string>& requiredScreens();
    // The required screens never entered.
    std::vector<std::string> missingScreens() const;
    // "" when no memory sample has more live nodes than the first, or a pending request; else what grew.
    std::string growth() const;
    // One line per screen, then the memory samples.
    std::string summary() const;

    const std::map<std::string, Screen>& screens() const { return mScreens; }
    const std::vector<MemorySample>& memory() const { return mMemory; }

private:
    std::string currentScreen();
    // A new screen: its entry counted, how long to stay, and where to aim on it.
    void enterScreen(const std::string& screen);
    int chooseKey(const std::string& screen);
    engine::ui::Widget* goalWidget(const std::string& screen);
    void pickHomeGoal();
    int steerTowards(engine::ui::Widget* goal);
    void tap(int code);
    void observeFailure(const std::string& screen);
    bool checkFocus(const std::string& screen, int code, bool hadFocusable);
    void sampleMemory(long keys);

    Simulator& mSim;
    std::mt19937 mRandom;
    unsigned mSeed;
    std::string mError;
    std::map<std::string, Screen> mScreens;
    std::vector<MemorySample> mMemory;

    std::vector<std::string> mLabels;  // screen label per scene-stack depth
    std::string mScreen;               // the screen of the last observation
    long mKeysHere = 0;                // keys since the screen was entered
    long mStay = 0;                    // keys the monkey means to spend on it
    std::string mHomeGoal;             // the screen the home screen's walk aims at
    int mGoalPick = 0;                 // which of the tiles that open it
    bool mAimRelated = false;          // on a detail page: aim at a related poster
    bool mAimFilter = false;           // on the channel list: aim at the filter button
    int mLastSteer = -1;
    const void* mLastFocus = nullptr;
    bool mFailureShown = false;
    std::string mFailureScreen;
    long mKey = 0;
};
