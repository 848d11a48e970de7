#pragma once
// The engine with the scene and particle plug-ins, its files and the current
// folder at a temporary folder holding a generated shop's scene and the
// files every shop reads; a company whose city names that shop type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/data_folder.h"
#include "bench/engine_session.h"
#include "framework/scene/path_finder.h"
#include "game/model/game_services.h"
#include "game/model/shop.h"
#include "tools/mkdata/shop_scene.h"

class ShopView;

namespace bench {

class ShopSession {
public:
    ShopSession(const mkdata::ShopDescription& description, const std::string& shopType);
    ~ShopSession();
    ShopSession(const ShopSession&) = delete;
    ShopSession& operator=(const ShopSession&) = delete;

    bool Started() const { return started_; }
    // Writes the generated game tables into the folder and reads them into
    // the company: the customer types, products and appliances.
    bool LoadGameTables();

    Shop shop;

private:
    EngineSession engine_;
    DataFolder folder_;
    bool started_ = false;
};

// The program's game services (the shop's, a silent money pop-up, the rest
// absent), put back with the game hooks when it goes.
class InstalledShopGame {
public:
    InstalledShopGame();
    ~InstalledShopGame();
    InstalledShopGame(const InstalledShopGame&) = delete;
    InstalledShopGame& operator=(const InstalledShopGame&) = delete;

private:
    GameServices services_{};
};

// A view of the shop, initialised and loaded at that level; null when it
// fails.
std::unique_ptr<ShopView> LoadedShopView(Shop& shop, int level);

// Counts the searches of path finders while installed (those with a test of
// their own): every search expands its start node first, the only node
// without a parent. The shops' finders all test cells with the same function.
class PathSearchCount {
public:
    explicit PathSearchCount(std::vector<PathFinder*> finders);
    ~PathSearchCount();
    PathSearchCount(const PathSearchCount&) = delete;
    PathSearchCount& operator=(const PathSearchCount&) = delete;

    int64_t Searches() const;
    // Binding a character to a grid installs the finder's own test again:
    // counts from there on too.
    void Keep();

private:
    std::vector<PathFinder*> finders_;
};

}  // namespace bench
