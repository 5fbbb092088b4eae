#pragma once

#include <set>
#include <string>
#include <vector>

class MainScene;
class Simulator;

// The headless tour: from the splash screen over the three home pages to every screen a home tile
// opens, one screenshot each, so a reader sees the whole application without a display.
class Tour {
public:
    Tour(Simulator& simulator, std::string outDir) : mSim(simulator), mOutDir(std::move(outDir)) {}

    bool run();
    const std::string& error() const { return mError; }
    const std::vector<std::string>& shots() const { return mShots; }

private:
    bool shoot(const std::string& name);
    bool waitForScene(const std::string& name, double seconds);
    bool filterScreens();
    bool registeredScreens();
    // The channel list and the short-video screen: a first page, a later page, the failure look.
    bool channelScreens(class MainScene* main);
    bool openChannel(MainScene* main, const std::string& channelId, const std::string& scene);
    void press(int androidKeyCode, int times = 1, int framesAfter = 20);
    bool backHome();
    // A film, its related page, and a series with its episode overlay.
    bool shootDetails(MainScene* main);

    Simulator& mSim;
    std::string mOutDir;
    std::string mError;
    std::vector<std::string> mShots;
    std::set<std::string> mVisited;  // the scenes the route has shown
};
